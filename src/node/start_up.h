#pragma once
#include <string>

namespace zephyx {

struct Node;

// The start-up sequence: from the command line to the first pass of the main
// loop. Ends the program (ProgramEnd) on a configuration failure, when the
// station sends nothing, or on a fault before the error handler is installed.
void start_up(Node& node, const std::string& command_line);

}  // namespace zephyx
