/*
 * Simulates a packet-radio TNC's serial side as a byte-driven state machine over a TncMachine.
 * tnc_receive feeds node bytes one at a time. A complete line runs as a command in command mode,
 * or is recorded as transmitted text in converse mode. Nothing is written to a port here: text for
 * the node collects in tnc.output, log entries in tnc.events, and connect or disconnect work for
 * the back end in tnc.requests, and the caller drains all three. The back end answers through
 * tnc_connect, tnc_connect_failed, tnc_station_line and the other public calls. at_line_start
 * tracks whether the last byte emitted ended a line, so notices start on a fresh line.
 */
#include "common/tnc_machine.h"

#include <array>
#include <cctype>

#include "common/ax25_frame.h"
#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

enum class TncCommand {
    other,
    converse,
    connect,
    disconnect,
    daytime,
    constamp,
    monitor,
    unproto,
    mycall
};

// Command words the TNC acts on; a word may be shortened down to `shortest` letters.
struct CommandName {
    const char* full;
    size_t shortest;
    TncCommand command;
};

// Searched in order and the first match wins. "C" and "CON" give CONNECT, because CONVERSE and
// CONSTAMP need four letters. "D" gives DISCONNECT, "DA" gives DAYTIME, and "MY" gives MYCALL.
constexpr std::array<CommandName, 9> command_names = {{
    {"K", 1, TncCommand::converse},
    {"CONVERSE", 4, TncCommand::converse},
    {"CONNECT", 1, TncCommand::connect},
    {"CONSTAMP", 4, TncCommand::constamp},
    {"DISCONNECT", 1, TncCommand::disconnect},
    {"DAYTIME", 2, TncCommand::daytime},
    {"MONITOR", 1, TncCommand::monitor},
    {"UNPROTO", 1, TncCommand::unproto},
    {"MYCALL", 2, TncCommand::mycall},
}};

// Acted on as soon as it arrives, not at the end of a line.
constexpr char command_char = 3;  // Ctrl+C: back to command mode at once

// The word must be a prefix of the full name and at least `shortest` letters long. A longer word
// such as "CONNECTX" matches nothing and gives other.
TncCommand command_for(const std::string& word) {
    for (const auto& name : command_names) {
        const std::string_view full = name.full;
        if (word.size() >= name.shortest && full.substr(0, word.size()) == word)
            return name.command;
    }
    return TncCommand::other;
}

// A bare carriage return unless settings.crlf asks for CR LF.
std::string line_end(const TncMachine& tnc) {
    return tnc.settings.crlf ? "\r\n" : "\r";
}

void emit(TncMachine& tnc, std::string_view bytes) {
    tnc.output.append(bytes);
    // at_line_start follows the last byte emitted. An empty emission leaves it unchanged.
    if (!bytes.empty()) tnc.at_line_start = bytes.back() == '\r' || bytes.back() == '\n';
}

void new_line(TncMachine& tnc) {
    emit(tnc, line_end(tnc));
}

void record(TncMachine& tnc, const char* kind, std::string_view peer, std::string_view text) {
    tnc.events.push_back(TncEvent{kind, std::string(peer), std::string(text)});
}

// A line of the TNC's own (a notice or a reply), always on a line of its own.
bool ends_line(std::string_view text) {
    return !text.empty() && text.back() == '\r';
}

// The text without a carriage return at its end, for the log.
std::string_view logged(std::string_view text) {
    return ends_line(text) ? text.substr(0, text.size() - 1) : text;
}

// A text that ends with a carriage return already (a packet heard) gets no second line end.
void notice_line(TncMachine& tnc, std::string_view text, std::string_view peer = "-") {
    // The notice starts a new line only if the cursor is mid-line, so it never leaves a blank
    // line.
    if (!tnc.at_line_start) new_line(tnc);
    emit(tnc, text);
    if (!ends_line(text)) new_line(tnc);
    if (tnc.settings.log_received) record(tnc, "RX", peer, logged(text));
}

std::string on_off(bool value) {
    return value ? "ON" : "OFF";
}

