#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
#include "heard_fixture.h"
#include "tnc_fixture.h"

namespace zephyx {
namespace {

// Complete monitor lines reach the two remote controls through the heard-line dispatch.
struct HeardLineTest : TncFixture {
    HeardLineTest() {
        node.config.control_code = "K815Q";
        node.config.latitude = "4903.50N";
        node.config.longitude = "07201.75W";
    }
};

TEST_F(HeardLineTest, MonitoredQueryIsAnsweredWithOneBeacon) {
    feed("N0XYZ>APRS:?WX?\r");
    const auto lines = sent_lines(link.written);
    ASSERT_EQ(lines.size(), 3u) << link.written;
    EXPECT_EQ(lines[0], "K");
    EXPECT_EQ(lines[1].substr(0, 1), "/");
    EXPECT_NE(lines[1].find("/4903.50N/07201.75W_"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "\x03");
    EXPECT_NE(node.state.query_answered, 0);
    EXPECT_EQ(node.state.tnc.current_line, "");

    // A second query in the same update period goes unanswered.
    link.written.clear();
    feed("K1ABC>APRS:?WX?\r");
    EXPECT_EQ(link.written, "");
}

TEST_F(HeardLineTest, ControlCodeTogglesTheWxNode) {
    feed("N0XYZ>APRS:K815Q\r");
    EXPECT_NE(node.state.wxnode_off, 0);
    EXPECT_EQ(link.written, "WxNode OFF\r");
    link.written.clear();
    feed("N0XYZ>APRS:K815Q again\r");
    EXPECT_EQ(node.state.wxnode_off, 0);
    EXPECT_EQ(link.written, "WxNode ON\r");
    // Other lines leave it alone.
    link.written.clear();
    feed("N0XYZ>APRS:k815q\r");
    EXPECT_EQ(node.state.wxnode_off, 0);
    EXPECT_EQ(link.written, "");
}

// A position report as every form of the line carries it after its ":". The
// position form shows the first "p" as the rain (012), APRS weather the "P" (003).
const std::string kReport = ":/092345z3150.00N/10230.00W_180/005g010t075p012P003\r";

// Steps 4 and 7 decode a position report when the line is APRS traffic (the
// word, or a destination starting "AP") or holds "WX"; a reading passing both
// is booked once. Every other line of APRS weather, and those the steps try
// but do not read, is booked by read_aprs_weather; never one the steps read.
TEST(HeardLineDispatch, DecodesWeatherOfAprsAndWxLinesThenAnyAprsWeather) {
    struct Case {
        const char* name;
        std::string line;
        std::string rain;  // the rain of the one line listed
    };
    const Case cases[] = {
        {"APRS destination", "N0CALL>APRS" + kReport, "012"},
        {"APRS in the path", "N0CALL>BEACON,APRS" + kReport, "012"},
        {"destination of an APRS program", "N0CALL>APU25N,WIDE2-1" + kReport, "012"},
        {"AP only further down the path", "N0CALL>BEACON,APX133" + kReport, "003"},
        {"neither", "N0CALL>BEACON" + kReport, "003"},
        {"WX in the callsign", "N0WX>BEACON" + kReport, "012"},
        {"APRS and WX", "WX6HNX-14>APRS,NR6G-9*" + kReport, "012"},
        {"raw form through the count", "N0CALL>APRS:*7007600000000\r", "000"},
        // The position form cuts the line after "g " and then finds no direction.
        {"tried but not read by the position form",
         "N0CALL>APRS:/092345z3150.00N/10230.00W_.../...g   t075p012P003\r", "003"},
        {"read by the raw form, then not again",
         "N0CALL>BEACON:@092345z/5L!!<*e7_7P[g005t077APRS:*7007600000000\r", "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.feed(c.line);
        int listed = 0;
        for (std::size_t i = 0; i < BeaconLineList::size; ++i)
            listed += !beacon_line(t.node.state.beacon_lines, i).empty();
        EXPECT_EQ(listed, 1);
        EXPECT_EQ(t.list_line(0).substr(47, 3), c.rain) << t.list_line(0);
        EXPECT_EQ(t.node.state.tnc.current_line, "");
        EXPECT_EQ(t.node.state.tnc.last_char, "");
    }
}

TEST(HeardLineDispatch, LineFeedOfACrLfLineEndIsDropped) {
    HeardNode t;
    t.feed("N0CALL>APRS:hello\r\nW1AW>APRS" + kReport + "\nK1ABC>APRS:x\r");
    ASSERT_EQ(t.heard().count, 3);
    EXPECT_EQ(t.heard().entries[1].callsign, "W1AW");
    EXPECT_EQ(t.heard().entries[2].callsign, "K1ABC");
    EXPECT_EQ(t.stations().entries[0].callsign, "W1AW");
}

TEST(HeardLineDispatch, BulletinsOfAprsTrafficAreStored) {
    struct Case {
        const char* name;
        std::string line;
        bool stored;
    };
    const Case cases[] = {
        {"APRS", "N0CALL>APRS::BLN1     :NET TONIGHT{1\r", true},
        {"destination of an APRS program", "N0CALL>APU25N::BLN1     :NET TONIGHT{1\r", true},
        {"WX", "N0WX>BEACON::BLN1     :NET TONIGHT{1\r", true},
        {"other traffic", "N0CALL>BEACON::BLN1     :NET TONIGHT{1\r", false},
        // A digipeater brings our own bulletin back: it is not stored again.
        {"our own, relayed", "MYCALL>APRS,WIDE1-1*::BLN1     :NET TONIGHT{1\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.node.state.connect_log.entries[0] = "W1AW [06/15/26 09:59:00]\r";
        t.feed(c.line);
        EXPECT_EQ(t.node.state.message_waiting, c.stored ? 1 : 0);
        EXPECT_EQ(t.fake.files.contents("MSG.ZPX"),
                  c.stored
                      ? "W1AW [06/15/26 09:59:00]    06-15-2026    10:07:30\r\n" + c.line + "\r\n"
                      : "");
    }
}

// A monitored line holding "//" is no command for the WxNode: its station is
// heard, but its text neither toggles the WxNode nor asks for a beacon.
TEST(HeardLineDispatch, UnservedCommandLineIsHeardWithoutRemoteControls) {
    struct Case {
        const char* name;
        std::string line;
        int heard;
    };
    const Case cases[] = {
        {"control code in a monitored packet", "N0CALL>APRS:K815Q //VER\r", 1},
        {"control code alone", "K815Q //VER\r", 0},
        {"query with a link", "W1AW>APRS:?WX? http://x\r", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.node.config.control_code = "K815Q";
        t.feed(c.line);
        EXPECT_EQ(t.node.state.wxnode_off, 0);
        EXPECT_EQ(t.link.written, "");
        EXPECT_EQ(t.node.state.query_answered, 0);
        EXPECT_EQ(t.heard().count, c.heard);
    }
    // A weather report with a link in its comment is still decoded.
    HeardNode t;
    t.feed("VU3XUS-13>APRS:@142107z1322.00N/10104.90E_000/000g000t084h99 https://x\r");
    EXPECT_EQ(t.stations().count, 1);
}

}  // namespace
}  // namespace zephyx
