#pragma once

namespace zephyx {

struct Node;

// The ALT+Q dialog: returns when it closes, or ends the program.
void exit_dialog(Node& node);
// Every way out: the status clock off, files and serial links closed, then
// ProgramEnd with the status (0 after a quit through the exit dialog).
[[noreturn]] void end_program(Node& node, int status);

}  // namespace zephyx
