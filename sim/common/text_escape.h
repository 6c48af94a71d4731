// Visible escapes for log lines and script texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zephyx::sim {

// Writes printable ASCII as it is, a backslash as "\\" and every other byte as "\xHH" (upper-case
// hex), so that any line of bytes becomes one printable line that a test can decode again.
std::string escape_visible(std::string_view text);

// Turns the escapes "\r", "\n", "\t", "\e" (27), "\\" and "\xHH" into their bytes; nullopt when the
// text holds a backslash that starts none of them.
std::optional<std::string> unescape_text(std::string_view text);

// Parses a whole decimal number (optional sign); nullopt unless the whole text is one.
std::optional<long> parse_whole(std::string_view text);

// Parses a decimal fraction such as "2.5" (no exponent); nullopt unless the whole text is one.
std::optional<double> parse_decimal(std::string_view text);

// Returns the text upper-cased (ASCII letters only).
std::string upper_case(std::string_view text);

// Returns the text without leading and trailing blanks and tabs.
std::string_view trim_blanks(std::string_view text);

}  // namespace zephyx::sim