// Reads "ON"/"OFF" into a switch; false for anything else.
bool read_switch(const std::string& argument, bool& value) {
    const std::string word = upper_case(argument);
    // YES and NO are accepted as well as ON and OFF, in any case.
    if (word == "ON" || word == "YES") {
        value = true;
    } else if (word == "OFF" || word == "NO") {
        value = false;
    } else {
        return false;
    }
    return true;
}

// Shows a switch ("MONITOR ON") when the command has no argument, else sets it.
void show_or_set_switch(TncMachine& tnc, const std::string& name, const std::string& argument,
                        bool& value) {
    if (argument.empty()) {
        notice_line(tnc, name + " " + on_off(value));
    } else if (!read_switch(argument, value)) {
        notice_line(tnc, "?bad parameter");
    }
}

// The notice, command mode and the prompt, once a connection has ended or failed.
void disconnected(TncMachine& tnc) {
    // Both calls are cleared, so a pending connect is abandoned too. Any half-typed line is
    // dropped.
    tnc.connected_call.clear();
    tnc.connecting_call.clear();
    tnc.mode = TncMode::command;
    tnc.input.clear();
    notice_line(tnc, "*** DISCONNECTED");
    tnc_show_prompt(tnc);
}

void connect_notice(TncMachine& tnc, std::string_view call, std::string_view rest,
                    std::time_t now) {
    std::string text = "*** CONNECTED to " + std::string(call);
    if (!rest.empty()) {
        text += " " + std::string(rest);
    } else if (tnc.settings.stamp) {
        text += " [" + tnc_time_stamp(tnc, now) + "]";
    }
    tnc.connected_call = std::string(call);
    tnc.connecting_call.clear();
    tnc.mode = TncMode::converse;
    notice_line(tnc, text);
}

void run_command(TncMachine& tnc, std::string_view line, std::time_t now) {
    // The line is logged as typed, before trimming.
    if (tnc.settings.log_commands) record(tnc, "CMD", "-", line);
    // Without echo the TNC still answers the Enter with a line end, then replies, then the prompt.
    new_line(tnc);
    const std::string_view trimmed = trim_blanks(line);
    const size_t blank = trimmed.find_first_of(" \t");
    const std::string word = upper_case(trimmed.substr(0, blank));
    // The argument is everything after the first blank, trimmed. "mon  on " gives the word "MON"
    // and the argument "on".
    const std::string argument =
        blank == std::string_view::npos ? "" : std::string(trim_blanks(trimmed.substr(blank)));
    if (word.empty()) {
        tnc_show_prompt(tnc);
        return;
    }
    switch (command_for(word)) {
        case TncCommand::converse:
            tnc.mode = TncMode::converse;
            // Returns at once, so converse mode gets no prompt.
            return;
        case TncCommand::connect:
            if (argument.empty()) {
                notice_line(tnc, tnc.connected_call.empty()
                                     ? "Link state is: DISCONNECTED"
                                     : "Link state is: CONNECTED to " + tnc.connected_call);
            } else if (const auto path = parse_path(argument); !path) {
                notice_line(tnc, "?bad parameter");
            } else if (!tnc.connected_call.empty() || !tnc.connecting_call.empty()) {
                notice_line(tnc, path->destination == tnc.connected_call
                                     ? "?already connected to that station"
                                     : "?not while connected");
            } else {
                // The notice comes when the back end has the station (or has given up).
                tnc.connecting_call = path->destination;
                tnc.requests.push_back({TncRequest::Kind::connect, path->destination, path->via});
                return;
            }
            break;
        case TncCommand::disconnect: {
            // The pending call is used when no connection is up, so DISCONNECT also cancels a
            // connect in progress.
            const std::string call =
                tnc.connected_call.empty() ? tnc.connecting_call : tnc.connected_call;
            if (call.empty()) {
                notice_line(tnc, "?not while disconnected");
                break;
            }
            tnc.requests.push_back({TncRequest::Kind::disconnect, call, {}});
            // The notice and prompt come at once; the back end gets the request afterwards.
            disconnected(tnc);
            return;
        }
        case TncCommand::daytime:
            if (argument.empty()) {
                notice_line(tnc, "DAYTIME " + tnc_time_stamp(tnc, now));
            } else if (const auto offset = daytime_offset(argument, now)) {
                // tnc_time_stamp shows the time plus this offset from now on.
                tnc.clock_offset_seconds = *offset;
            } else {
                notice_line(tnc, "?bad date or time");
            }
            break;
        case TncCommand::constamp:
            show_or_set_switch(tnc, "CONSTAMP", argument, tnc.settings.stamp);
            break;
        case TncCommand::monitor:
            show_or_set_switch(tnc, "MONITOR", argument, tnc.settings.monitor);
            break;
        case TncCommand::unproto:
            if (argument.empty()) {
                notice_line(tnc, "UNPROTO " + tnc.settings.unproto);
            } else if (parse_path(argument)) {
                // Validated as a path, then stored upper-cased.
                tnc.settings.unproto = upper_case(argument);
            } else {
                notice_line(tnc, "?bad parameter");
            }
            break;
        case TncCommand::mycall:
            if (argument.empty()) {
                notice_line(tnc, "MYCALL " + tnc.settings.mycall);
            } else if (const auto path = parse_path(argument); path && path->via.empty()) {
                tnc.settings.mycall = path->destination;
            } else {
                notice_line(tnc, "?bad parameter");
            }
            break;
        case TncCommand::other:
            // Settings the node may send (an initialisation file) are kept and shown when asked.
            if (!argument.empty()) {
                // Keyed by the upper-cased word as typed. An unknown word without an argument that
                // was never stored shows nothing but the prompt.
                tnc.parameters[word] = argument;
            } else if (const auto found = tnc.parameters.find(word);
                       found != tnc.parameters.end()) {
                notice_line(tnc, word + " " + found->second);
            }
            break;
    }
    tnc_show_prompt(tnc);
}

