#pragma once
#include <string>

#include "core/schedule.h"

namespace zephyx {

struct Node;

// DOS key texts of the keys the loop dispatches (byte 0 and the scan code).
std::string alt_key(int scan_code);

// Runs passes until the program ends through the exit dialog or a signal; never returns.
[[noreturn]] void main_loop(Node& node);
// One pass of the loop, steps 1-10.
void run_pass(Node& node);
// One pass as the loop runs it: whatever it throws goes to the error handler,
// and the next pass starts at step 1. False when the pass ended in a fault.
bool run_guarded_pass(Node& node);
// Waits for any key; returns early (with the empty text) when the update falls
// due or a serial receive buffer is filling up. Ends the program when a signal asks.
std::string wait_key(Node& node);

}  // namespace zephyx
