/*
 * Tests answer_wx_query, which answers a heard "?WX?" query with one beacon after a random pause,
 * and toggle_wxnode, which switches the WxNode off and on when a line holds the control code.
 * QueryTest hands lines to the query code through s.tnc.current_line and reads back what reached
 * the fake TNC and how far the fake clock moved.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "beacon/weather_beacon.h"
#include "command_fixture.h"

namespace zephyx {
namespace {

// Starts with nobody connected, since a connected station keeps queries unanswered.
struct QueryTest : CommandFixture {
    QueryTest() {
        s.connected = 0;
        node.config.latitude = "3150.50N";
        node.config.longitude = "10225.30W";
        s.extremes.gust_direction = "225";
        s.beacon_text = "Test";
        // Set to nonzero values so the tests can see the answer reset them to 0 and "".
        s.beacon_tick_count = 3;
        s.pending_key = "x";
    }
    // Unlike CommandFixture::serve, only stores the line; answer_wx_query reads it from the state.
    void hear(const std::string& line) {
        s.tnc.current_line = line;
        answer_wx_query(node);
    }
};

TEST_F(QueryTest, AnswersWithOneBeaconAfterTheRandomPause) {
    struct Case {
        float random;
        double pause_seconds;
    };
    // Each case rewinds the fake random source so its one value is the one drawn.
    const Case cases[] = {{0.0f, 1}, {0.5f, 8}, {0.9999f, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pause_seconds);
        t.tnc().written.clear();
        s.query_answered = 0;
        t.fake.random.values = {c.random};
        t.fake.random.position = 0;
        std::string sent_when_waiting;
        bool first_wait = true;
        // Records what had been sent at the first wait, to prove nothing went out before the
        // pause.
        t.fake.waiter.on_wait = [&] {
            if (first_wait) sent_when_waiting = sent();
            first_wait = false;
        };
        const double start = t.fake.clock.steady_seconds();
        const std::string beacon = compose_beacon(node);

        // For 8 seconds: 8 × 18 = 144 ticks, 144 / 18.2 ≈ 7.91 s, plus 2 s of beacon waits, about
        // 9.91 s.
        hear("W1AW>APRS,WIDE2-1:?WX?\r");

        // The pause (18 ticks a second), then the beacon's own two one-second waits.
        EXPECT_NEAR(t.fake.clock.steady_seconds() - start, c.pause_seconds * 18 / 18.2 + 2, 0.1);
        // Nothing goes out before the pause; the K, the beacon and Ctrl-C are written only after
        // it.
        EXPECT_EQ(sent_when_waiting, "");
        EXPECT_EQ(sent(), as_sent({"K", beacon, "\x03"}));
        EXPECT_EQ(s.beacon_tick_count, 0);
        EXPECT_EQ(s.pending_key, "");
        EXPECT_NE(s.query_answered, 0);
    }
}

// After one answer, a second query gives no more bytes until query_answered is cleared.
TEST_F(QueryTest, AnswersOncePerUpdatePeriod) {
    hear("W1AW>APRS:?WX?\r");
    const std::string first = sent();
    ASSERT_NE(first, "");
    hear("K1ABC>APRS:?wx?\r");
    EXPECT_EQ(sent(), first);
    // Clearing the flag stands for the periodic update that allows a new answer.
    s.query_answered = 0;  // the next five-minute update
    hear("K1ABC>APRS:?wx?\r");
    EXPECT_GT(sent().size(), first.size());
}

// Each case must send nothing, leave the tick count at 3, and not advance the clock, so no pause
// is spent.
TEST_F(QueryTest, StaysSilentWhenSwitchedOffOrBusy) {
    struct Case {
        const char* name;
        std::function<void(StationState&)> setup;
        std::string line;
    };
    const Case cases[] = {
        {"no query", [](StationState&) {}, "W1AW>APRS:?WX\r"},
        {"WxNode off", [](StationState& st) { st.wxnode_off = -1; }, "W1AW>APRS:?WX?\r"},
        {"queries off", [](StationState& st) { st.wx_query_off = 1; }, "W1AW>APRS:?WX?\r"},
        {"already answered", [](StationState& st) { st.query_answered = -1; }, "W1AW>APRS:?WX?\r"},
        {"a station connected", [](StationState& st) { st.connected = 1; }, "W1AW>APRS:?WX?\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every switch is reset first, so each case tests its one condition alone.
        s.wxnode_off = 0;
        s.wx_query_off = 0;
        s.query_answered = 0;
        s.connected = 0;
        c.setup(s);
        const double start = t.fake.clock.steady_seconds();
        hear(c.line);
        EXPECT_EQ(sent(), "");
        EXPECT_EQ(s.beacon_tick_count, 3);
        EXPECT_EQ(t.fake.clock.steady_seconds(), start);
    }
}

// The control code must match exactly, including case, and the line must end with "\r"; the code
// may sit anywhere before it.
TEST_F(CommandFixture, ControlCodeTogglesTheWxNode) {
    struct Case {
        const char* name;
        std::string line;
        bool toggles;
    };
    const Case cases[] = {
        {"anywhere in the line", "W1AW>APRS:xK815Qy\r", true},
        {"case matters", "W1AW>APRS:k815q\r", false},
        {"no carriage return at the end", "W1AW>APRS:K815Q", false},
        {"another code", "W1AW>APRS:K815\r", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.tnc().written.clear();
        s.wxnode_off = 0;
        s.tnc.current_line = c.line;
        toggle_wxnode(node);
        EXPECT_EQ(s.wxnode_off != 0, c.toggles);
        EXPECT_EQ(sent(), c.toggles ? as_sent({"WxNode OFF"}) : "");
    }
    // A second toggle brings wxnode_off back from -1 to 0 and replies "WxNode ON".
    s.tnc.current_line = "K815Q\r";
    toggle_wxnode(node);
    EXPECT_EQ(s.wxnode_off, -1);
    toggle_wxnode(node);
    EXPECT_EQ(s.wxnode_off, 0);
    EXPECT_EQ(sent(), as_sent({"WxNode OFF", "WxNode ON"}));
}

// With an empty control code, nothing ever toggles, whatever the line holds.
TEST_F(CommandFixture, EmptyControlCodeNeverToggles) {
    node.config.control_code = "";
    s.tnc.current_line = "anything\r";
    toggle_wxnode(node);
    EXPECT_EQ(s.wxnode_off, 0);
    EXPECT_EQ(sent(), "");
}

}  // namespace
}  // namespace zephyx
