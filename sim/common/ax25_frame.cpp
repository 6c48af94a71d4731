/*
 * Decodes AX.25 frames from the raw AGW monitor into addresses, kind, PID and information, and
 * formats them as text-mode monitor lines. It also checks and parses callsigns and paths typed on
 * the TNC side. decode_ax25 reads addresses with decode_address until one has its extension bit
 * set, then classifies the control byte. parse_path splits the text with path_words and normalizes
 * each call with normal_call, which relies on valid_callsign.
 */
#include "common/ax25_frame.h"

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

constexpr size_t address_size = 7;
constexpr size_t max_addresses = 2 + ax25_max_digipeaters;
constexpr uint8_t text_pid = 0xF0;

bool call_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Reads one 7-byte address; sets `last` from its extension bit. nullopt for characters that no
// callsign holds.
std::optional<Ax25Address> decode_address(std::string_view bytes, bool& last) {
    std::string call;
    bool blank_seen = false;
    for (size_t i = 0; i < 6; ++i) {
        // AX.25 stores each callsign character shifted left one bit, so shifting right recovers
        // the ASCII.
        const char c = static_cast<char>(static_cast<uint8_t>(bytes[i]) >> 1);
        if (c == ' ') {
            blank_seen = true;
        } else if (blank_seen || c <= ' ' || c > '~') {
            return std::nullopt;  // a character after the padding, or one that is not printable
        } else {
            call += c;
        }
    }
    if (call.empty()) return std::nullopt;
    const auto ssid_byte = static_cast<uint8_t>(bytes[6]);
    // The SSID sits in bits 1 to 4, the extension bit in bit 0, and bit 7 marks a repeated
    // digipeater: byte 0x63 gives SSID 1, last address, not repeated.
    const int ssid = (ssid_byte >> 1) & 0x0F;
    if (ssid != 0) call += "-" + std::to_string(ssid);
    last = (ssid_byte & 0x01) != 0;
    return Ax25Address{call, (ssid_byte & 0x80) != 0};
}

// Drops "-0" and checks the form; the text is upper-cased already.
std::optional<std::string> normal_call(const std::string& text) {
    if (!valid_callsign(text)) return std::nullopt;
    // "ABC-0" becomes "ABC".
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "-0") == 0)
        return text.substr(0, text.size() - 2);
    return text;
}

std::vector<std::string> path_words(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!word.empty()) words.push_back(upper_case(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(upper_case(word));
    return words;
}

}  // namespace

std::optional<Ax25Frame> decode_ax25(std::string_view bytes) {
    Ax25Frame frame;
    std::vector<Ax25Address> addresses;
    size_t at = 0;
    bool last = false;
    while (!last) {
        // Stops at 2 + ax25_max_digipeaters addresses, or when fewer than 7 bytes remain, so a
        // frame whose extension bit never comes is rejected.
        if (addresses.size() == max_addresses || bytes.size() - at < address_size)
            return std::nullopt;
        auto address = decode_address(bytes.substr(at, address_size), last);
        if (!address) return std::nullopt;
        addresses.push_back(std::move(*address));
        at += address_size;
    }
    // At least a destination and a source are needed, and a control byte must follow them.
    if (addresses.size() < 2 || at >= bytes.size()) return std::nullopt;
    // Bit 7 of these two addresses is not a repeated flag, so it is cleared.
    frame.destination = {addresses[0].call, false};
    frame.source = {addresses[1].call, false};
    frame.digipeaters.assign(addresses.begin() + 2, addresses.end());

    const auto control = static_cast<uint8_t>(bytes[at]);
    const std::string_view rest = bytes.substr(at + 1);
    // Masking out bit 4, the poll/final bit, lets 0x03 and 0x13 both count as UI frames.
    if ((control & 0xEF) == 0x03) {
        if (rest.empty()) return std::nullopt;  // a UI frame always has its PID
        frame.kind = Ax25Kind::unnumbered_information;
        frame.pid = static_cast<uint8_t>(rest[0]);
        frame.info = std::string(rest.substr(1));
    } else if ((control & 0x01) == 0) {
        // Modulo 8 or modulo 128 cannot be told from the frame itself: the text PID decides.
        for (size_t skip : {size_t{0}, size_t{1}}) {
            if (rest.size() > skip && static_cast<uint8_t>(rest[skip]) == text_pid) {
                frame.kind = Ax25Kind::information;
                frame.pid = text_pid;
                frame.info = std::string(rest.substr(skip + 1));
                break;
            }
        }
    }
    return frame;
}

std::string monitor_line(const Ax25Frame& frame) {
    // starred ends at the last repeated digipeater, or stays at size() when there is none:
    // digipeaters R1 (repeated) and R2 give "SRC>DST,R1*,R2:" followed by the information.
    size_t starred = frame.digipeaters.size();
    for (size_t i = 0; i < frame.digipeaters.size(); ++i) {
        if (frame.digipeaters[i].repeated) starred = i;
    }
    std::string line = frame.source.call + ">" + frame.destination.call;
    for (size_t i = 0; i < frame.digipeaters.size(); ++i) {
        line += "," + frame.digipeaters[i].call;
        if (i == starred) line += "*";
    }
    line += ":";
    line += frame.info;
    return line;
}

bool valid_callsign(std::string_view call) {
    const size_t dash = call.find('-');
    const std::string_view base = call.substr(0, dash);
    if (base.empty() || base.size() > 6) return false;
    for (char c : base) {
        if (!call_character(c)) return false;
    }
    if (dash == std::string_view::npos) return true;
    const std::string_view ssid = call.substr(dash + 1);
    // "ABC-15" passes; "ABC-", "ABC-07", "ABC-16" and "ABC-123" fail.
    if (ssid.empty() || ssid.size() > 2 || (ssid.size() == 2 && ssid[0] == '0')) return false;
    const auto number = parse_whole(ssid);
    return number && ssid[0] != '+' && ssid[0] != '-' && *number >= 0 && *number <= 15;
}

std::optional<Ax25Path> parse_path(std::string_view text) {
    const std::vector<std::string> words = path_words(text);
    if (words.empty()) return std::nullopt;
    Ax25Path path;
    const auto destination = normal_call(words[0]);
    if (!destination) return std::nullopt;
    path.destination = *destination;
    if (words.size() == 1) return path;
    // A second word must be VIA or V, followed by 1 to ax25_max_digipeaters calls: "abc v d1,d2"
    // gives destination ABC through D1 and D2.
    if (words[1] != "VIA" && words[1] != "V") return std::nullopt;
    if (words.size() == 2 || words.size() - 2 > ax25_max_digipeaters) return std::nullopt;
    for (size_t i = 2; i < words.size(); ++i) {
        const auto digipeater = normal_call(words[i]);
        if (!digipeater) return std::nullopt;
        path.via.push_back(*digipeater);
    }
    return path;
}

}  // namespace zephyx::sim
