#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace zephyx {

// The function keys' texts from FKEYS.ZPX and the text of a pressed key that
// is still being typed.
struct FunctionKeyMacros {
    static constexpr std::size_t longest_text = 15;  // characters a slot holds
    std::array<std::string, 12> slots;  // F1-F10, F11, F12; an empty slot types nothing
    std::string typing;                 // what is left of the pressed key's text
};

}  // namespace zephyx
