/*
 * Tests how parse_options turns a start-up line into StationState fields, and how
 * first_tick_length measures the wait to the next five-minute mark. Each case parses one line into
 * a fresh StationState, so every expectation is the change from the start values that the
 * empty-line test pins down.
 */
#include "core/options.h"

#include <gtest/gtest.h>

#include "core/station_state.h"

namespace zephyx {
namespace {

// Any /ab option sets beacon_on to -1; the interval comes from the next character, and a
// non-digit, or the digit 2, leaves 6 in place.
TEST(ParseOptions, BeaconIntervalFromTheCharacterAfterAb) {
    struct Case {
        const char* line;
        int interval;
    } cases[] = {{"/ab", 6}, {"/AB2", 6}, {"/AB3", 3}, {"/AB9", 9}, {"/ABX", 6}, {"/ab5/nc", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StationState s;
        parse_options(s, c.line);
        EXPECT_EQ(s.beacon_on, -1);
        EXPECT_EQ(s.beacon_interval, c.interval);
    }
}

TEST(ParseOptions, OptionsAnywhereInTheLine) {
    StationState s;
    // Leading blanks, mixed case and options run together without spaces are all accepted, and the
    // true return comes from /QUICK. The drive letter after /b is stored upper-cased with its
    // colon as "B:".
    bool quick = parse_options(s, "   /ab5/nc/b:/QUICK /noclock");
    EXPECT_TRUE(quick);
    EXPECT_EQ(s.serve_unconnected, 1);
    EXPECT_EQ(s.copy_drive, "B:");
    EXPECT_EQ(s.clock_allowed, 0);
    EXPECT_EQ(s.monitor_mode, 0);
    EXPECT_EQ(s.wx_query_off, 0);
}

// /rcv sets both monitor_mode and wx_query_off, while /NOWX sets only wx_query_off.
TEST(ParseOptions, MonitorModeAlsoStopsQueries) {
    StationState rcv;
    parse_options(rcv, "/rcv");
    EXPECT_EQ(rcv.monitor_mode, 1);
    EXPECT_EQ(rcv.wx_query_off, 1);

    StationState nowx;
    parse_options(nowx, "/NOWX");
    EXPECT_EQ(nowx.monitor_mode, 0);
    EXPECT_EQ(nowx.wx_query_off, 1);
}

TEST(ParseOptions, NothingGivenKeepsTheStartValues) {
    StationState s;
    // An empty line returns false and leaves every field checked here at its start value.
    EXPECT_FALSE(parse_options(s, ""));
    EXPECT_EQ(s.beacon_on, 0);
    EXPECT_EQ(s.beacon_interval, 0);
    EXPECT_EQ(s.copy_drive, "A:");
    EXPECT_EQ(s.clock_allowed, 1);
}

// The result runs to the next multiple of five minutes: 10:07:30 waits 150 s for 10:10:00, and
// 23:58:10 waits 110 s for midnight. A time already on a mark waits a full 300 s, never 0.
TEST(FirstTickLength, ReachesTheNextFiveMinuteMark) {
    struct Case {
        const char* time;
        int seconds;
    } cases[] = {{"10:07:30", 150}, {"10:05:00", 300}, {"10:04:59", 1},
                 {"23:58:10", 110}, {"00:00:00", 300}, {"12:59:59", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(first_tick_length(c.time), c.seconds);
    }
}

}  // namespace
}  // namespace zephyx
