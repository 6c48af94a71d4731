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

// Step 17 loads the day's tables; a damaged file is recorded and start-up goes on.
TEST(StartUp, LoadsTodaysTablesAndGoesOnPastADamagedOne) {
    struct Case {
        const char* name;
        std::string traffic;
        int heard;
        int errors;
    } cases[] = {
        {"whole",
         "70,\"12:00:00\",5,\"11:00:00\",\" N \",40,\"06:00:00\"\r\n"
         "\"N0CALL\",12,3,\"08:15\",\"10:42\",1\r\n",
         1, 0},
        {"cut short",
         "70,\"12:00:00\",5,\"11:00:00\",\" N \",40,\"06:00:00\"\r\n"
         "\"N0CALL\",12,3,\"08:15\",\"10:42\",1\r\n\"W1AW\",1",
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.fake.clock.set(2026, 6, 15, 10, 7, 30);
        t.fake.files.put("zphx.cfg", config_file());
        t.fake.files.put("traf.zpx", c.traffic);
        t.fake.files.put("TBEACON.ZPX", "151000   N0CALL\r\n");
        t.station().receive("00000012\r" + station_line('*', '0', 10, 70, 0) + "\r");
        start_up(t.node, "");
        EXPECT_EQ(t.node.state.heard.count, c.heard);
        EXPECT_EQ(t.node.state.beacon_lines.lines[0], "151000   N0CALL");
        EXPECT_EQ(t.node.state.error_count, c.errors);
        EXPECT_NE(t.node.state.station_input.current_record, "");  // step 18 ran all the same
    }
}

}  // namespace
}  // namespace zephyx
