#include "node/start_up.h"

#include <gtest/gtest.h>

#include "station/station_fixture.h"
#include "test_node.h"

namespace zephyx {
namespace {

// With "/Q" the data log is continued without its opening records, so start-up
// itself marks it open and takes the speed scale from the first record.
TEST(StartUp, QuickStartContinuesTheLogWithTheRecordsSpeedScale) {
    struct Case {
        char kind;
        float factor;
    } cases[] = {{'*', 1.55f}, {'#', 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.kind));
        TestNode t;
        t.fake.clock.set(2026, 6, 15, 10, 7, 30);
        t.fake.files.put("zphx.cfg", config_file());
        t.station().receive("00000012\r" + station_line(c.kind, '0', 10, 70, 0) + "\r");
        start_up(t.node, "/q");
        EXPECT_EQ(t.node.state.log_open, 1);
        EXPECT_FLOAT_EQ(t.node.state.log_speed_factor, c.factor);
    }
}

// A node that was down over the night of the 1st files the month that ended
// before it opens the log, and sweeps away what a cut-short replace left.
TEST(StartUp, AMonthThatEndedWhileDownIsFiledFirst) {
    TestNode t;
    t.fake.clock.set(2026, 5, 31, 23, 55, 0);
    t.fake.files.put("WX.LOG", "may");
    t.fake.files.put("YTD.DAT", " 150 \r\n 1200 \r\n");
    t.fake.clock.set(2026, 6, 2, 10, 7, 30);
    t.fake.files.put("zphx.cfg", config_file());
    t.station().receive("00000012\r" + station_line('*', '0', 10, 70, 0) + "\r");
    start_up(t.node, "");
    EXPECT_EQ(t.fake.files.contents("0526.LOG"), "may");
    EXPECT_EQ(static_cast<std::uint8_t>(t.fake.files.contents("WX.LOG")[0]), 0xF0);
    EXPECT_EQ(t.fake.files.contents("YTD.DAT"), " 0 \r\n 1200 \r\n");
    EXPECT_EQ(t.node.state.rain.rain_year, 1200);
    EXPECT_EQ(t.fake.files.leftover_sweeps, 1);
    EXPECT_EQ(t.node.state.error_count, 0);
}

}  // namespace
}  // namespace zephyx