// Only recorded. Unconnected converse text is tagged UNPROTO, with the unproto path as the peer.
void transmit(TncMachine& tnc, std::string_view text) {
    if (tnc.connected_call.empty()) {
        record(tnc, "UNPROTO", tnc.settings.unproto, text);
    } else {
        record(tnc, "CONN", tnc.connected_call, text);
    }
}

void end_line(TncMachine& tnc, std::time_t now) {
    // Emptying input after the move leaves it in a known state for the next line.
    const std::string line = std::move(tnc.input);
    tnc.input.clear();
    if (tnc.mode == TncMode::converse) {
        transmit(tnc, line);
    } else {
        run_command(tnc, line, now);
    }
}

void receive_byte(TncMachine& tnc, char byte, std::time_t now) {
    // CR LF counts as one line end. A LF right after a CR is ignored, while a lone LF ends a line,
    // so "ab\r\n" runs one line and "ab\n\n" runs two.
    const bool after_cr = tnc.last_input_cr;
    tnc.last_input_cr = byte == '\r';
    // Ctrl+C throws away the partial line in either mode. It prompts only when it leaves converse
    // mode.
    if (byte == command_char) {
        tnc.input.clear();
        if (tnc.mode == TncMode::converse) {
            tnc.mode = TncMode::command;
            tnc_show_prompt(tnc);
        }
        return;
    }
    if (byte == '\r' || (byte == '\n' && !after_cr)) {
        end_line(tnc, now);
        return;
    }
    if (byte == '\n') return;
    // Backspace and DEL edit the buffer silently; nothing is echoed.
    if (byte == '\b' || byte == '\x7F') {
        if (!tnc.input.empty()) tnc.input.pop_back();
        return;
    }
    tnc.input += byte;
    // At tnc_max_line bytes the line ends by force and runs or is sent as it stands.
    if (tnc.input.size() >= tnc_max_line) end_line(tnc, now);
}

}  // namespace

void tnc_receive(TncMachine& tnc, std::string_view bytes, std::time_t now) {
    for (char byte : bytes) receive_byte(tnc, byte, now);
}

void tnc_show_prompt(TncMachine& tnc) {
    if (!tnc.at_line_start) new_line(tnc);
    // No line end follows the prompt, so at_line_start becomes false and the next notice starts a
    // new line.
    emit(tnc, "cmd:");
}

