/*
 * Turns command-line switches into station-state fields and works out the first update tick's
 * length, so that it ends on a minute that is a multiple of five. Switches match as substrings
 * anywhere in the upper-cased line. A switch that is absent leaves its field as it was, except
 * quick_start, which every call sets.
 */
#include "core/options.h"

#include <cctype>

#include "core/formats.h"
#include "core/station_state.h"

namespace zephyx {

namespace {

int digit_at(const std::string& text, std::size_t index) {
    // A position past the end, or one holding no digit, counts as 0.
    if (index >= text.size() || !std::isdigit(static_cast<unsigned char>(text[index]))) return 0;
    return text[index] - '0';
}

}  // namespace

bool parse_options(StationState& state, const std::string& command_line) {
    std::string line = command_line;
    line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                   : line.find_first_not_of(' '));
    line = upper_case(line);
    auto has = [&line](const char* option) { return line.find(option) != std::string::npos; };

    if (has("/RCV")) {
        state.monitor_mode = 1;
        state.wx_query_off = 1;
    }
    if (auto at = line.find("/AB"); at != std::string::npos) {
        state.beacon_on = -1;
        // Only the one character after "/AB" is read: "/AB5" gives 5, while "/AB2" or a bare "/AB"
        // at the end gives 6.
        std::string after = line.substr(at + 3, 1);
        double value = after.empty() ? 0 : round_whole(parse_number(after));
        state.beacon_interval = (value >= 3 && value <= 9) ? static_cast<std::int16_t>(value) : 6;
    }
    if (has("/NOWX")) state.wx_query_off = 1;
    if (has("/NC")) state.serve_unconnected = 1;
    if (has("/B:")) state.copy_drive = "B:";
    if (has("/NOCLOCK")) state.clock_allowed = 0;
    bool quick = has("/Q");
    state.quick_start = quick ? -1 : 0;
    return quick;
}

std::int16_t first_tick_length(const std::string& time_of_day) {
    // Index 4 is the units digit of the minutes. At 12:07:30, m = 7 and s = 30, so the result is
    // (10 - 7) * 60 - 30 = 150 seconds, up to 12:10:00.
    int m = digit_at(time_of_day, 4);
    int s = digit_at(time_of_day, 6) * 10 + digit_at(time_of_day, 7);
    return static_cast<std::int16_t>((m >= 5 ? (10 - m) : (5 - m)) * 60 - s);
}

}  // namespace zephyx
