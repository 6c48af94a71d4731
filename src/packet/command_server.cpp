#include "packet/command_server.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/options.h"
#include "logs/data_log.h"
#include "packet/free_memory.h"
#include "packet/heard_beacon.h"
#include "packet/heard_line.h"
#include "packet/messages.h"
#include "packet/tnc_link.h"
#include "packet/weather_transmit.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr int kEveryClassButDigits = 61;
constexpr std::size_t kBulletinLines = 20;
constexpr std::size_t kBeaconTextSpan = 30;  // characters taken from the first "%"
constexpr std::int16_t kLongestBeaconInterval = 12;
const std::string kControlC(1, '\x03');

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// True when the text holds `capitals` with its letters in either case.
bool holds_in_any_case(std::string_view text, std::string_view capitals) {
    const auto same = [](char received, char capital) {
        return (received >= 'a' && received <= 'z' ? received - 'a' + 'A' : received) == capital;
    };
    return std::search(text.begin(), text.end(), capitals.begin(), capitals.end(), same) !=
           text.end();
}

// Sends a file's lines, at most `limit` of them; false when the file is missing.
bool send_file_lines(Node& node, const std::string& name, std::size_t limit) {
    if (!file_exists(node, name)) return false;
    TextReader reader{node.platform.files.read_all(name)};
    for (std::size_t sent = 0; sent < limit && !at_end_of_file(reader); ++sent) {
        send_line(node, read_line(reader));
    }
    return true;
}

// "//MSG": the whole line is left for the operator.
void serve_message(Node& node, const std::string& line) {
    std::string& caller = node.state.connect_log.entries[0];
    caller = remove_char(caller, "\r");
    store_message(node, line);
}

// True when a connected user's TNC command could change who the station is (a
// first word starting "MY": the callsign and aliases) or smuggle in a second
// command or a control code.
bool refused_tnc_command(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const auto control = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 32 || byte == 127;
    };
    if (std::any_of(text.begin(), text.end(), control)) return true;
    const std::size_t word = text.find_first_not_of(' ');
    return word != std::string_view::npos && holds_in_any_case(text.substr(word, 2), "MY");
}

// "//DIGI": the text after "<" goes to the TNC as a command. False when the
// line has no "<" or the command is refused, which ends the line's processing.
bool serve_digipeat(Node& node, const std::string& line) {
    const std::size_t at = line.find('<');
    if (at == std::string::npos) return false;
    if (refused_tnc_command(std::string_view(line).substr(at + 1))) return false;
    send_line(node, kControlC);
    delay_seconds(node, 1);
    send_line(node, line.substr(at + 1));
    delay_seconds(node, 2);
    return true;
}

void serve_all(Node& node) {
    send_line(node, "DT/TIME  CALL      WIND      TEMP    BAROM   RAIN    HUMIDITY");
    for (std::size_t i = 0; i < 6; ++i) {
        const std::string& entry = beacon_line(node.state.beacon_lines, i);
        if (entry.size() > 1) send_line(node, entry);
    }
    send_line(node, "END...");
}

void serve_status(Node& node) {
    const StationState& s = node.state;
    send_line(
        node,
        "Beacon is " + (s.beacon_on ? format_print(static_cast<std::int32_t>(5 * s.beacon_interval))
                                    : std::string("OFF")));
    send_line(node, std::string(s.message_waiting ? "WAITING " : "NO ") + "Mail");
    send_line(node, std::string("WxLOG is ") + (s.beacon_log_on ? "ON" : "OFF"));
    send_line(node, std::string("UPDATES ARE ") + (s.updates_off ? "OFF" : "ON"));
    const FreeMemory memory = measure_free_memory();
    std::string line = format_print(memory.before_compacting);
    next_print_zone(line);
    send_line(node, line + format_print(memory.after_compacting) + "Memory");
    send_line(node, format_print(s.accesses) + "accesses since " + s.start_stamp);
    send_line(node, format_print(s.error_count) + "errors  Last= " + s.last_error);
}

void serve_connects(Node& node) {
    for (const std::string& entry : node.state.connect_log.entries) {
        if (!entry.empty()) send_line(node, entry);
    }
}

