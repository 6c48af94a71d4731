/*
 * Checks that a weather beacon goes to the opened TNC link as a command line, then the beacon
 * text, then a Control-C line, with pauses between them. The test node's clock and waiter are
 * fakes.
 */
#include "packet/weather_transmit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {
namespace {

struct BeaconTest : ::testing::Test {
    TestNode t;
    Node& node = t.node;

    void SetUp() override {
        set_example_station(t);
        open_tnc_link(node);
    }
};

TEST_F(BeaconTest, SendsConverseCommandBeaconAndControlCOneSecondApart) {
    std::vector<std::string> sent_at_each_wait;
    // Each wait records what the TNC has received so far. The first and last records show which
    // writes came before the first pause and before the last one.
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
