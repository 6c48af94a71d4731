#pragma once

namespace zephyx {

struct Node;

// The ALT+Q dialog: returns when it closes, or ends the program.
void exit_dialog(Node& node);
// What the exit dialog's "Y" saves: the heard tables, then the data log closed.
void save_for_exit(Node& node);
// Ends the program when a signal asked for it (node.end_signal), with status 128 + the
// signal: once start-up is over it first saves what "Y" saves (a fault on the way is
// recorded and does not stop the end). Returns at once when no signal came.
void end_if_signalled(Node& node);
// Every way out: the status clock off, files and serial links closed, then
// ProgramEnd with the status (0 after a quit through the exit dialog).
[[noreturn]] void end_program(Node& node, int status);

}  // namespace zephyx
