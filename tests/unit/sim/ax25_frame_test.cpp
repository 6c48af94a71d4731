/*
 * Tests AX.25 decoding and the parsing of callsigns and paths typed in commands. decode_ax25 turns
 * raw frame bytes into an Ax25Frame with a kind, and monitor_line prints it as
 * source>destination,path:information; bytes it cannot read give no value. valid_callsign and
 * parse_path check command text, and parse_path upper-cases it and drops an SSID of zero.
 */
#include "common/ax25_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

using namespace std::string_literals;

// One address field as the frame carries it: six characters shifted left by one bit and padded
// with blanks, then the SSID byte 0b H 1 1 SSSS E (the two reserved bits set, as sent).
std::string address(const std::string& call, int ssid, bool repeated = false, bool last = false) {
    std::string out;
    for (size_t i = 0; i < 6; ++i) {
        const char c = i < call.size() ? call[i] : ' ';
        out += static_cast<char>(static_cast<unsigned char>(c) << 1);
    }
    // For example address("WIDE2", 2, true) ends in 0x80 | 0x60 | 0x04 = 0xE4, and a padding blank
    // becomes 0x20 << 1 = 0x40.
    out += static_cast<char>((repeated ? 0x80 : 0) | 0x60 | (ssid << 1) | (last ? 1 : 0));
    return out;
}

// --- decoding and the monitor line ---

