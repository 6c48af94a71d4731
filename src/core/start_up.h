#pragma once
#include <string>

namespace zephyx {

struct Node;

// The start-up sequence: from the command line to the first pass of the main
// loop. Ends the program (ProgramEnd) on a configuration failure, when the
// station sends nothing, or on a fault before the error handler is installed.
void start_up(Node& node, const std::string& command_line);
// The ALT+Q dialog: returns when it closes, or ends the program.
void exit_dialog(Node& node);
// Every way out: the status clock off, files and serial links closed, then
// ProgramEnd with the status (0 after a quit through the exit dialog).
[[noreturn]] void end_program(Node& node, int status);

}  // namespace zephyx
