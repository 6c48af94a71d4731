#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace zephyx {

struct Node;

// The self-refreshing time-of-day field.

// Stores the clock's settings.
void status_clock_setup(Node& node, bool use_24_hour, bool show_seconds, int interval_ticks,
                        int row, int column, std::uint8_t attribute, bool direct_write);
// Switches the clock on or off; off blanks its cells.
void status_clock_enable(Node& node, bool on);
// The clock's text for a time of day.
std::string status_clock_text(const LocalTime& time, bool use_24_hour, bool show_seconds);
// Starts the screen thread's work: the clock refresh and the flush to the terminal.
void start_screen_updates(Node& node);
// Stops it (the clock is switched off first).
void stop_screen_updates(Node& node);

}  // namespace zephyx
