/*
 * Drives the TNC's serial link. poll_tnc takes at most one received character per call from an
 * inbox filled from the port in batches; the character is kept in the scroll-back, shown in the
 * monitor area and added to the current line, and a finished "//" line goes to the command server.
 * After each pass the current line is checked for the TNC's disconnect notice, and on a carriage
 * return for its connect notice, before dispatch_heard_line runs. Everything sent goes through
 * tnc_port, so sending before open_tnc_link raises device_unavailable. Every send except
 * send_key_text ends each line with a carriage return through send_line.
 */
#include "packet/tnc_link.h"

#include <algorithm>
#include <cctype>

#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "packet/command_server.h"
#include "packet/connect_log.h"
#include "packet/heard_line.h"
#include "packet/monitor_window.h"
#include "packet/tnc_line.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr std::size_t kTncBufferBytes = 8192;
// Received characters taken from the port at once: one lock for many passes.
constexpr std::size_t kInboxChars = 512;
constexpr std::size_t kScrollBackLimit = 5000;  // characters kept
constexpr std::size_t kScrollBackDrop = 80;     // dropped at once when the limit is passed
constexpr char kCarriageReturn = '\r';
const std::string kControlC(1, '\x03');  // the TNC's way back to command mode
constexpr int kNoticeHertz = 1200;
constexpr int kNoticeMilliseconds = 110;  // 2 ticks of the 18.2 Hz timer

SerialLink& tnc_port(Node& node) {
    if (!node.state.tnc.port) throw Fault(FaultCode::device_unavailable, "TNC link not open");
    return *node.state.tnc.port;
}

// Steps 1-7 for one received character.
void receive_char(Node& node, char received) {
    StationState& s = node.state;
    // The backspace is turned into code 29 before anything else, so the scroll-back, the monitor
    // and the current line all hold the same character.
    const char c = tnc_shown_char(received);

    std::string& kept = s.scroll_back.text;
    kept += c;
    // Example: the 5001st character drops the oldest 80, leaving 4921, and the text then grows
    // back to 5001 before the next drop.
    if (kept.size() > kScrollBackLimit) kept.erase(0, kScrollBackDrop);

    show_monitor_char(node, static_cast<std::uint8_t>(c));

    // The line is served and then cleared, so the notice checks in poll_tnc find an empty line
    // after a command line.
    if (assemble_tnc_char(s.tnc, c)) {
        const std::string line = s.tnc.current_line;
        serve_command_line(node, line);
        s.tnc.current_line.clear();
    }
}

// The disconnect notice shown while the WxNode is off.
void show_wxnode_off_notice(Node& node) {
    open_full_view(node);
    draw_window(node, 12, 13, 32, 15, "Notice", 1, 2, 0, 7, 0);
    node.screen.write_text(14, 15, "Wx Node is OFF", text_attribute(0, 7));
    node.platform.sound.tone(kNoticeHertz, kNoticeMilliseconds);
    // Two seconds with the notice and two more after the redraw, so a disconnect while the WxNode
    // is off holds the caller about four seconds.
    delay_seconds(node, 2);
    node.screen.set_print_area(15, 22);
    close_full_view(node);
    draw_live_values(node);
    delay_seconds(node, 2);
}

void record_disconnect(Node& node) {
    StationState& s = node.state;
    // Clearing the line is what makes a disconnect count once: poll_tnc checks for "** DIS" on
    // every pass and would otherwise record it again.
    s.tnc.current_line.clear();
    s.connected = 0;
    s.idle_since = 0;
    s.idle_timer_on = 0;
    if (s.wxnode_off) show_wxnode_off_notice(node);
    draw_main_frame(node);
    draw_live_values(node);
}

// The next received character, taken from the inbox, which is refilled from
// the port when it is used up; -1 when none is waiting.
int next_tnc_char(TncLink& tnc) {
    // Example: with 700 characters waiting, the first refill takes 512 and the next, once those
    // are used, takes the other 188.
    if (tnc.inbox_next >= tnc.inbox.size()) {
        tnc.inbox.clear();
        tnc.inbox_next = 0;
        if (!tnc.port || tnc.port->waiting() == 0) return -1;
        tnc.port->read_waiting(tnc.inbox, kInboxChars);
        if (tnc.inbox.empty()) return -1;
    }
    // Going through unsigned char makes byte 255 come back as 255, not as -1, which means nothing
    // waiting.
    return static_cast<unsigned char>(tnc.inbox[tnc.inbox_next++]);
}

}  // namespace

bool holds_tnc_notice(std::string_view line, std::string_view marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos) return false;
    // For "SRC>DEST:** DIS" the text before the marker is "SRC>DEST:", which holds ">", so it is
    // false; for "*** DISCONNECTED" the marker is found at 1 and the "*" before it passes.
    return line.substr(0, at).find('>') == std::string_view::npos;
}

void open_tnc_link(Node& node) {
    // The speed is configured as text; parse_number converts it and the result is cut to int.
    const int baud = static_cast<int>(parse_number(node.config.tnc_baud));
    node.state.tnc.port = node.platform.ports.open(node.config.tnc_port, baud, kTncBufferBytes);
}

void poll_tnc(Node& node) {
    TncLink& tnc = node.state.tnc;
    if (tnc.port) {
        // A fault the port reports ends the pass before any character is taken.
        if (const FaultCode fault = tnc.port->take_fault(); fault != FaultCode::none)
            throw Fault(fault, "TNC link");
    }
    // One character a pass, so that keys and the station are seen between any two.
    if (const int received = next_tnc_char(tnc); received >= 0)
        receive_char(node, static_cast<char>(received));

    // Checked on every pass, not only at a carriage return, so a disconnect is acted on as soon as
    // "** DIS" is in the line.
    if (holds_tnc_notice(tnc.current_line, "** DIS")) record_disconnect(node);

    if (tnc.last_char == "\r") {
        // A connect is only recognised once its line is complete, and its line is cleared before
        // dispatch_heard_line runs.
        if (holds_tnc_notice(tnc.current_line, "** CON")) {
            record_connect(node);
            tnc.current_line.clear();
        }
        dispatch_heard_line(node);
    }
}

void send_line(Node& node, const std::string& text) {
    tnc_port(node).write(text + kCarriageReturn);
}

void send_key_text(Node& node, const std::string& text) {
    tnc_port(node).write(text);
}

void send_unproto(Node& node, const std::string& text) {
    send_line(node, "K");
    // The two one-second pauses keep the caller about two seconds per packet.
    delay_seconds(node, 1);
    send_line(node, text);
    delay_seconds(node, 1);
    send_line(node, kControlC);
}

void send_disconnect(Node& node) {
    send_line(node, kControlC);
    send_line(node, "D");
}

void send_init_file(Node& node) {
    static const std::string kInitFile = "INIT.TNC";
    // Without INIT.TNC nothing is sent and no fault is raised.
    if (!file_exists(node, kInitFile)) return;
    TextReader reader{node.platform.files.read_all(kInitFile)};
    while (!at_end_of_file(reader)) send_line(node, read_item(reader));
}

void set_tnc_clock(Node& node) {
    const LocalTime now = node.platform.clock.now();
    const std::string date = date_text(now);  // MM-DD-YYYY
    const std::string time = time_text(now);  // HH:MM:SS
    // Example: date "06-15-2026" and time "10:07:30" give "DA 260615100730": year's last two
    // digits, month, day, hour, minute, second.
    send_line(node, "DA " + date.substr(8, 2) + date.substr(0, 2) + date.substr(3, 2) +
                        time.substr(0, 2) + time.substr(3, 2) + time.substr(6, 2));
}

}  // namespace zephyx
