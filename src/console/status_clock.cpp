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
    {
        std::lock_guard lock(clock.mutex);
        if (on == clock.on) return;
        if (!on) {
            clock.on = false;
            // The blanked cells change the screen, which wakes the screen thread.
            node.screen.fill(clock.screen_row, clock.screen_column, clock.length, ' ',
                             clock.attribute);
            return;
        }
        clock.length = status_clock_length(clock.use_24_hour, clock.show_seconds);
        clock.screen_row = clock.row;
        clock.screen_column = clock.column == 0 ? Screen::columns - clock.length : clock.column;
        clock.text.clear();
        clock.on = true;
    }
    node.platform.ticker.poke();  // the first refresh comes soon
}

bool status_clock_on(Node& node) {
    std::lock_guard lock(node.status_clock.mutex);
    return node.status_clock.on;
}

double status_clock_tick(Node& node) {
    StatusClock& clock = node.status_clock;
    std::lock_guard lock(clock.mutex);
    if (!clock.on) return kNever;
    LocalTime now = node.platform.clock.now();
    clock.text = status_clock_text(now, clock.use_24_hour, clock.show_seconds);
    write_clock_cells(node.screen, clock);
    return seconds_to_next_turn(now, clock.show_seconds);
}

double screen_update_tick(Node& node) {
    struct InUpdate {
        InUpdate() { in_screen_update = true; }
        ~InUpdate() { in_screen_update = false; }
    } in_update;
    double next = status_clock_tick(node);
    std::uint64_t version = node.screen.version();
    {
        std::lock_guard lock(node.status_clock.mutex);
        if (version == node.status_clock.shown) return next;
    }
    CellBuffer cells;
    int row = 1;
    int column = 1;
    node.screen.snapshot(cells, row, column, version);
    node.platform.terminal.show(cells, row, std::min(column, static_cast<int>(Screen::columns)));
    std::lock_guard lock(node.status_clock.mutex);
    node.status_clock.shown = version;
    return next;
}

void start_screen_updates(Node& node) {
    {
        // Whatever the screen holds now reaches the terminal at the first tick.
        std::lock_guard lock(node.status_clock.mutex);
        node.status_clock.shown = ~std::uint64_t{0};
    }
    // The first change after each push wakes the screen thread; the thread's own
    // clock refresh is pushed in the same call and needs no wake-up.
    node.screen.set_change_listener([&node] {
        if (!in_screen_update) node.platform.ticker.poke();
    });
    node.platform.ticker.start([&node] {
        try {
            return screen_update_tick(node);
        } catch (...) {
            // The screen thread has nobody to report to: it tries again in a second.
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
