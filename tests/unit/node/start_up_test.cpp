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

}  // namespace
}  // namespace zephyx