void serve_beacon_toggle(Node& node) {
    StationState& s = node.state;
    toggle_flag(s.beacon_on);
    s.beacon_interval = s.beacon_on ? s.remote_beacon_interval : std::int16_t{0};
    s.beacon_tick_count = 0;
    send_line(node, format_plain(static_cast<std::int32_t>(5 * s.remote_beacon_interval)) +
                        " MIN. BEACON toggled " + (s.beacon_on ? "ON." : "OFF."));
    redraw_status_lines(node, false);
}

// Sets the clock to HHMMSS; fault 5 for anything but a time of day that exists.
void set_time_of_day(Node& node, const std::string& digits) {
    const bool all_digits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits.size() != 6 || !all_digits)
        throw Fault(FaultCode::illegal_argument, "time of day incomplete");
    const int hour = std::stoi(digits.substr(0, 2));
    const int minute = std::stoi(digits.substr(2, 2));
    const int second = std::stoi(digits.substr(4, 2));
    if (hour > 23 || minute > 59 || second > 59) {
        throw Fault(FaultCode::illegal_argument, "time of day out of range");
    }
    node.platform.clock.set_time_of_day(hour, minute, second);
}

// "//TIME": shows or sets the clock; a new time restarts the data log and the tick.
void serve_time(Node& node, const std::string& line) {
    if (contains(line, "?")) {
        send_line(node, "DOS time is " + time_of_day(node));
        return;
    }
    const std::size_t at = line.find("//TIME");
    auto part = [&line](std::size_t from) {
        return from < line.size() ? line.substr(from, 2) : std::string();
    };
    const std::string digits = part(at + 7) + part(at + 9) + part(at + 11);
    if (find_char_class(digits, kEveryClassButDigits) != 0) {
        send_line(node, "Invalid Entry");
    } else {
        set_time_of_day(node, digits);
        const LocalTime now = node.platform.clock.now();
        std::string reply = date_text(now);
        next_print_zone(reply);
        send_line(node, reply + time_text(now));
        send_line(node, "By " + node.state.connect_log.entries[0]);
    }
    close_data_log(node);
    open_data_log(node);
    const LocalTime now = node.platform.clock.now();
    node.state.tick_base =
        static_cast<std::int32_t>(std::nearbyint(static_cast<float>(now.seconds_since_midnight())));
    node.state.tick_length = first_tick_length(time_text(now));
}

// "//BT n %text%": beacon interval and, with a "%", the beacon text.
void serve_beacon_text(Node& node, const std::string& line, std::size_t at) {
    StationState& s = node.state;
    const std::string after = at + 4 < line.size() ? line.substr(at + 4, 2) : "";
    const double n = round_whole(parse_number(after));
    if (n < 1) {
        s.beacon_interval = 0;
        s.beacon_on = 0;
    } else {
        s.beacon_interval = static_cast<std::int16_t>(std::min<double>(n, kLongestBeaconInterval));
    }
    if (const std::size_t percent = line.find('%'); percent != std::string::npos) {
        std::string text;
        for (char c : line.substr(percent, kBeaconTextSpan)) {
            const auto code = static_cast<unsigned char>(c);
            if (c != '%' && code >= 32 && code != 127) text += c;  // no control bytes on air
        }
        s.beacon_text = text;
        if (text != "H+L") s.high_low_mode = 0;
    }
    redraw_status_lines(node, false);
}

// A line of the TNC's monitor ("SRC>DEST,PATH:text"), not one a connected user typed.
bool is_monitored_packet(const std::string& line) {
    const std::size_t colon = line.find(':');
    return colon != std::string::npos && line.substr(0, colon).find('>') != std::string::npos;
}

// Runs the commands of one served line in table order.
void run_commands(Node& node, const std::string& line) {
    StationState& s = node.state;
    for (const RemoteCommand command : commands_in_line(line)) {
        // Without the station only the commands up to "//BYE" are served.
        if (s.monitor_mode && command > RemoteCommand::bye) return;
        switch (command) {
            case RemoteCommand::message:
                serve_message(node, line);
                break;
            case RemoteCommand::digipeat:
                if (!serve_digipeat(node, line)) return;
                break;
            case RemoteCommand::all:
                serve_all(node);
                break;
            case RemoteCommand::bye:
                send_disconnect(node);
                break;
            case RemoteCommand::status:
                serve_status(node);
                break;
            case RemoteCommand::connects:
                serve_connects(node);
                break;
            case RemoteCommand::version:
                send_line(node, s.version_text);
                break;
            case RemoteCommand::bulletins:
                if (!send_file_lines(node, "BUL.ZPX", kBulletinLines))
                    send_line(node, "No Bulletin Available.");
                break;
            case RemoteCommand::beacon_toggle:
                serve_beacon_toggle(node);
                break;
            case RemoteCommand::time:
                serve_time(node, line);
                break;
            case RemoteCommand::beacon_text:
                serve_beacon_text(node, line, upper_case(line).find("//BT"));
                break;
            case RemoteCommand::barometer:
                send_line(node, "Barometer not available...");
                break;
            case RemoteCommand::weather:
                if (s.updates_off) {
                    send_line(node, "Weather data temporarily not available...");
                    return;
                }
                send_weather_report(node);
                break;
            case RemoteCommand::help:
                if (!send_file_lines(node, "HELP.ZPX", std::string::npos))
                    send_line(node, "No Help available.");
                break;
        }
    }
}

