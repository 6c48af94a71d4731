#include "console/key_input.h"

#include <algorithm>

#include "core/node.h"
#include "core/schedule.h"

namespace zephyx {

namespace {

// A due time that has just passed must not make the wait spin.
constexpr double kShortestWait = 0.05;  // seconds

// Scan codes of the function keys.
constexpr int kF1 = 59;
constexpr int kF10 = 68;
constexpr int kF11 = 133;
constexpr int kF12 = 134;

// The macro slot of a function key (0-9 F1-F10, 10 F11, 11 F12), -1 for any other key.
int function_key_slot(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return -1;
    const int scan = static_cast<unsigned char>(key[1]);
    if (scan >= kF1 && scan <= kF10) return scan - kF1;
    if (scan == kF11) return 10;
    if (scan == kF12) return 11;
    return -1;
}

}  // namespace

std::string read_key(Node& node) {
    FunctionKeyMacros& macros = node.state.function_keys;
    if (macros.typing.empty()) {
        std::string key = node.platform.keyboard.read_key();
        const int slot = function_key_slot(key);
        if (slot < 0 || macros.slots[static_cast<std::size_t>(slot)].empty()) return key;
        macros.typing = macros.slots[static_cast<std::size_t>(slot)];
    }
    // A key's text arrives as if typed: one character per read.
    std::string key(1, macros.typing.front());
    macros.typing.erase(0, 1);
    return key;
}

void wait_for_input(Node& node) {
    node.platform.waiter.wait(std::max(idle_wait_seconds(node), kShortestWait));
}

}  // namespace zephyx
