/*
 * Checks four small helpers of the simulators. escape_visible and unescape_text turn bytes into
 * printable text and back, and parse_whole and parse_decimal accept only whole texts.
 * format_log_line writes one tab-separated log line, and the paced output releases queued bytes
 * one character time apart. Fixed inputs and fixed times keep every result independent of the
 * clock.
 */
#include "common/paced_output.h"
#include "common/text_escape.h"
#include "common/transmit_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace zephyx::sim {
namespace {

using namespace std::chrono_literals;

// --- escapes ---

TEST(SimTextEscape, EscapesAndUnescapesBytes) {
    struct Case {
        std::string bytes;
        std::string visible;
    };
    // Printable ASCII other than the backslash stays, a backslash doubles, and any other byte,
    // NUL, DEL and bytes above 0x7F included, becomes \x and two upper-case hex digits, which
    // unescape_text reads back to the same bytes; the split literal keeps the compiler from
    // reading F as a third hex digit of \xF8.
    const Case cases[] = {
        {"plain text 123", "plain text 123"},
        {"a\\b", "a\\\\b"},
        {std::string("\x03\r\n\t", 4), "\\x03\\x0D\\x0A\\x09"},
        {std::string("\0", 1), "\\x00"},
        {"\xF8"
         "F",
         "\\xF8F"},
        {"\x7F~", "\\x7F~"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visible);
        EXPECT_EQ(escape_visible(c.bytes), c.visible);
        EXPECT_EQ(unescape_text(c.visible), c.bytes);
    }
    // unescape_text also reads \r, \n, \t, \e and lower-case hex, which escape_visible never
    // writes.
    EXPECT_EQ(unescape_text("\\r\\n\\t\\e\\xff"), std::string("\r\n\t\x1B\xFF"));
    // A lone backslash, an unknown letter and \x with fewer than two hex digits after it are
    // refused as a whole.
    for (const char* bad : {"\\", "\\q", "\\x", "\\x1", "\\xG0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(unescape_text(bad).has_value());
    }
}

TEST(SimTextEscape, NumbersAreWholeTexts) {
    EXPECT_EQ(parse_whole("42"), 42);
    EXPECT_EQ(parse_whole("+7"), 7);
    EXPECT_EQ(parse_whole("-3"), -3);
    EXPECT_FALSE(parse_whole("4x").has_value());
    EXPECT_FALSE(parse_whole("").has_value());
    EXPECT_DOUBLE_EQ(parse_decimal("2.5").value_or(0), 2.5);
    EXPECT_DOUBLE_EQ(parse_decimal(".5").value_or(0), 0.5);
    // Exponents, inf, hex, a second point and a comma are refused, while ".5" without a leading
    // digit is accepted.
    for (const char* bad : {"", ".", "1e3", "inf", "0x10", "1.2.3", "2,5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parse_decimal(bad).has_value());
    }
}

// --- log lines ---

TEST(SimTransmitLog, LineHasFourTabbedColumns) {
    const auto when = std::chrono::system_clock::from_time_t(1'700'000'000) + 250ms;
    const std::string line = format_log_line(TncEvent{"CONN", "N0CALL", "T=5\\\x03"}, when);
    // Twelve characters of time, then a tab before each column: CONN is 4, N0CALL is 6 and the
    // escaped text is 9, plus the closing newline.
    ASSERT_EQ(line.size(), 12u + 1 + 4 + 1 + 6 + 1 + 9 + 1);
    // HH:MM:SS.mmm in local time; the milliseconds do not depend on the zone.
    EXPECT_EQ(line.substr(2, 1), ":");
    EXPECT_EQ(line.substr(5, 1), ":");
    EXPECT_EQ(line.substr(8, 4), ".250");
    EXPECT_EQ(line.substr(12), "\tCONN\tN0CALL\tT=5\\\\\\x03\n");
}

// --- pacing ---

TEST(SimPacedOutput, BytesLeaveOneCharacterTimeApart) {
    PacedOutput output;
    // 4,166,666 ns is ten bit times at 2400 baud, 10 / 2400 s = 4,166,666.67 ns, with the fraction
    // dropped.
    output.char_time = character_time(2400);
    EXPECT_EQ(output.char_time, std::chrono::nanoseconds(4'166'666));
    const SteadyTime start = SteadyTime{} + 1s;
    paced_enqueue(output, "abcdef", start);
    struct Case {
        std::chrono::nanoseconds after;
        size_t due;
    };
    // The first byte is due at once and each next one a char_time later: 20 ms covers 4.8
    // character times, so five bytes; one second covers all six.
    const Case cases[] = {{0ns, 1}, {4'166'665ns, 1}, {4'166'666ns, 2}, {20ms, 5}, {1s, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.count());
        EXPECT_EQ(bytes_due(output, start + c.after), c.due);
    }
    // Before the first byte's time nothing is due.
    EXPECT_EQ(bytes_due(output, start - 1ns), 0u);
    EXPECT_EQ(paced_next_due(output), start);
    // After paced_drop no next due time remains.
    paced_drop(output);
    EXPECT_FALSE(paced_next_due(output).has_value());
    // An idle line earns no credit: bytes queued later start when they are queued.
    paced_enqueue(output, "xy", start + 10s);
    // Queued ten seconds later, only the first of the two bytes is due at that moment.
    EXPECT_EQ(bytes_due(output, start + 10s), 1u);
}

}  // namespace
}  // namespace zephyx::sim
