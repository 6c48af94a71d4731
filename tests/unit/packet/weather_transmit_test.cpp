#include "packet/weather_transmit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {
namespace {

// A station as in the documented example: the 15th at 14:35, wind 12, gust 18
// from 225, 85 F, no rain in the last hour, 12 hundredths today.
struct BeaconTest : ::testing::Test {
    TestNode t;
    Node& node = t.node;

    void SetUp() override {
        t.fake.clock.set(1997, 6, 15, 14, 35, 20);
        node.config.latitude = "3150.50N";
        node.config.longitude = "10225.30W";
        node.config.rain_gauge_factor = 100;
        node.state.sample.direction_degrees = "270";
        node.state.sample.wind_speed = 12;
        node.state.sample.temperature = 85;
        node.state.sample.rain_counter = 12;
        node.state.extremes.gust = 18;
        node.state.extremes.gust_direction = "225";
        node.state.extremes.high_temperature = 85;
        node.state.extremes.low_temperature = 60;
        node.state.beacon_text = "Test";
        open_tnc_link(node);
    }
};

TEST_F(BeaconTest, SendsConverseCommandBeaconAndControlCOneSecondApart) {
    std::vector<std::string> sent_at_each_wait;
    t.fake.waiter.on_wait = [&] { sent_at_each_wait.push_back(t.tnc().written); };
    const double start = t.fake.clock.steady_seconds();

    send_weather_beacon(node);

    const std::string beacon =
        "/151435/3150.50N/10225.30W_225/012g018t085r000p012b.....h..aUII Test";
    EXPECT_EQ(t.tnc().written, "K\r" + beacon + "\r\x03\r");
    const double waited = t.fake.clock.steady_seconds() - start;
    EXPECT_GT(waited, 1.9);  // two waits of 18 timer ticks, about 0.99 s each
    EXPECT_LT(waited, 2.1);
    ASSERT_FALSE(sent_at_each_wait.empty());
    EXPECT_EQ(sent_at_each_wait.front(), "K\r");
    EXPECT_EQ(sent_at_each_wait.back(), "K\r" + beacon + "\r");
    EXPECT_EQ(node.state.beacon_tick_count, 0);
}

}  // namespace
}  // namespace zephyx
