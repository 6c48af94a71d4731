#include "logs/error_log.h"

#include <algorithm>
#include <new>
#include <string>

#include "console/output.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "logs/data_log.h"

namespace zephyx {

namespace {

// A fault that recurs on every pass (a full disk, a file that stays
// unreadable) is recorded once a minute, not once a pass.
constexpr double kRecordGapSeconds = 60;
constexpr int kLowerTop = 15;
constexpr int kLowerBottom = 22;

// ' 53...06-15-1997...10:20:30'
std::string error_text(int number, const LocalTime& when) {
    return format_plain(static_cast<std::int16_t>(number)) + "..." + date_text(when) + "..." +
           time_text(when);
}

// True when no fault of this number was recorded within the last minute; the
// time is then taken as its latest record.
bool record_due(StationState& s, int number, double steady_seconds) {
    auto [entry, first] = s.fault_recorded_at.try_emplace(number, steady_seconds);
    if (!first && steady_seconds - entry->second < kRecordGapSeconds) return false;
    entry->second = steady_seconds;
    return true;
}

// The short line of a fault, in the lower area after its last line there.
void show_fault(Node& node, int number) {
    const std::string text = "Error " + std::to_string(number) + " (" + fault_text(number) + ")";
    if (!node.full_screen) {
        print_line(node, text);
        return;
    }
    Screen& screen = node.screen;
    screen.set_print_area(kLowerTop, kLowerBottom);
    screen.locate(std::max<int>(node.state.lower_row, kLowerTop), 1);
    screen.print_line(text);
    node.state.lower_row = static_cast<std::int16_t>(std::min(screen.cursor_row(), kLowerBottom));
}

// Runs a step of the handler; a fault in it is counted and shown, not passed on.
template <typename Step>
void handler_step(Node& node, const LocalTime& when, double steady_seconds, Step step) {
    int number = 0;
    try {
        step();
        return;
    } catch (const Fault& inner) {
        number = inner.number;
    } catch (const std::bad_alloc&) {
        number = fault_number(FaultCode::out_of_memory);
    }
    StationState& s = node.state;
    count_up(s.error_count);
    s.last_error = error_text(number, when);
    if (record_due(s, number, steady_seconds)) show_fault(node, number);
}

}  // namespace

void handle_fault(Node& node, const Fault& fault) {
    StationState& s = node.state;
    Platform& p = node.platform;
    const LocalTime now = p.clock.now();
    const double steady = p.clock.steady_seconds();
    if (record_due(s, fault.number, steady)) {
        p.sound.bell();
        handler_step(node, now, steady, [&] { show_fault(node, fault.number); });
        handler_step(node, now, steady, [&] {
            // The line being received is kept as it came, control characters and all.
            p.files.append("WX.ERR",
                           format_written({static_cast<std::int16_t>(fault.number), date_text(now),
                                           time_text(now), s.tnc.current_line}));
        });
    }
    s.tnc.current_line.clear();
    s.tnc.last_char.clear();
    handler_step(node, now, steady, [&] { close_data_log(node); });
    s.last_error = error_text(fault.number, now);
    count_up(s.error_count);
    // In every mode, also where start-up never opened the log.
    handler_step(node, now, steady, [&] { reopen_data_log(node); });
}

}  // namespace zephyx
