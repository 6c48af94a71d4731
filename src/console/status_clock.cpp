#include "console/status_clock.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/node.h"

namespace zephyx {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
// How long after the turn of the second the clock refreshes (ms): late enough
// that the program's clock has surely turned when the thread wakes.
constexpr int kAfterTurnMs = 5;

// True on the thread inside screen_update_tick: what it changes on the screen
// it pushes itself, so that change needs no poke.
thread_local bool in_screen_update = false;

// The seconds from `now` until the clock's text changes, plus a margin.
double seconds_to_next_turn(const LocalTime& now, bool show_seconds) {
    int ms = 1000 - std::clamp(now.millisecond, 0, 999);
    if (!show_seconds) ms += (59 - std::clamp(now.second, 0, 59)) * 1000;
    return (ms + kAfterTurnMs) / 1000.0;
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

void status_clock_setup(Node& node, bool use_24_hour, bool show_seconds, int row, int column,
                        std::uint8_t attribute) {
    node.screen.set_clock_settings(use_24_hour, show_seconds, row, column, attribute);
}

void status_clock_enable(Node& node, bool on) {
    if (!on) {
        // The blanked cells change the screen, which wakes the screen thread.
        node.screen.clock_off();
        return;
    }
    const ClockField field = node.screen.clock_field();
    if (node.screen.clock_on(status_clock_length(field.use_24_hour, field.show_seconds)))
        node.platform.ticker.poke();  // the first refresh comes soon
}

bool status_clock_on(Node& node) {
    return node.screen.clock_field().on;
}

double status_clock_tick(Node& node) {
    const ClockField field = node.screen.clock_field();
    if (!field.on) return kNever;
    const LocalTime now = node.platform.clock.now();
    if (!node.screen.write_clock(status_clock_text(now, field.use_24_hour, field.show_seconds)))
        return kNever;  // switched off meanwhile
    return seconds_to_next_turn(now, field.show_seconds);
}

double screen_update_tick(Node& node) {
    struct InUpdate {
        InUpdate() { in_screen_update = true; }
        ~InUpdate() { in_screen_update = false; }
    } in_update;
    const double next = status_clock_tick(node);
    CellBuffer cells;
    int row = 1;
    int column = 1;
    if (node.screen.take_picture(cells, row, column))
        node.platform.terminal.show(cells, row,
                                    std::min(column, static_cast<int>(Screen::columns)));
    return next;
}

void start_screen_updates(Node& node) {
    // Whatever the screen holds now reaches the terminal at the first tick.
    node.screen.retake_picture();
    // The first change after each push wakes the screen thread; the thread's own
    // clock refresh is pushed in the same call and needs no wake-up.
    node.screen.set_change_listener([&node] {
        if (!in_screen_update) node.platform.ticker.poke();
    });
    node.platform.ticker.start([&node] {
        try {
            return screen_update_tick(node);
        } catch (...) {
            // Counted for the main loop, which records it; the thread tries again in a second.
            ++node.screen_faults;
            return 1.0;
        }
    });
}

void stop_screen_updates(Node& node) {
    status_clock_enable(node, false);
    node.platform.ticker.stop();
    node.screen.set_change_listener(nullptr);
    // The ticker is stopped: push the last picture from here, so that what the
    // terminal keeps after the program ends is the final screen.
    screen_update_tick(node);
}

}  // namespace zephyx
