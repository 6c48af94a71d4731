#include "packet/heard_line.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "core/node.h"
#include "core/text_search.h"
#include "packet/aprs_weather.h"
#include "packet/command_server.h"
#include "packet/heard_beacon.h"
#include "packet/heard_tables.h"
#include "packet/messages.h"

namespace zephyx {

namespace {

constexpr std::size_t kOwnCallsignWidth = 9;
constexpr std::size_t kSymbolAfterColon = 27;  // where a position report puts "_"

// Searched on the line itself: the string's search skips to each candidate first character.
bool holds(const std::string& line, std::string_view part) {
    return line.find(part) != std::string::npos;
}

// The destination begins with "AP": the text after the first ">" (at `gt`),
// up to the next "," or ":", starts with those two letters.
bool destination_begins_ap(std::string_view line, std::size_t gt) {
    return gt != std::string::npos && line.size() - gt > 2 && line[gt + 1] == 'A' &&
           line[gt + 2] == 'P';
}

// "APRS" anywhere, sought by its "R": far fewer lines hold an "R" than an "A".
bool holds_aprs(const std::string& line) {
    for (std::size_t r = line.find('R', 2); r != std::string::npos; r = line.find('R', r + 1))
        if (line[r - 2] == 'A' && line[r - 1] == 'P' && r + 1 < line.size() && line[r + 1] == 'S')
            return true;
    return false;
}

// APRS traffic: the word "APRS" anywhere, or a destination beginning with "AP"
// as every APRS program's does today (APU25N, APX133, APN382, ...).
bool is_aprs(const std::string& line, std::size_t gt) {
    return destination_begins_ap(line, gt) || holds_aprs(line);
}

// The weather symbol "_" stands 27 characters after the line's first ":" (at `colon`).
bool weather_symbol_placed(const std::string& line, std::size_t colon) {
    return colon != std::string::npos && colon + kSymbolAfterColon < line.size() &&
           line[colon + kSymbolAfterColon] == '_';
}

// "WX" anywhere, sought by its "X": far fewer lines hold an "X" than a "W".
bool holds_wx(const std::string& line) {
    for (std::size_t x = line.find('X', 1); x != std::string::npos; x = line.find('X', x + 1))
        if (line[x - 1] == 'W') return true;
    return false;
}

// Whether the line holds the own callsign as a message addressee: blank-padded to 9.
bool holds_own_callsign(const std::string& line, const std::string& callsign) {
    if (callsign.size() >= kOwnCallsignWidth) return holds(line, callsign);
    char padded[kOwnCallsignWidth];
    std::fill(std::copy(callsign.begin(), callsign.end(), padded), std::end(padded), ' ');
    return holds(line, std::string_view(padded, kOwnCallsignWidth));
}

}  // namespace

void dispatch_heard_line(Node& node, HeardLineKind kind) {
    StationState& s = node.state;
    std::string& line = s.tnc.current_line;
    // A TNC that ends its lines with CR LF starts the next one with the line feed.
    if (!line.empty() && line.front() == '\n') line.erase(0, 1);
    const bool remote_controls = kind == HeardLineKind::plain;
    // APRS weather in the forms the steps below do not read: read before they
    // cut the line, booked at the end only when none of them read it.
    const std::optional<AprsWeather> weather = read_aprs_weather(line);
    const std::string received = weather && s.beacon_log_on ? line : std::string();

    bool read = count_heard_station(node);
    if (remote_controls) answer_wx_query(node);
    // The line's first ">" and ":", sought once for the steps below.
    std::size_t gt = find_early(line, '>');
    std::size_t colon = line.find(':');
    bool aprs = is_aprs(line, gt);
    bool wx = holds_wx(line);
    if (aprs && weather_symbol_placed(line, colon)) {
        const std::size_t before = line.size();
        read = decode_heard_beacon(node) || read;
        // The decoder may have cut the line; it only ever takes characters away.
        if (line.size() != before) {
            gt = find_early(line, '>');
            colon = line.find(':');
            aprs = is_aprs(line, gt);
            wx = holds_wx(line);
        }
    }
    if (remote_controls) toggle_wxnode(node);
    // Our own packets, brought back by a digipeater, are neither stored nor acknowledged.
    if ((wx || aprs) && !is_own_packet(node, line)) {
        // Copied only for the rare line that is stored or acknowledged.
        if (holds(line, "BLN")) {
            store_message(node, std::string(line));  // which raises message_waiting
        } else if (holds_own_callsign(line, node.config.callsign)) {
            acknowledge_message(node, std::string(line));
        }
    }
    // A reading decoded and shown above is refused here as a repeat of the last one.
    if (wx && weather_symbol_placed(line, colon)) read = decode_heard_beacon(node) || read;
    if (weather && !read) decode_aprs_weather(node, *weather, received);
    s.tnc.current_line.clear();
    s.tnc.last_char.clear();
}

}  // namespace zephyx
