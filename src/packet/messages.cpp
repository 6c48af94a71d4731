#include "packet/messages.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "console/dialogs.h"
#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "packet/tnc_link.h"

namespace zephyx {

namespace {

// Keys of the composer's one-key questions.
constexpr std::string_view kKindKeys = "BM";
constexpr std::string_view kNumberKeys = "123456789";
constexpr std::string_view kTransmitKeys = "(YN)";

constexpr std::size_t kCallsignWidth = 9;  // addressee field of a packet
constexpr int kAddresseeLength = 9;
constexpr int kTextLength = 58;
constexpr std::size_t kLongestId = 5;  // characters of a message ID
constexpr double kRepeatSeconds = 180;
const std::string kMessageFile = "MSG.ZPX";
constexpr std::string_view kPrompt = "cmd:";

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// The next number of a kind: 1 to 9, and 1 after 9.
void take_next_number(std::int16_t& counter) {
    counter = counter >= 9 ? 1 : static_cast<std::int16_t>(counter + 1);
}

// A number proposed but not sent is proposed again next time.
void give_back_number(std::int16_t& counter) {
    if (counter > 0) --counter;
}

// The composer's questions; returns with nothing sent at any refusal.
void compose(Node& node) {
    StationState& s = node.state;
    Screen& screen = node.screen;
    if (s.last_sender.empty()) s.last_sender = s.last_addressee;

    print_at(node, 5, 10, "<M>essage or <B>ulletin? ");
    const FieldAnswer kind = answer_field(node, kKindKeys, 1);
    if (kind.text.empty() || field_cancelled(kind)) return;
    print_at(node, 5, 10, std::string(27, ' '));
    const bool message = kind.text == "M";
    std::int16_t& counter = message ? s.message_number : s.bulletin_number;

    std::string addressee;
    if (message) {
        print_at(node, 5, 10, "To:             " + s.last_sender);
        screen.locate(5, 14);
        const FieldAnswer typed = answer_field(node, kMessageKeys, kAddresseeLength);
        if (field_cancelled(typed)) return;
        addressee = s.last_sender;
        if (!typed.text.empty()) {
            addressee = typed.text;
            s.last_addressee = typed.text;
            s.message_number = 0;
        }
        take_next_number(counter);
        print_at(node, 6, 30, format_print(counter));
        print_at(node, 6, 10, "Enter Message # (1-9)");
    } else {
        take_next_number(counter);
        print_at(node, 5, 31, format_print(counter));
        print_at(node, 5, 10, "Enter Bulletin # (1-9)");
    }
    const FieldAnswer digit = answer_field(node, kNumberKeys, 1);
    if (field_cancelled(digit)) return give_back_number(counter);
    const std::string number =
        digit.text.empty() ? remove_char(format_plain(counter), " ") : digit.text;
    const std::string prefix =
        message ? padded(addressee, kCallsignWidth) + ":" : "BLN" + number + "     :";

    print_at(node, 7, 10, message ? "Enter Message text: " : "Enter Bulletin text: ");
    print_at(node, 9, 10, std::string(60, '.'));
    screen.locate(9, 10);
    const FieldAnswer text = answer_field(node, kMessageKeys, kTextLength);
    if (text.text.empty() || field_cancelled(text)) return give_back_number(counter);

    const std::string packet = ":" + prefix + text.text + "{" + number;
    print_at(node, 9, 5, padded(packet, 70));
    print_at(node, 10, 10, "OK to Xmit?  (Y/N)");
    if (answer_field(node, kTransmitKeys, 1).text != "Y") return give_back_number(counter);
    send_unproto(node, packet);
}

// The received line from its source callsign on: a leading line feed and the
// TNC's prompts before it dropped.
std::string_view packet_of(std::string_view line) {
    if (!line.empty() && line.front() == '\n') line.remove_prefix(1);
    // Compared in place, a fixed length: every packet heard asks this.
    auto at_prompt = [](std::string_view text) {
        return text.size() >= kPrompt.size() &&
               std::equal(kPrompt.begin(), kPrompt.end(), text.begin());
    };
    while (at_prompt(line)) line.remove_prefix(kPrompt.size());
    return line;
}

// A callsign that can stand in a packet: letters A-Z, digits and "-", at most
// 9 characters. Anything else (a control byte 3 would put the TNC into
// command mode) is not answered.
bool plain_callsign(std::string_view call) {
    if (call.empty() || call.size() > kCallsignWidth) return false;
    for (char c : call)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// The ID of a message: the 1-5 letters or digits after the line's last "{",
// up to a "}" or the end of the line; empty when there is none.
std::string message_id(std::string_view packet) {
    const std::size_t mark = packet.rfind('{');
    if (mark == std::string_view::npos) return "";
    std::string_view id = packet.substr(mark + 1);
    id = id.substr(0, id.find('}'));
    while (!id.empty() && (id.back() == '\r' || id.back() == '\n')) id.remove_suffix(1);
    if (id.empty() || id.size() > kLongestId) return "";
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c))) return "";
    return std::string(id);
}

}  // namespace