void tnc_monitor_packet(TncMachine& tnc, std::string_view packet) {
    // Heard packets reach the node only while MONITOR is ON.
    if (tnc.settings.monitor) notice_line(tnc, packet);
}

void tnc_notice(TncMachine& tnc, std::string_view text) {
    notice_line(tnc, text);
}

void tnc_connect(TncMachine& tnc, std::string_view call, std::string_view rest, std::time_t now) {
    connect_notice(tnc, call, rest, now);
}

void tnc_connect_failed(TncMachine& tnc) {
    notice_line(tnc, "*** retry count exceeded");
    disconnected(tnc);
}

void tnc_station_line(TncMachine& tnc, std::string_view text) {
    notice_line(tnc, text, tnc.connected_call.empty() ? "-" : tnc.connected_call);
}

void tnc_station_data(TncMachine& tnc, std::string_view bytes) {
    // Raw bytes pass through with no line handling. emit still updates at_line_start.
    emit(tnc, bytes);
    if (tnc.settings.log_received && !bytes.empty())
        record(tnc, "RX", tnc.connected_call.empty() ? "-" : tnc.connected_call, logged(bytes));
}

bool tnc_disconnect(TncMachine& tnc) {
    // Returns false and changes nothing when no connection is up, even if a connect is pending.
    if (tnc.connected_call.empty()) return false;
    disconnected(tnc);
    return true;
}

void tnc_send_line(TncMachine& tnc, std::string_view text) {
    emit(tnc, text);
    // A line end always follows, whatever at_line_start was.
    new_line(tnc);
    if (tnc.settings.log_received) record(tnc, "RX", "-", text);
}

void tnc_send_raw(TncMachine& tnc, std::string_view bytes) {
    emit(tnc, bytes);
    if (tnc.settings.log_received && !bytes.empty()) record(tnc, "RX", "-", bytes);
}

void tnc_peer_arrived(TncMachine& tnc) {
    tnc.input.clear();
    // Pending output is discarded, so a node that opens the line late starts at a fresh prompt.
    tnc.output.clear();
    tnc.at_line_start = true;
    if (tnc.mode == TncMode::command) tnc_show_prompt(tnc);
}

std::string tnc_time_stamp(const TncMachine& tnc, std::time_t now) {
    const std::time_t tnc_time = now + tnc.clock_offset_seconds;
    std::tm fields{};
    // The shifted time is shown in local time as MM/DD/YY HH:MM:SS.
    localtime_r(&tnc_time, &fields);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &fields);
    return text;
}

std::optional<long> daytime_offset(std::string_view argument, std::time_t now) {
    std::string digits;
    // Digits are collected and any punctuation is skipped, but a letter rejects the text. Ten
    // digits read as YYMMDDHHMM, and twelve add seconds.
    for (char c : argument) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    if (digits.size() != 10 && digits.size() != 12) return std::nullopt;
    const auto pair = [&digits](size_t at) {
        return (digits[at] - '0') * 10 + (digits[at + 1] - '0');
    };
    // Two-digit years below 70 fall in the 2000s: 69 gives 2069 and 70 gives 1970.
    const int year = pair(0) < 70 ? 2000 + pair(0) : 1900 + pair(0);
    const int month = pair(2);
    const int day = pair(4);
    const int hour = pair(6);
    const int minute = pair(8);
    const int second = digits.size() == 12 ? pair(10) : 0;
    // February is listed with 29 days; the leap check below refuses the 29th in common years.
    static constexpr std::array<int, 12> month_days = {31, 29, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year and 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Checked here: mktime would quietly turn 30 February into 2 March.
    if (month < 1 || month > 12 || day < 1 || day > month_days[static_cast<size_t>(month - 1)] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies.
    fields.tm_isdst = -1;
    const std::time_t wanted = std::mktime(&fields);
    if (wanted == static_cast<std::time_t>(-1)) return std::nullopt;
    // Stored as an offset from now, so the TNC's clock keeps running after it is set.
    return static_cast<long>(wanted - now);
}

}  // namespace zephyx::sim
