#pragma once
#include <string>

namespace zephyx {

struct Node;

// DOS key texts of the keys the loop dispatches (byte 0 and the scan code).
std::string alt_key(int scan_code);

// Runs passes until the program ends through the exit dialog; never returns.
[[noreturn]] void main_loop(Node& node);
// One pass of the loop, steps 1-10.
void run_pass(Node& node);
// Waits for any key; returns early (with the empty text) when the update falls
// due or a serial receive buffer is filling up.
std::string wait_key(Node& node);
// True when the update tick is due at `clock` seconds since midnight.
bool tick_due(int tick_base, int tick_length, float clock);
// True when the idle time-out has run out at `clock` seconds since midnight.
bool idle_expired(int idle_since, float clock);

}  // namespace zephyx