// Commands are served to the connected user (or to anyone with "/NC") while the WxNode is on.
bool command_line_served(const Node& node, const std::string& line) {
    const StationState& s = node.state;
    if (s.wxnode_off) return false;
    if (s.serve_unconnected) return true;
    return s.connected && !is_monitored_packet(line);
}

}  // namespace

std::vector<RemoteCommand> commands_in_line(std::string_view line) {
    // A line feed left from a CR LF line end does not move the line's start.
    const std::string_view start = !line.empty() && line[0] == '\n' ? line.substr(1) : line;
    const std::string caps = upper_case(line);
    const auto at_start = [&start](std::string_view command) {
        return upper_case(start.substr(0, command.size())) == command;
    };
    const auto holds = [&caps](std::string_view command) {
        return caps.find(command) != std::string::npos;
    };
    std::vector<RemoteCommand> commands;
    auto add_when = [&commands](bool held, RemoteCommand command) {
        if (held) commands.push_back(command);
    };
    add_when(at_start("//MSG"), RemoteCommand::message);
    add_when(at_start("//DIGI"), RemoteCommand::digipeat);
    add_when(holds("//ALL"), RemoteCommand::all);
    add_when(holds("//BYE"), RemoteCommand::bye);
    add_when(holds("//STATUS"), RemoteCommand::status);
    add_when(holds("//CON"), RemoteCommand::connects);
    add_when(holds("//VER"), RemoteCommand::version);
    add_when(holds("//BUL"), RemoteCommand::bulletins);
    add_when(holds("//BEACON"), RemoteCommand::beacon_toggle);
    add_when(line.find("//TIME") != std::string_view::npos, RemoteCommand::time);
    add_when(holds("//BT"), RemoteCommand::beacon_text);
    add_when(holds("//BAR"), RemoteCommand::barometer);
    add_when(holds("//WX"), RemoteCommand::weather);
    add_when(holds("//H"), RemoteCommand::help);
    return commands;
}

void serve_command_line(Node& node, const std::string& received) {
    const std::string line =
        received;  // the report empties the TNC line; later commands still see it
    if (command_line_served(node, line)) {
        run_commands(node, line);
        return;
    }
    // Not a command for the WxNode: a complete received line goes the way of every
    // other line, but without working the remote controls.
    if (!line.empty() && line.back() == '\r') {
        node.state.tnc.current_line = line;
        dispatch_heard_line(node, HeardLineKind::unserved_command);
    }
}

void toggle_wxnode(Node& node) {
    const std::string& line = node.state.tnc.current_line;
    const std::string& code = node.config.control_code;
    if (code.empty() || line.empty() || line.back() != '\r' || !contains(line, code)) return;
    toggle_flag(node.state.wxnode_off);
    send_line(node, node.state.wxnode_off ? "WxNode OFF" : "WxNode ON");
    redraw_status_lines(node, true);
}

void answer_wx_query(Node& node) {
    StationState& s = node.state;
    const std::string& line = s.tnc.current_line;
    if (line.find('?') == std::string::npos || !holds_in_any_case(line, "?WX?")) return;
    // A beacon sent while a user is connected would go out inside the session.
    if (s.wxnode_off || s.wx_query_off || s.query_answered || s.connected) return;
    const int pause = std::min(15, static_cast<int>(node.platform.random.next() * 15) + 1);
    delay_seconds(node, pause);
    send_weather_beacon(node);
    s.beacon_tick_count = 0;
    s.pending_key.clear();
    s.query_answered = -1;
}

}  // namespace zephyx
