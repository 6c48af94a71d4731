#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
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

}  // namespace
}  // namespace zephyx