TEST(SimAx25Frame, MonitorLinesOfFramesHeard) {
    struct Case {
        const char* what;
        std::string bytes;
        Ax25Kind kind;
        std::string line;
    };
    // The first address is the destination and the second the source, so the line prints them the
    // other way round; an SSID of zero is left out and any other shows as -N.
    const Case cases[] = {
        // Taken from Direwolf's raw frames on this machine.
        {"UI frame heard directly",
         "\x82\xA0\xA4\xA6\x40\x40\xE0\xAE\x62\x82\xAE\x40\x40\xE1\x03\xF0"s +
             "_06151020c220s004g005t077",
         Ax25Kind::unnumbered_information, "W1AW>APRS:_06151020c220s004g005t077"},
        {"UI frame with a path not yet relayed",
         "\x82\xA0\xA4\xA6\x40\x40\xE0\xAE\x62\x82\xAE\x40\x40\xE0\xAE\x92\x88\x8A\x62\x40\x62\xAE\x92\x88\x8A\x64\x40\x63\x03\xF0"s +
             "hello",
         Ax25Kind::unnumbered_information, "W1AW>APRS,WIDE1-1,WIDE2-1:hello"},
        {"I frame of a modulo-128 connection",
         "\xAE\x62\x82\xAE\x40\x40\xE0\x9C\x60\x88\x8A\x9A\x9E\x61\x00\x02\xF0"s + "line one\r",
         Ax25Kind::information, "N0DEMO>W1AW:line one\r"},
        {"SABME", "\x9C\x60\x88\x8A\x9A\x9E\xE0\xAE\x62\x82\xAE\x40\x40\x61\x7F"s, Ax25Kind::other,
         "W1AW>N0DEMO:"},
        // Built here.
        {"the last relaying digipeater carries the star",
         address("APRS", 0) + address("N0ABC", 7) + address("RELAY", 0, true) +
             address("WIDE2", 1, true) + address("WIDE2", 1, false, true) + "\x03\xf0" + "text",
         Ax25Kind::unnumbered_information, "N0ABC-7>APRS,RELAY,WIDE2-1*,WIDE2-1:text"},
        {"UI frame with the poll bit",
         address("CQ", 0) + address("K1ABC", 0, false, true) + "\x13\xf0hi",
         Ax25Kind::unnumbered_information, "K1ABC>CQ:hi"},
        {"I frame modulo 8",
         address("K1ABC", 0) + address("W1AW", 15, false, true) + "\x22\xf0" + "abc",
         Ax25Kind::information, "W1AW-15>K1ABC:abc"},
        {"I frame without a text PID",
         address("K1ABC", 0) + address("W1AW", 0, false, true) + "\x22\xcf\x01\x02",
         Ax25Kind::other, "W1AW>K1ABC:"},
        {"information bytes stay bytes",
         address("APRS", 0) + address("W1AW", 0, false, true) + "\x03\xf0" +
             "72\xF8"
             "F\0\x03\r\nend"s,
         Ax25Kind::unnumbered_information,
         "W1AW>APRS:72\xF8"
         "F\0\x03\r\nend"s},
        {"eight digipeaters",
         address("APRS", 0) + address("W1AW", 0) + address("D1", 1, true) + address("D2", 2, true) +
             address("D3", 3) + address("D4", 4) + address("D5", 5) + address("D6", 6) +
             address("D7", 7) + address("D8", 8, false, true) + "\x03\xf0x",
         Ax25Kind::unnumbered_information, "W1AW>APRS,D1-1,D2-2*,D3-3,D4-4,D5-5,D6-6,D7-7,D8-8:x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Ax25Frame> frame = decode_ax25(c.bytes);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->kind, c.kind);
        // monitor_line stars only the last digipeater whose H bit is set, so RELAY, relayed too,
        // stays plain; information bytes such as NUL, CR and LF are kept, and frames of kind other
        // show an empty information part.
        EXPECT_EQ(monitor_line(*frame), c.line);
    }
}

TEST(SimAx25Frame, BytesThatAreNoFrame) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A frame needs at least two addresses, an E bit ending them, at most eight digipeaters, a
    // control field, a PID after a UI control, and calls that are not blank, have only blanks
    // after the padding starts and hold no control characters.
    const Case cases[] = {
        {"empty", ""},
        {"half an address", "\x82\xa0\xa4"s},
        {"one address only", address("APRS", 0, false, true) + "\x03\xf0x"},
        {"no end to the addresses", address("APRS", 0) + address("W1AW", 0) + address("D1", 0)},
        {"nine digipeaters", address("APRS", 0) + address("W1AW", 0) + address("D1", 1) +
                                 address("D2", 2) + address("D3", 3) + address("D4", 4) +
                                 address("D5", 5) + address("D6", 6) + address("D7", 7) +
                                 address("D8", 8) + address("D9", 9, false, true) + "\x03\xf0x"},
        {"no control field", address("APRS", 0) + address("W1AW", 0, false, true)},
        {"UI frame without PID", address("APRS", 0) + address("W1AW", 0, false, true) + "\x03"},
        {"blank call", address("", 0) + address("W1AW", 0, false, true) + "\x03\xf0x"},
        {"character after the padding",
         address("AB CD", 0) + address("W1AW", 0, false, true) + "\x03\xf0x"},
        {"control character in a call",
         address("AB\x01", 0) + address("W1AW", 0, false, true) + "\x03\xf0x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(decode_ax25(c.bytes).has_value());
    }
}

// --- callsigns and paths in commands ---

TEST(SimAx25Frame, Callsigns) {
    // A valid call is up to six uppercase letters or digits with an optional SSID from 0 to 15.
    for (const char* good : {"N0DEMO", "W1AW", "A", "K1ABC-0", "K1ABC-9", "K1ABC-15", "WIDE2-1"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(valid_callsign(good));
    }
    // Lowercase, a seventh character, a leading zero or sign in the SSID, a blank, a trailing star
    // or an empty call part are each refused.
    for (const char* bad : {"", "N0DEMOX", "n0demo", "K1ABC-", "K1ABC-16", "K1ABC-01", "K1ABC--1",
                            "K1ABC-+1", "K1 AB", "-1", "RELAY*"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(valid_callsign(bad));
    }
}

TEST(SimAx25Frame, PathsOfCommands) {
    struct Case {
        const char* text;
        std::optional<Ax25Path> path;
    };
    // Words may be any case and come back upper-cased; VIA or V starts the digipeaters, which
    // commas and blanks separate, at most eight; a trailing -0 is dropped, and a second word
    // without VIA is refused.
    const Case cases[] = {
        {"APRS", Ax25Path{"APRS", {}}},
        {"  cq  ", Ax25Path{"CQ", {}}},
        {"APRS VIA WIDE1-1,WIDE2-1", Ax25Path{"APRS", {"WIDE1-1", "WIDE2-1"}}},
        {"aprs via wide1-1 wide2-1", Ax25Path{"APRS", {"WIDE1-1", "WIDE2-1"}}},
        {"APRS V RELAY, WIDE", Ax25Path{"APRS", {"RELAY", "WIDE"}}},
        {"APZX-0 VIA K1ABC-0", Ax25Path{"APZX", {"K1ABC"}}},
        {"APRS VIA D1,D2,D3,D4,D5,D6,D7,D8",
         Ax25Path{"APRS", {"D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"}}},
        {"", std::nullopt},
        {"APRS VIA", std::nullopt},
        {"APRS WIDE1-1", std::nullopt},
        {"APRS VIA D1,D2,D3,D4,D5,D6,D7,D8,D9", std::nullopt},
        {"APRS VIA WIDE1-16", std::nullopt},
        {"TOOLONGCALL", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Ax25Path> path = parse_path(c.text);
        ASSERT_EQ(path.has_value(), c.path.has_value());
        if (!path) continue;
        EXPECT_EQ(path->destination, c.path->destination);
        EXPECT_EQ(path->via, c.path->via);
    }
}

}  // namespace
}  // namespace zephyx::sim
