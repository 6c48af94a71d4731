#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace zephyx {

struct Node;

// The self-refreshing time-of-day field. The screen thread refreshes it right
// after each turn of the second (or minute) while the main thread switches it
// on and off; its cells and settings belong to the screen (ClockField).

// Stores the clock's settings: 12- or 24-hour text, with or without seconds,
// where it shows (column 0: ending one column before the right edge; row and
// column 0: row 1) and its colours.
void status_clock_setup(Node& node, bool use_24_hour, bool show_seconds, int row, int column,
                        std::uint8_t attribute);
// Switches the clock on (first refresh soon, the screen thread is poked) or off
// (its cells blanked).
void status_clock_enable(Node& node, bool on);
// True while the clock is on.
bool status_clock_on(Node& node);
// Refreshes the clock's cells (only those that differ) and returns the seconds
// until its text next changes, a few ms after that turn (infinity while off).
double status_clock_tick(Node& node);
// The clock's text for a time of day.
std::string status_clock_text(const LocalTime& time, bool use_24_hour, bool show_seconds);
// Cells the clock's text covers for these settings (10, 8, 7 or 5).
int status_clock_length(bool use_24_hour, bool show_seconds);
// Starts the screen thread's work: the clock refresh and the flush to the
// terminal, at the clock's turns and shortly after the screen changes.
void start_screen_updates(Node& node);
// One call of the screen thread: clock, then the screen to the terminal when it
// changed. Returns the seconds until the clock's next refresh (infinity: none).
double screen_update_tick(Node& node);
// Stops it (the clock is switched off first) and pushes the last picture.
void stop_screen_updates(Node& node);

}  // namespace zephyx
