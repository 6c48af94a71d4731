/*
 * Text helpers for the simulator: a byte escape that keeps any line printable, its inverse for
 * script texts, strict number parsers, ASCII upper-casing and blank trimming. escape_visible
 * writes only plain printable characters, "\\" and "\xHH", and unescape_text reads all three. So
 * unescaping an escaped text gives the original bytes back.
 */
#include "common/text_escape.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

namespace zephyx::sim {

namespace {

// Returns -1 for a non-hex character, which the caller treats as an invalid escape.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string escape_visible(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte >= 0x20 && byte <= 0x7E) {
            out += c;
        } else {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

std::optional<std::string> unescape_text(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // A backslash as the last character escapes nothing.
        if (i + 1 >= text.size()) return std::nullopt;
        const char code = text[++i];
        switch (code) {
            case 'r':
                out += '\r';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'e':
                out += '\x1B';
                break;
            case '\\':
                out += '\\';
                break;
            case 'x': {
                // Here i is at the 'x', and both digits must lie inside the text, so "\x4" at the
                // end fails. Adding 2 skips the digits, and the loop's ++i moves past them.
                if (i + 2 >= text.size()) return std::nullopt;
                const int high = hex_value(text[i + 1]);
                const int low = hex_value(text[i + 2]);
                if (high < 0 || low < 0) return std::nullopt;
                // Either case is accepted: "\x1b" and "\x1B" both give 27.
                out += static_cast<char>(high * 16 + low);
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return out;
}

std::optional<long> parse_whole(std::string_view text) {
    // from_chars rejects a leading '+', so it is dropped here. A '-' is left for from_chars.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed. "12a", "" and values too large for long (out of range) all
    // give nullopt.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> parse_decimal(std::string_view text) {
    // Only digits, one point and a leading sign: strtod would also take "inf", hex and exponents.
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digit_seen = false;
    bool point_seen = false;
    for (size_t k = i; k < text.size(); ++k) {
        if (std::isdigit(static_cast<unsigned char>(text[k]))) {
            digit_seen = true;
        } else if (text[k] == '.' && !point_seen) {
            point_seen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit_seen) return std::nullopt;
    // The scan above has already limited the text, so strtod reads all of it. The std::string copy
    // supplies the terminating null.
    return std::strtod(std::string(text).c_str(), nullptr);
}

std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace zephyx::sim
