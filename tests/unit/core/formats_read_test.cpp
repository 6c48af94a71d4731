#include "core/formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fault_of.h"

namespace zephyx {
namespace {

// --- read_item ---

// Reads text items until the end of the file.
std::vector<std::string> all_text_items(const std::string& data) {
    TextReader reader{data};
    std::vector<std::string> items;
    while (!at_end_of_file(reader)) items.push_back(read_item(reader));
    return items;
}

TEST(ReadItem, TextItems) {
    struct Case {
        std::string data;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The documented examples.
        {"TNC=COM1\r\n", {"TNC=COM1"}},
        {"a, b\r\n", {"a", "b"}},
        {"MYCALL,HILL, WEST SIDE\r\n", {"MYCALL", "HILL", "WEST SIDE"}},
        {"\"MYCALL,HILL\", WEST SIDE\r\n", {"MYCALL,HILL", "WEST SIDE"}},
        // Blanks and tabs before an item go, and blanks after an unquoted one.
        {"  lead  ,\ttab\t\r\n", {"lead", "tab"}},
        {"\"  kept  \"\r\n", {"  kept  "}},
        // Empty items and empty lines.
        {"a,,b\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\"\",x\r\n", {"", "x"}},
        // Anything after a closing quote up to the separator is dropped.
        {"\"abc\"junk,next\r\n", {"abc", "next"}},
        // A quoted item runs to its closing quote, across line ends.
        {"\"one\r\ntwo\"\r\n", {"one\r\ntwo"}},
        {"\"unclosed", {"unclosed"}},
        {"\"say \"\"hi\"\"\"\r\n", {"say \"hi\""}},
        // Line ends: CR LF, a lone CR, a lone LF, none at the end.
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        // Byte 26 ends the file.
        {"a\r\n\x1A"
         "b,c\r\n",
         {"a"}},
        {"a,b\x1A,c", {"a", "b"}},
        {"1,CQ CQ CQ\r\n", {"1", "CQ CQ CQ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        EXPECT_EQ(all_text_items(c.data), c.expected);
    }
}

TEST(ReadItem, NumericItems) {
    struct Case {
        std::string data;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // The print form of YTD.DAT: a leading and a trailing blank on each line.
        {" 12 \r\n 3.5 \r\n", {12, 3.5}},
        {"1,2,3\r\n", {1, 2, 3}},
        {"-1,.5,1E3\r\n", {-1, 0.5, 1000}},
        // Blank lines before a number are skipped.
        {"\r\n\r\n 7\r\n", {7}},
        // A blank ends a number.
        {"1 2\r\n", {1, 2}},
        {"4 ,5\r\n", {4, 5}},
        // The text of the item is converted as far as it is a number.
        {"12abc,5\r\n", {12, 5}},
        {"&HFF38\r\n", {-200}},
        {"x,3\r\n", {0, 3}},
        // An empty item is 0.
        {",5\r\n", {0, 5}},
        {"9\x1A"
         "8\r\n",
         {9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TextReader reader{c.data};
        std::vector<double> numbers;
        while (!at_end_of_file(reader)) {
            double number = -99;
            read_item(reader, number);
            numbers.push_back(number);
        }
        EXPECT_EQ(numbers, c.expected);
    }
}

TEST(ReadItem, MixedRecordsAndFieldTypes) {
    TextReader reader{"1,CQ CQ CQ\r\n2,\"QRZ, QRZ\"\r\n 2.5 , 40000 ,1.55,&H12345\r\n"};
    int16_t key = 0;
    std::string text;
    read_item(reader, key);
    read_item(reader, text);
    EXPECT_EQ(key, 1);
    EXPECT_EQ(text, "CQ CQ CQ");
    read_item(reader, key);
    read_item(reader, text);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(text, "QRZ, QRZ");

    // A 16-bit field rounds halves to even and refuses what does not fit.
    read_item(reader, key);
    EXPECT_EQ(key, 2);
    EXPECT_EQ(fault_of([&] { read_item(reader, key); }), 6);
    float single = 0;
    read_item(reader, single);
    EXPECT_EQ(single, 1.55f);
    int32_t wide = 0;
    read_item(reader, wide);
    EXPECT_EQ(wide, 74565);
    EXPECT_TRUE(at_end_of_file(reader));
}

TEST(ReadItem, PastTheEndRaisesFault62) {
    struct Case {
        std::string data;
        std::size_t pos;
    };
    const Case cases[] = {{"", 0},
                          {"a,b\r\n", 5},
                          {"\x1A"
                           "more",
                           0},
                          {"a\r\n\x1A", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TextReader reader{c.data, c.pos};
        EXPECT_TRUE(at_end_of_file(reader));
        double number = 0;
        std::string text;
        EXPECT_EQ(fault_of([&] { read_item(reader); }), 62);
        EXPECT_EQ(fault_of([&] { read_item(reader, number); }), 62);
        EXPECT_EQ(fault_of([&] { read_item(reader, text); }), 62);
        EXPECT_EQ(fault_of([&] { read_line(reader); }), 62);
    }
}

// --- read_line ---

TEST(ReadLine, WholeLinesUntrimmed) {
    struct Case {
        std::string data;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"abc\r\n  def  \r\n\r\nlast", {"abc", "  def  ", "", "last"}},
        {"a, \"b\",c\r\n", {"a, \"b\",c"}},
        // One LF after a CR belongs to it; a second CR is an empty line.
        {"a\r\r\nb\r\n", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"x\x1Ay\r\n", {"x"}},
        {"\t tab \x07\r\n", {"\t tab \x07"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        TextReader reader{c.data};
        std::vector<std::string> lines;
        while (!at_end_of_file(reader)) lines.push_back(read_line(reader));
        EXPECT_EQ(lines, c.expected);
    }
}

// --- parse_number ---

TEST(ParseNumber, Hexadecimal) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"&HFF38", -200},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&Hff38", -200},
        {"&hFF", 255},
        {"  &HFF", 255},
        {"&H0", 0},
        {"&HA", 10},
        // Five to eight digits make a 32-bit value.
        {"&H0FFFF", 65535},
        {"&H12345", 74565},
        {"&H12345678", 305419896},
        {"&HFFFFFFFF", -1},
        {"&H80000000", -2147483648.0},
        {"&H000000001", 1},
        // Reading stops at the first character that is not a hex digit.
        {"&H1G", 1},
        {"&H----", 0},
        {"&H", 0},
        {"&Hxyz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_number(c.text), c.expected);
    }
    EXPECT_EQ(fault_of([] { parse_number("&H123456789"); }), 6);
}

TEST(ParseNumber, Decimal) {
    struct Case {
        const char* text;
        double expected;
    };
    const Case cases[] = {
        {"  12abc", 12},
        {"abc", 0},
        {"", 0},
        {"12", 12},
        {"-3.5", -3.5},
        {"+7", 7},
        {".5", 0.5},
        {"-.25", -0.25},
        {"5.", 5},
        {"1013.2", 1013.2},
        {"1.5E3", 1500},
        {"1.5D3", 1500},
        {"1.5e3", 1500},
        {"2.5E-1", 0.25},
        {"25D+1", 250},
        // An exponent letter without digits is not part of the number.
        {"1E", 1},
        {"1E+", 1},
        {"1ex", 1},
        {"1e2x", 100},
        // Reading stops at the first character that does not fit.
        {"1 2", 1},
        {"5.6.7", 5.6},
        {"50b", 50},
        {"h50b", 0},
        {"--5", 0},
        {"-", 0},
        {".", 0},
        {"+.e5", 0},
        {"\t9", 9},
        {"1e-400", 0},
        {"0.0000001", 1e-7},
        {"3.4E38", 3.4e38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_number(c.text), c.expected);
    }
    // Minus zero reads as plain zero.
    EXPECT_FALSE(std::signbit(parse_number("-0")));
    EXPECT_FALSE(std::signbit(parse_number("-0.000")));
    // Stored as single precision, a read value is the one written.
    EXPECT_EQ(static_cast<float>(parse_number("1.55")), 1.55f);
    EXPECT_EQ(format_plain(parse_number("1013.2")), " 1013.2");
}

TEST(ParseNumber, ValuesBeyondSinglePrecisionOverflow) {
    EXPECT_EQ(fault_of([] { parse_number("1E39"); }), 6);
    EXPECT_EQ(fault_of([] { parse_number("-1D308"); }), 6);
    EXPECT_EQ(fault_of([] { parse_number("1E400"); }), 6);
}

// --- hex_text ---

TEST(HexText, TwosComplementPatterns) {
    EXPECT_EQ(hex_text(int16_t{0}), "0");
    EXPECT_EQ(hex_text(int16_t{10}), "A");
    EXPECT_EQ(hex_text(int16_t{255}), "FF");
    EXPECT_EQ(hex_text(int16_t{-1}), "FFFF");
    EXPECT_EQ(hex_text(int16_t{-200}), "FF38");
    EXPECT_EQ(hex_text(int16_t{32767}), "7FFF");
    EXPECT_EQ(hex_text(int16_t{-32768}), "8000");
    EXPECT_EQ(hex_text(int32_t{0}), "0");
    EXPECT_EQ(hex_text(int32_t{65535}), "FFFF");
    EXPECT_EQ(hex_text(int32_t{-1}), "FFFFFFFF");
    EXPECT_EQ(hex_text(int32_t{305419896}), "12345678");
    // What hex_text writes, parse_number reads back.
    for (const int16_t value : {int16_t{-32768}, int16_t{-200}, int16_t{0}, int16_t{4660}}) {
        EXPECT_EQ(parse_number("&H" + hex_text(value)), value);
    }
}

}  // namespace
}  // namespace zephyx
