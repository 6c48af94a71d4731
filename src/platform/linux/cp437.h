#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zephyx {

// Code page 437, the PC's character set, and Unicode. Every byte has a
// printable glyph (the control codes 1-31 and 127 too, as the PC showed them),
// so no byte of a text can reach a terminal as a control sequence.

// The glyph of a byte (0 is shown as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte showing a character, or -1 when code page 437 has none.
int unicode_to_cp437(char32_t character);
// The text's glyphs in UTF-8.
std::string cp437_to_utf8(std::string_view text);
// Appends one character in UTF-8.
void append_utf8(std::string& out, char32_t character);

}  // namespace zephyx
