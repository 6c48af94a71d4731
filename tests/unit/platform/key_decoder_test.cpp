/*
 * Tests the decoder that turns terminal input into DOS-style key texts. Characters go in one at a
 * time through feed_key_char, and library key codes go in through feed_key_code. finish_key_input
 * marks the end of a burst, so a pending Escape or part of a sequence is settled. take_key then
 * hands out the queued keys until it returns an empty string. Extended keys are compared against
 * the texts extended_key builds from a scan code.
 */
#include "platform/linux/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Must come before curses.h to get its wide-character declarations. The header supplies the KEY_
// constants used below.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace zephyx {
namespace {

std::string ext(int scan_code) {
    return extended_key(scan_code);
}

// Feeds one burst of characters and returns the keys it gives.
std::vector<std::string> keys_of(const std::u32string& burst) {
    // A fresh decoder per call, so nothing pending from one case carries into the next.
    KeyDecoder decoder;
    for (char32_t c : burst) feed_key_char(decoder, c);
    // Without this, a trailing Escape, as in the lone Escape case, would stay pending instead of
    // becoming a key.
    finish_key_input(decoder);
    std::vector<std::string> keys;
    // take_key gives an empty string once the queue is empty, so the loop collects every waiting
    // key.
    for (std::string k; !(k = take_key(decoder)).empty();) keys.push_back(k);
    return keys;
}

using Keys = std::vector<std::string>;

TEST(KeyDecoder, PlainKeysAreSingleBytes) {
    struct Case {
        std::u32string input;
        Keys expected;
    };
    const Case cases[] = {
        {U"a", {"a"}},
        {U"Zq1", {"Z", "q", "1"}},
        {U"\r", {"\r"}},      // Enter
        {U"\x03", {"\x03"}},  // Ctrl+C goes to the TNC, not to a signal
        {U"\x7f", {"\x08"}},  // the Backspace key of most terminals
        {U"\x08", {"\x08"}},
        {U"\x1a", {"\x1a"}},    // Ctrl+Z
        {U"\u00e9", {"\x82"}},  // typed in UTF-8, kept in code page 437
        {U"\u00b0", {"\xf8"}},
        {U"\u4e2d", {}},                 // no such character on the PC
        {std::u32string(1, U'\0'), {}},  // byte 0 would start an extended key
    };
    for (const Case& c : cases) {
        // The characters are narrowed only for the trace text. The decoder gets the full input.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.input.begin(), c.input.end())));
        EXPECT_EQ(keys_of(c.input), c.expected);
    }
}

TEST(KeyDecoder, EscapeAndAltKeys) {
    struct Case {
        const char* name;
        std::u32string input;
        Keys expected;
    };
    // Escape before a letter or digit becomes that ALT key whatever the letter's case. Escape
    // before another Escape, a control character, or a bare "[" at the burst's end is delivered as
    // a key of its own, and the next character is decoded separately.
    const Case cases[] = {
        {"lone Escape", U"\x1b", {"\x1b"}},
        {"ALT+Q", U"\x1bq", {ext(16)}},
        {"ALT+Q with shift", U"\x1bQ", {ext(16)}},
        {"ALT+A",
         U"\x1b"
         U"a",
         {ext(30)}},
        {"ALT+B",
         U"\x1b"
         U"b",
         {ext(48)}},
        {"ALT+E",
         U"\x1b"
         U"e",
         {ext(18)}},
        {"ALT+M", U"\x1bm", {ext(50)}},
        {"ALT+Z", U"\x1bz", {ext(44)}},
        {"ALT+X", U"\x1bx", {ext(45)}},
        {"ALT+O alone", U"\x1bO", {ext(24)}},
        {"ALT+O lower case", U"\x1bo", {ext(24)}},
        {"ALT+1 and ALT+0",
         U"\x1b"
         U"1\x1b"
         U"0",
         {ext(120), ext(129)}},
        {"two Escapes", U"\x1b\x1b", {"\x1b", "\x1b"}},
        {"Escape before ALT+T", U"\x1b\x1bt", {"\x1b", ext(20)}},
        {"Escape then Enter", U"\x1b\r", {"\x1b", "\r"}},
        {"ESC [ alone", U"\x1b[", {"\x1b", "["}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys_of(c.input), c.expected);
    }
}

TEST(KeyDecoder, SequencesTheTerminalLibraryLeftUndecoded) {
    struct Case {
        const char* name;
        std::u32string input;
        Keys expected;
    };
    // Modifiers are dropped, so ctrl+up gives plain up, and different terminals' spellings of one
    // key give the same scan code. Keypad keys in application mode become plain characters.
    // Unknown sequences vanish while the characters after them remain. A control character inside
    // a sequence ends it and is kept.
    const Case cases[] = {
        {"up", U"\x1b[A", {ext(72)}},
        {"down, application mode", U"\x1bOB", {ext(80)}},
        {"right", U"\x1b[C", {ext(77)}},
        {"left", U"\x1b[D", {ext(75)}},
        {"ctrl+up", U"\x1b[1;5A", {ext(72)}},
        {"home", U"\x1b[H", {ext(71)}},
        {"home, vt", U"\x1b[1~", {ext(71)}},
        {"home, rxvt", U"\x1b[7~", {ext(71)}},
        {"end", U"\x1bOF", {ext(79)}},
        {"end, vt", U"\x1b[4~", {ext(79)}},
        {"page up", U"\x1b[5~", {ext(73)}},
        {"page down", U"\x1b[6~", {ext(81)}},
        {"delete", U"\x1b[3~", {ext(83)}},
        {"insert", U"\x1b[2~", {ext(82)}},
        {"F1 vt100", U"\x1bOP", {ext(59)}},
        {"F4 vt100", U"\x1bOS", {ext(62)}},
        {"F1 vt220", U"\x1b[11~", {ext(59)}},
        {"F5", U"\x1b[15~", {ext(63)}},
        {"F6", U"\x1b[17~", {ext(64)}},
        {"F10", U"\x1b[21~", {ext(68)}},
        {"F11", U"\x1b[23~", {ext(133)}},
        {"F12", U"\x1b[24~", {ext(134)}},
        {"F1 linux console", U"\x1b[[A", {ext(59)}},
        {"F5 linux console", U"\x1b[[E", {ext(63)}},
        {"shift+tab", U"\x1b[Z", {ext(15)}},
        {"keypad enter", U"\x1bOM", {"\r"}},
        {"keypad 7", U"\x1bOw", {"7"}},
        {"unknown CSI swallowed", U"\x1b[200~abc\x1b[201~", {"a", "b", "c"}},
        {"focus report swallowed", U"\x1b[Ix", {"x"}},
        {"unknown tilde key swallowed", U"\x1b[99~", {}},
        {"unknown SS3 swallowed", U"\x1bOz", {}},
        {"sequence broken by a control", U"\x1b[1\ry", {"\r", "y"}},
        {"keys around a sequence", U"a\x1b[Ab", {"a", ext(72), "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keys_of(c.input), c.expected);
    }
}

TEST(KeyDecoder, SequenceSplitAcrossBurstsIsCompleted) {
    KeyDecoder decoder;
    for (char32_t c : std::u32string(U"\x1b[24")) feed_key_char(decoder, c);
    finish_key_input(decoder);  // parameters seen: the rest is on its way
    // A bare "ESC [" at a burst's end yields Escape and "[", but a sequence that already has
    // parameters stays pending, so nothing is queued yet.
    EXPECT_TRUE(decoder.keys.empty());
    feed_key_char(decoder, U'~');
    finish_key_input(decoder);
    // The final "~" completes the sequence as F12's vt220 form, scan code 134.
    EXPECT_EQ(take_key(decoder), ext(134));
}

TEST(KeyDecoder, LibraryKeyCodes) {
    struct Case {
        int code;
        std::string expected;
    };
    // KEY_A1 and KEY_C3, the keypad corners, share the scan codes of Home and Page Down.
    const Case cases[] = {
        {KEY_UP, ext(72)},       {KEY_DOWN, ext(80)},   {KEY_LEFT, ext(75)},   {KEY_RIGHT, ext(77)},
        {KEY_HOME, ext(71)},     {KEY_END, ext(79)},    {KEY_PPAGE, ext(73)},  {KEY_NPAGE, ext(81)},
        {KEY_DC, ext(83)},       {KEY_IC, ext(82)},     {KEY_F(1), ext(59)},   {KEY_F(10), ext(68)},
        {KEY_F(11), ext(133)},   {KEY_F(12), ext(134)}, {KEY_A1, ext(71)},     {KEY_C3, ext(81)},
        {KEY_BACKSPACE, "\x08"}, {KEY_ENTER, "\r"},     {KEY_SUSPEND, "\x1a"}, {KEY_BTAB, ext(15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KeyDecoder decoder;
        feed_key_code(decoder, c.code);
        EXPECT_EQ(take_key(decoder), c.expected);
        // Each library code yields exactly one key.
        EXPECT_TRUE(decoder.keys.empty());
    }
    KeyDecoder decoder;
    // Mouse events and function keys past F12 yield no key at all.
    feed_key_code(decoder, KEY_MOUSE);
    feed_key_code(decoder, KEY_F(13));
    EXPECT_TRUE(decoder.keys.empty());
}

TEST(KeyDecoder, EscapeBeforeALibraryKeyIsAnEscape) {
    KeyDecoder decoder;
    // An Escape followed by a library key code is not joined with it into an ALT key. The Escape
    // is queued first.
    feed_key_char(decoder, 27);
    feed_key_code(decoder, KEY_UP);
    EXPECT_EQ(take_key(decoder), "\x1b");
    EXPECT_EQ(take_key(decoder), ext(72));
}

TEST(KeyDecoder, AFullBufferDropsFurtherKeys) {
    KeyDecoder decoder;
    // Ten more keys than the queue holds; the queue stops at kMaxWaitingKeys instead of growing.
    for (std::size_t i = 0; i < kMaxWaitingKeys + 10; ++i) feed_key_char(decoder, U'k');
    EXPECT_EQ(decoder.keys.size(), kMaxWaitingKeys);
}

}  // namespace
}  // namespace zephyx
