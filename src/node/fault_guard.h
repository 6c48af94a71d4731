#pragma once
#include <functional>

namespace zephyx {

struct Node;

// Runs a piece of work and hands whatever it throws to the error handler, so
// that no exception ends an unattended node: a Fault as it is, running out of
// memory as out_of_memory, any other std::exception as path_access_error.
// The end of the program (ProgramEnd) passes through. False when it faulted.
bool run_guarded(Node& node, const std::function<void()>& work);
// Hands the faults the screen thread caught since the last call to the error
// handler, as one device_fault.
void report_screen_faults(Node& node);

}  // namespace zephyx
