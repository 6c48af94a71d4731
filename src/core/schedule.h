#pragma once
#include <cstdint>

namespace zephyx {

struct Node;

// When the timed work of the main loop falls due, as rules of the records and
// the clock, so that tests need not wait.

// True when the update tick is due at `clock` seconds since midnight (taken
// whole, not rounded to single precision, so it is never due before its mark).
bool tick_due(int tick_base, int tick_length, double clock);
// True when the idle time-out has run out at `clock` seconds since midnight.
bool idle_expired(int idle_since, float clock);
// True when the node's update tick is due now.
bool update_due(Node& node);
// True when a screen that waits for a key must give way: a signal asked the
// node to end, the update falls due
// (not in monitor mode, nor while the updates are off and it cannot run) or a
// serial receive buffer is filling up (station: not in monitor mode).
bool must_give_way(Node& node);
// How long an idle loop may sleep: until the next thing due (the update tick,
// the idle time-out, midnight), at most a minute in case the host's clock jumps.
double idle_wait_seconds(Node& node);

}  // namespace zephyx
