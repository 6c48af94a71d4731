/*
 * Tests the mapping between code page 437 bytes and Unicode or UTF-8. It checks sampled glyphs,
 * and checks that no byte maps to a terminal control code or repeats another byte's glyph. It also
 * checks that each glyph fills one terminal cell and that unicode_to_cp437 undoes
 * cp437_to_unicode.
 */
#include "platform/linux/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace zephyx {
namespace {

TEST(Cp437, GlyphsOfTheCharactersTheScreenUses) {
    struct Case {
        int byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0, U' '},        {32, U' '},       {65, U'A'},       {126, U'~'},      {219, U'\u2588'},
        {248, U'\u00B0'}, {196, U'\u2500'}, {179, U'\u2502'}, {218, U'\u250C'}, {191, U'\u2510'},
        {192, U'\u2514'}, {217, U'\u2518'}, {201, U'\u2554'}, {205, U'\u2550'}, {186, U'\u2551'},
        {188, U'\u255D'}, {214, U'\u2553'}, {183, U'\u2556'}, {211, U'\u2559'}, {189, U'\u255C'},
        {213, U'\u2552'}, {184, U'\u2555'}, {212, U'\u2558'}, {190, U'\u255B'}, {7, U'\u2022'},
        {13, U'\u266A'},  {27, U'\u2190'},  {127, U'\u2302'}, {128, U'\u00C7'}, {130, U'\u00E9'},
        {225, U'\u00DF'}, {227, U'\u03C0'}, {255, U'\u00A0'},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c.byte)), c.glyph);
    }
}

TEST(Cp437, NoByteReachesTheTerminalAsAControlCode) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(byte));
        EXPECT_GE(glyph, U' ');
        EXPECT_FALSE(glyph >= 0x7F && glyph <= 0x9F);  // DEL and the C1 controls
        if (byte >= 32 && byte < 127) {
            EXPECT_EQ(glyph, static_cast<char32_t>(byte));
        }
        // Byte 0 is left out of the duplicate check because it maps to the space, as byte 32 does.
        if (byte != 0) {
            EXPECT_TRUE(seen.insert(glyph).second) << "glyph used twice";
        }
    }
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    // Multibyte UTF-8 sequences use only bytes of 0x80 and above. So only a one-byte character
    // could put a control byte into the output.
    for (unsigned char c : cp437_to_utf8(all)) EXPECT_FALSE(c < 0x20 || c == 0x7F);
}

TEST(Cp437, EveryGlyphIsOneCellWide) {
    // The returned name is copied because a later setlocale call may overwrite that buffer.
    const char* previous = std::setlocale(LC_CTYPE, nullptr);
    std::string saved = previous ? previous : "C";
    // wcwidth follows the LC_CTYPE locale, so a UTF-8 locale is needed to measure these
    // characters.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(cp437_to_unicode(static_cast<std::uint8_t>(byte)))),
                  1);
    }
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(Cp437, BackFromUnicode) {
    // Starts at 1: byte 0 shares the space with byte 32, and the way back from the space must give
    // 32.
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(byte))), byte);
    }
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), -1);  // the euro sign came later
}

TEST(Cp437, Utf8OfAScreenRow) {
    EXPECT_EQ(cp437_to_utf8(" 59 \xF8"
                            "F"),
              " 59 \u00B0F");
    EXPECT_EQ(cp437_to_utf8("\xDA\xC4\xBF"), "\u250C\u2500\u2510");
    // The explicit length keeps the NUL, which the char-pointer constructor would stop at. Byte 0
    // comes out as a space.
    EXPECT_EQ(cp437_to_utf8(std::string("\0\x01", 2)), " \u263A");
}

}  // namespace
}  // namespace zephyx