void compose_message(Node& node) {
    node.screen.set_colour(0, 7);
    try {
        compose(node);
    } catch (...) {
        node.screen.set_colour(7, 1);
        throw;
    }
    node.screen.set_colour(7, 1);
}

// MSG.ZPX holds two file lines per item:
//   ConnectLog entry 1, date and time, each starting a 14-column print zone
//   the line as received, its carriage return included
void store_message(Node& node, const std::string& line) {
    const LocalTime now = node.platform.clock.now();
    std::string item = remove_char(node.state.connect_log.entries[0], "\r");
    next_print_zone(item);
    item += date_text(now);
    next_print_zone(item);
    item += time_text(now) + "\r\n" + line + "\r\n";
    node.platform.files.append(kMessageFile, item);
    node.state.message_waiting = 1;
    redraw_status_lines(node, true);
}

std::string line_sender(const std::string& line) {
    const std::string_view packet = packet_of(line);
    const std::size_t arrow = packet.find('>');
    if (arrow == std::string_view::npos || arrow == 0) return "";
    return std::string(packet.substr(0, arrow));
}

bool is_own_packet(const Node& node, const std::string& line) {
    // Compared in place, capitals for small letters: every packet heard asks this.
    std::string_view own = node.config.callsign;
    own = own.substr(0, own.find_last_not_of(' ') + 1);
    const std::string_view packet = packet_of(line);
    // The packet's first ">" must stand right after the callsign: the callsign
    // holds none, and the packet has one just past it.
    if (own.empty() || packet.size() <= own.size() || packet[own.size()] != '>') return false;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < own.size(); ++i)
        if (own[i] == '>' || upper(own[i]) != upper(packet[i])) return false;
    return true;
}

void acknowledge_message(Node& node, const std::string& line) {
    StationState& s = node.state;
    const std::string sender = line_sender(line);
    if (sender.empty() || is_own_packet(node, line)) return;
    const bool plain = plain_callsign(sender);
    if (plain) s.last_sender = sender;
    if (sender.size() < 3) return;

    // A repeat is the same sender with the same text, within 3 minutes of
    // elapsed time (a digipeater's copy, or the sender's retry).
    const std::string_view packet = packet_of(line);
    const std::size_t colon = packet.find(':');
    const std::string key =
        sender + std::string(colon == std::string_view::npos ? "" : packet.substr(colon + 1));
    const double now = node.platform.clock.steady_seconds();
    if (key == s.ack_key && now < s.ack_time + kRepeatSeconds) return;
    s.ack_key = key;
    s.ack_time = now;
    if (packet.find(":ack") != std::string_view::npos) return;

    // Kept first, so a TNC that fails to send loses no message.
    store_message(node, line);
    const std::string id = message_id(packet);
    // While a station is connected the TNC would hand the ack to that user.
    if (id.empty() || !plain || s.connected != 0) return;
    send_unproto(node, ":" + padded(sender, kCallsignWidth) + ":ack" + id);
}

}  // namespace zephyx
