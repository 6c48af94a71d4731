#include "console/line_prompt.h"

#include <cctype>
#include <string_view>

#include "console/key_input.h"
#include "console/output.h"
#include "core/formats.h"
#include "core/node.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr std::size_t kLongestLine = 255;  // characters a typed line may hold
constexpr double kKeyWait = 60;            // seconds; a key wakes the wait at once
const std::string kRefusal = "Redo from start";

bool printable(const std::string& key) {
    if (key.size() != 1) return false;
    const auto c = static_cast<unsigned char>(key[0]);
    return c >= 32 && c != 127;
}

// Reads one typed line, shown as it is typed; Enter ends it and the line.
std::string read_typed_line(Node& node) {
    std::string line;
    for (;;) {
        const std::string key = read_key(node);
        if (key.empty()) {
            node.platform.waiter.wait(kKeyWait);
        } else if (key == kEnterKey) {
            print_line(node, "");
            return line;
        } else if (key == kBackspaceKey) {
            if (line.empty()) continue;
            line.pop_back();
            print_text(node, "\x1d \x1d");  // one column back, blanked
        } else if (printable(key) && line.size() < kLongestLine) {
            line += key;
            print_text(node, key);
        }
    }
}

// The line's one item, or nothing when it holds more than one.
bool one_item(const std::string& line, std::string& item) {
    TextReader reader{line};
    if (at_end_of_file(reader)) {
        item.clear();
        return true;
    }
    item = read_item(reader);
    // An item ended by a comma is followed by another, empty or not.
    return !(reader.pos > 0 && reader.data[reader.pos - 1] == ',');
}

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// True when the whole text is one number: "&H" and hex digits, or a sign,
// digits with at most one point, and an exponent ("E" or "D", sign, digits).
bool is_number_text(std::string_view text) {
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
    if (!digits) return false;
    if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == text.size()) return false;
        while (i < text.size() && is_digit(text[i])) ++i;
    }
    return i == text.size();
}

}  // namespace

std::string line_prompt(Node& node, const std::string& prompt) {
    for (;;) {
        print_text(node, prompt + "? ");
        std::string item;
        if (one_item(read_typed_line(node), item)) return item;
        print_line(node, kRefusal);
    }
}

double number_prompt(Node& node, const std::string& prompt) {
    for (;;) {
        const std::string answer = line_prompt(node, prompt);
        if (answer.empty()) return 0;
        if (is_number_text(answer)) {
            try {
                return parse_number(answer);
            } catch (const Fault&) {
                // Too large for single precision: asked again like any other refusal.
            }
        }
        print_line(node, kRefusal);
    }
}

}  // namespace zephyx
