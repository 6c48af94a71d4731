#include "packet/connect_log.h"

#include <algorithm>

#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "console/status_clock.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "packet/tnc_link.h"

namespace zephyx {

namespace {

constexpr int kCallsignOffset = 17;     // from the notice's first "*" to the callsign
constexpr int kShortestStamped = 14;    // "]" closer than this to the "*": no time stamp
constexpr int kStampTail = 13;          // entry length is ("]" - "*") - this
constexpr int kConnectsLogBottom = 22;  // the PgDn screen covers rows 1-22

// The text a log entry shows: up to and including the first character after
// its first "]", without line ends; the whole entry when it has no "]".
std::string shown_part(const std::string& entry) {
    std::string shown = entry;
    const std::size_t bracket = entry.find(']');
    if (bracket != std::string::npos) shown = entry.substr(0, bracket + 2);
    shown.erase(
        std::remove_if(shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }),
        shown.end());
    return shown;
}

}  // namespace

std::string connect_log_entry(const std::string& line) {
    const std::size_t star = line.find('*');
    if (star == std::string::npos) return "";
    const std::size_t bracket = line.find(']');
    // Positions counted from 1 as the rule states them; 0 when there is no "]".
    const long s = static_cast<long>(star) + 1;
    const long e = bracket == std::string::npos ? 0 : static_cast<long>(bracket) + 1;
    if (e < s + kShortestStamped) return "";
    const std::size_t start = static_cast<std::size_t>(s + kCallsignOffset - 1);
    if (start >= line.size()) return "";
    const std::size_t length = static_cast<std::size_t>(e - s - kStampTail);
    return remove_char(line.substr(start, length), std::string(1, '\a'));
}

void record_connect(Node& node) {
    StationState& s = node.state;
    s.connected = 1;
    s.idle_since = clock_seconds_rounded(node);
    s.idle_timer_on = 1;

    auto& entries = s.connect_log.entries;
    std::move_backward(entries.begin(), entries.end() - 1, entries.end());

    count_up(s.accesses);
    s.last_access_time = time_of_day(node);
    entries[0] = connect_log_entry(s.tnc.current_line);

    if (!s.greeting.empty()) {
        send_line(node, s.greeting);
        delay_seconds(node, 3);
    }
    s.tnc.current_line.clear();
}

void show_connects_log(Node& node) {
    Screen& screen = node.screen;
    node.saved_row = screen.cursor_row();
    node.saved_column = screen.cursor_column();
    status_clock_enable(node, false);
    screen.set_print_area(1, kConnectsLogBottom);
    save_screen(node);
    screen.clear_area();

    int next_row = 1;
    const auto& entries = node.state.connect_log.entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) continue;
        const int row = static_cast<int>(i) + 1;
        // Received text: written as glyphs, so nothing in it acts on the screen.
        screen.write_text(row, 1, shown_part(entries[i]), screen.attribute());
        next_row = row + 1;
    }
    screen.locate(next_row, 1);
    screen.print_line("");
    screen.print_line("");
    screen.print_line("Press any key to continue...");

    wait_any_key(node);

    close_full_view(node);
    status_clock_enable(node, node.state.clock_allowed != 0);
    draw_live_values(node);
    restore_print_area(node);
    node.state.pending_key.clear();
}

}  // namespace zephyx
