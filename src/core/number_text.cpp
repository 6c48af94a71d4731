/*
 * Checks that a whole text is exactly one numeric literal, scanning once from left to right; the
 * scan must stop at the text's end.
 */
#include "core/number_text.h"

#include <cctype>

namespace zephyx {

namespace {

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

bool is_number_text(std::string_view text) {
    // At least one hex digit must follow the prefix. A bare "&H" falls through to the decimal
    // scan, which rejects it.
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        for (char c : text.substr(2))
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        return true;
    }
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i])) {
            digits = true;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point is no number, but ".5" and "5." are.
    if (!digits) return false;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An exponent letter needs digits after it: "1E" and "1E+" are rejected, while "1D+3" is
        // accepted.
        if (i == text.size()) return false;
        while (i < text.size() && is_digit(text[i])) ++i;
    }
    return i == text.size();
}

}  // namespace zephyx
