#pragma once
#include <string_view>

namespace zephyx {

// True when the whole text is one number as parse_number reads it: "&H" and hex
// digits, or a sign, digits with at most one point, and an exponent ("E" or
// "D", sign, digits). The empty text is no number.
bool is_number_text(std::string_view text);

}  // namespace zephyx
