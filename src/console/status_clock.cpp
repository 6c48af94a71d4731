#include "console/status_clock.h"

#include <algorithm>
#include <cstdio>

#include "core/node.h"

namespace zephyx {

namespace {

// Writes the clock's text into its cells, but only where they differ, so an
// unchanged clock does not make the screen count as changed.
void write_clock_cells(Screen& screen, const StatusClock& clock) {
    for (int i = 0; i < static_cast<int>(clock.text.size()); ++i) {
        int column = clock.screen_column + i;
        auto character = static_cast<std::uint8_t>(clock.text[static_cast<std::size_t>(i)]);
        if (screen.char_at(clock.screen_row, column) != character ||
            screen.attribute_at(clock.screen_row, column) != clock.attribute)
            screen.put(clock.screen_row, column, character, clock.attribute);
    }
}

}  // namespace

int status_clock_length(bool use_24_hour, bool show_seconds) {
    if (use_24_hour) return show_seconds ? 8 : 5;
    return show_seconds ? 10 : 7;
}

std::string status_clock_text(const LocalTime& time, bool use_24_hour, bool show_seconds) {
    int hour = time.hour >= 24 || time.hour < 0 ? 0 : time.hour;
    const char* suffix = "";
    if (!use_24_hour) {
        suffix = hour < 12 ? "am" : "pm";
        if (hour == 0)
            hour = 12;
        else if (hour > 12)
            hour -= 12;
    }
    char text[48];
    // Hours in two places with the leading zero shown as a blank.
    if (show_seconds)
        std::snprintf(text, sizeof text, "%2d:%02d:%02d%s", hour, time.minute % 60,
                      time.second % 60, suffix);
    else
        std::snprintf(text, sizeof text, "%2d:%02d%s", hour, time.minute % 60, suffix);
    return text;
}

void status_clock_setup(Node& node, bool use_24_hour, bool show_seconds, int interval_ticks,
                        int row, int column, std::uint8_t attribute, bool direct_write) {
    StatusClock& clock = node.status_clock;
    std::lock_guard lock(clock.mutex);
    clock.use_24_hour = use_24_hour;
    clock.show_seconds = show_seconds;
    clock.interval_ticks = interval_ticks < 1 ? 9 : std::min(interval_ticks, 255);
    clock.row = row == 0 && column == 0 ? 1 : row;
    clock.column = column;
    clock.attribute = attribute;
    clock.direct_write = direct_write;
}

void status_clock_enable(Node& node, bool on) {
    StatusClock& clock = node.status_clock;
    std::lock_guard lock(clock.mutex);
    if (on == clock.on) return;
    if (on) {
        clock.length = status_clock_length(clock.use_24_hour, clock.show_seconds);
        clock.screen_row = clock.row;
        clock.screen_column = clock.column == 0 ? Screen::columns - clock.length : clock.column;
        clock.text.clear();
        clock.countdown = 1;  // the first refresh at the next tick
        clock.on = true;
    } else {
        clock.on = false;
        node.screen.fill(clock.screen_row, clock.screen_column, clock.length, ' ', clock.attribute);
    }
}

bool status_clock_on(Node& node) {
    std::lock_guard lock(node.status_clock.mutex);
    return node.status_clock.on;
}

void status_clock_tick(Node& node) {
    StatusClock& clock = node.status_clock;
    std::lock_guard lock(clock.mutex);
    if (!clock.on) return;
    if (--clock.countdown > 0) return;
    clock.countdown = clock.interval_ticks;
    clock.text =
        status_clock_text(node.platform.clock.now(), clock.use_24_hour, clock.show_seconds);
    write_clock_cells(node.screen, clock);
}

void screen_update_tick(Node& node) {
    status_clock_tick(node);
    std::uint64_t version = node.screen.version();
    {
        std::lock_guard lock(node.status_clock.mutex);
        if (version == node.status_clock.shown) return;
    }
    CellBuffer cells;
    int row = 1;
    int column = 1;
    node.screen.snapshot(cells, row, column, version);
    node.platform.terminal.show(cells, row, std::min(column, static_cast<int>(Screen::columns)));
    std::lock_guard lock(node.status_clock.mutex);
    node.status_clock.shown = version;
}

void start_screen_updates(Node& node) {
    {
        // Whatever the screen holds now reaches the terminal at the first tick.
        std::lock_guard lock(node.status_clock.mutex);
        node.status_clock.shown = ~std::uint64_t{0};
    }
    node.platform.ticker.start([&node] {
        try {
            screen_update_tick(node);
        } catch (...) {
            // The screen thread has nobody to report to: the next tick tries again.
        }
    });
}

void stop_screen_updates(Node& node) {
    status_clock_enable(node, false);
    node.platform.ticker.stop();
    // The ticker is stopped: push the last picture from here, so that what the
    // terminal keeps after the program ends is the final screen.
    screen_update_tick(node);
}

}  // namespace zephyx
