// Blocking waits of the simulators' loops: descriptors, a deadline and the stop signals.
#pragma once

#include <optional>
#include <vector>

#include <poll.h>

#include "common/paced_output.h"

namespace zephyx::sim {

// Blocks SIGTERM, SIGINT and SIGHUP, ignores SIGPIPE, and returns a descriptor that becomes
// readable when one of the three arrives; -1 on failure.
int open_stop_signals();

// Takes the arrived stop signal from the descriptor; returns its number (0 when none was there).
int read_stop_signal(int fd);

// Sleeps until a descriptor is ready or the deadline passes (no deadline: only a descriptor wakes
// it). Returns false only on an error other than an interruption.
bool wait_until(std::vector<pollfd>& fds, std::optional<SteadyTime> deadline);

// Returns the earlier of two optional deadlines.
std::optional<SteadyTime> earliest(std::optional<SteadyTime> a, std::optional<SteadyTime> b);

}  // namespace zephyx::sim
