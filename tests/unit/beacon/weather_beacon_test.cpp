/*
 * Checks the beacon line that compose_beacon builds from a node, and the helpers that format each
 * number in it. The fixture loads the example station through set_example_station. Table tests
 * then either compare the formatted numbers directly, or change a copy of the example node and
 * look for the changed piece in the composed line. The last test follows the highs-and-lows text,
 * which compose_beacon writes back into the node's state on each call while high_low_mode is set.
 */
#include "beacon/weather_beacon.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_node.h"

namespace zephyx {
namespace {

struct BeaconTest : ::testing::Test {
    TestNode t;
    Node& node = t.node;

    // SetUp runs before every TEST_F, so each test starts from the same example clock,
    // configuration and readings.
    void SetUp() override { set_example_station(t); }
};

TEST_F(BeaconTest, ComposesTheDocumentedExampleByteForByte) {
    EXPECT_EQ(compose_beacon(node),
              "/151435/3150.50N/10225.30W_225/012g018t085r000p012b.....h..aUII Test");
}

// Fields 10-14: every number text of the beacon.
TEST(BeaconNumberTexts, FollowTheFieldRules) {
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // Speeds are rounded half to even, so 12.5 gives 12 and 13.5 gives 14. A negative temperature
    // keeps its sign inside three characters, so -5 is "-05", and -0.4 rounds to an unsigned zero.
    // The rain values scale the count by 100 over the factor: 3 counts give 30 at factor 10 and 3
    // at factor 100. At factor 10, 100 counts would give 1000, which is held at 999; negative
    // counts give 000.
    const Case cases[] = {
        {"wind 7", beacon_speed_text(7), "007"},
        {"wind 18", beacon_speed_text(18), "018"},
        {"wind 100", beacon_speed_text(100), "100"},
        {"calm", beacon_speed_text(0), "000"},
        {"half rounds to even, down", beacon_speed_text(12.5f), "012"},
        {"half rounds to even, up", beacon_speed_text(13.5f), "014"},
        {"temperature 72", beacon_temperature_text(72), "072"},
        {"temperature 0", beacon_temperature_text(0), "000"},
        {"temperature 7", beacon_temperature_text(7), "007"},
        {"temperature -5 padded", beacon_temperature_text(-5), "-05"},
        {"temperature -9.6 rounds to -10", beacon_temperature_text(-9.6f), "-10"},
        {"temperature -15", beacon_temperature_text(-15), "-15"},
        {"temperature -0.4 is zero", beacon_temperature_text(-0.4f), "000"},
        {"temperature 100", beacon_temperature_text(100), "100"},
        {"rain 3 counts, factor 10", beacon_rain_text(3, 10), "030"},
        {"rain 3 counts, factor 100", beacon_rain_text(3, 100), "003"},
        {"rain 12 hundredths", beacon_rain_text(12, 100), "012"},
        {"rain 999 hundredths", beacon_rain_text(999, 100), "999"},
        {"rain 1000 hundredths", beacon_rain_text(1000, 100), "999"},
        {"rain 100 counts, factor 10", beacon_rain_text(100, 10), "999"},
        {"rain 99 counts, factor 10", beacon_rain_text(99, 10), "990"},
        {"rain negative", beacon_rain_text(-3, 100), "000"},
        {"no rain", beacon_rain_text(0, 100), "000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

// The fields as they land in the beacon line.
TEST_F(BeaconTest, PlacesEachFieldInTheLine) {
    struct Case {
        const char* name;
        std::function<void(TestNode&)> change;
        std::string expected_part;
    };
    // The time stamp keeps day, hour and minute, so 00:03:59 on the 1st gives 010003 and the
    // seconds are dropped, not rounded. Rain today is the counter less the day's start: 1250 -
    // 1200 = 50. The direction field uses the gust direction first, then the current direction
    // (270), and shows three dots when neither is set.
    const std::vector<Case> cases = {
        {"time stamp 00:03 on the 1st", [](TestNode& n) { n.fake.clock.set(1997, 7, 1, 0, 3, 59); },
         "/010003/"},
        {"temperature -5", [](TestNode& n) { n.node.state.sample.temperature = -5; },
         "g018t-05r000"},
        {"temperature -15", [](TestNode& n) { n.node.state.sample.temperature = -15; },
         "g018t-15r000"},
        {"rain factor 10, 3 counts today",
         [](TestNode& n) {
             n.node.config.rain_gauge_factor = 10;
             n.node.state.sample.rain_counter = 3;
         },
         "r000p030b"},
        {"rain in the last hour", [](TestNode& n) { n.node.state.rain.rain_last_hour = 7; },
         "r007p012b"},
        {"rain today counts from the day's start",
         [](TestNode& n) {
             n.node.state.sample.rain_counter = 1250;
             n.node.state.rain.rain_day_start = 1200;
         },
         "p050b"},
        {"no gust direction yet: the current direction",
         [](TestNode& n) { n.node.state.extremes.gust_direction.clear(); }, "W_270/012"},
        {"no direction at all: dots",
         [](TestNode& n) {
             n.node.state.extremes.gust_direction.clear();
             n.node.state.sample.direction_degrees.clear();
         },
         "W_.../012"},
        {"empty position sent empty",
         [](TestNode& n) {
             n.node.config.latitude.clear();
             n.node.config.longitude.clear();
         },
         "/151435//_225/"},
        {"empty free text", [](TestNode& n) { n.node.state.beacon_text.clear(); }, "h..aUII "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the clock, configuration, sample, extremes and text are copied; state.rain is not,
        // so the rain cases start from the rain state of a new TestNode.
        TestNode fresh;
        fresh.fake.clock.time = t.fake.clock.time;
        fresh.node.config = node.config;
        fresh.node.state.sample = node.state.sample;
        fresh.node.state.extremes = node.state.extremes;
        fresh.node.state.beacon_text = node.state.beacon_text;
        c.change(fresh);
        const std::string line = compose_beacon(fresh.node);
        EXPECT_NE(line.find(c.expected_part), std::string::npos) << line;
    }
}

TEST_F(BeaconTest, HighsAndLowsTextIsRebuiltOnEveryBeaconUntilANewText) {
    // Composing a beacon with "H+L" replaces the stored text with the built Hi/Lo text and sets
    // high_low_mode, so after the first beacon the request itself is gone.
    node.state.beacon_text = "H+L";

    EXPECT_EQ(compose_beacon(node).substr(59), "aUII   Hi: 85  Lo: 60");
    EXPECT_NE(node.state.high_low_mode, 0);
    EXPECT_EQ(node.state.beacon_text, "  Hi: 85  Lo: 60");

    // While the mode is on, each compose rebuilds the text from the current extremes. A positive
    // value follows a blank and a negative one only its sign, which gives "Lo:-4".
    node.state.extremes.high_temperature = 91;
    node.state.extremes.low_temperature = -4;
    EXPECT_EQ(compose_beacon(node).substr(59), "aUII   Hi: 91  Lo:-4");

    // A new text from the dialog or //BT clears the mode.
    node.state.beacon_text = "Fine day";
    node.state.high_low_mode = 0;
    // The second compose shows that once the mode is cleared, the stored text is sent unchanged
    // and is not rebuilt.
    EXPECT_EQ(compose_beacon(node).substr(59), "aUII Fine day");
    EXPECT_EQ(compose_beacon(node).substr(59), "aUII Fine day");
}

}  // namespace
}  // namespace zephyx
