#include "console/line_prompt.h"

#include "console/key_input.h"
#include "console/output.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/number_text.h"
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

// Reads one typed line; Enter ends it. The full screen shows it as it is
// typed. The line terminal in its own line mode has shown and edited it
// already; one that does not (input from a file) gets the line at Enter.
std::string read_typed_line(Node& node) {
    const bool full_screen = node.full_screen;
    const bool terminal_echoes = !full_screen && node.platform.terminal.echoes_typing();
    std::string line;
    for (;;) {
        const std::string key = read_key(node);
        if (key.empty()) {
            end_on_signal(node);
            // Nobody is left to type: asking again would wait for ever.
            if (node.platform.keyboard.input_ended())
                throw Fault(FaultCode::input_past_end, "the keyboard's input has ended");
            node.platform.waiter.wait(kKeyWait);
        } else if (key == kEnterKey) {
            if (full_screen || !terminal_echoes) print_line(node, full_screen ? "" : line);
            return line;
        } else if (key == kBackspaceKey) {
            if (line.empty()) continue;
            line.pop_back();
            if (full_screen) print_text(node, "\x1d \x1d");  // one column back, blanked
        } else if (printable(key) && line.size() < kLongestLine) {
            line += key;
            if (full_screen) print_text(node, key);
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
