#include "node/start_up.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/program_end.h"
#include "packet/heard_beacon.h"
#include "platform/fault.h"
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

// What ends the start before the main screen, and what the operator is told.
TEST(StartUp, EndsBeforeTheScreenSayingWhy) {
    struct Case {
        const char* name;
        std::function<void(TestNode&)> arrange;
        int fault;         // 0: the program ends (ProgramEnd) instead
        std::string says;  // the fault's text
        std::vector<std::string> lines;
        bool ports_opened;
    };
    const Case cases[] = {
        {"terminal refused before any port",
         [](TestNode& t) { t.fake.terminal.refusal = FaultCode::device_unavailable; },
         68,
         "terminal refused",
         {},
         false},
        {"TNC port that does not open",
         [](TestNode& t) { t.fake.ports.unavailable = {"COM1"}; },
         68,
         "the TNC's port: COM1 does not open",
         {},
         false},
        {"station port that does not open",
         [](TestNode& t) { t.fake.ports.unavailable = {"COM2"}; },
         68,
         "the weather station's port: COM2 does not open",
         {},
         true},
        {"key during the wait for the station",
         [](TestNode& t) { t.fake.waiter.on_wait = [&t] { t.fake.keyboard.press("a"); }; },
         0,
         "",
         {"Looking for U-II port..."},
         true},
        {"no station data within 20 seconds",
         [](TestNode&) {},
         0,
         "",
         {"Looking for U-II port...", "No data at COM2"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.fake.files.put("zphx.cfg", config_file());
        c.arrange(t);
        int fault = 0;
        std::string says;
        try {
            start_up(t.node, "");
            ADD_FAILURE() << "started";
        } catch (const Fault& f) {
            fault = f.number;
            says = f.what();
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 1);
        }
        EXPECT_EQ(fault, c.fault);
        EXPECT_EQ(says, c.says);
        EXPECT_EQ(t.fake.terminal.lines, c.lines);
        EXPECT_EQ(t.fake.terminal.checks, 1);
        EXPECT_EQ(!t.fake.ports.opened_baud.empty(), c.ports_opened);
        EXPECT_FALSE(t.fake.terminal.full);
        // Keys are read as typed from the start of the wait for the station.
        EXPECT_EQ(t.fake.terminal.raw_keys, !c.lines.empty());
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
        EXPECT_EQ(beacon_line(t.node.state.beacon_lines, 0), "151000   N0CALL");
        EXPECT_EQ(t.node.state.error_count, c.errors);
        EXPECT_NE(t.node.state.station_input.current_record, "");  // step 18 ran all the same
    }
}

// Step 16 reads FKEYS.ZPX and LOC.ZPX each on its own: a bad one is recorded
// and costs the other nothing.
TEST(StartUp, LoadsKeysAndLocationsEachOnItsOwn) {
    TestNode t;
    t.fake.clock.set(2026, 6, 15, 10, 7, 30);
    t.fake.files.put("zphx.cfg", config_file());
    t.fake.files.put("FKEYS.ZPX", "1,ONE\r\nF2,TWO\r\n");
    t.fake.files.put("LOC.ZPX", "W1AW,NEWINGTON\r\n");
    t.station().receive("00000012\r" + station_line('*', '0', 10, 70, 0) + "\r");
    start_up(t.node, "");
    EXPECT_EQ(t.node.state.error_count, 1);
    EXPECT_EQ(t.node.state.function_keys.slots[0], "ONE\r");
    EXPECT_EQ(t.node.state.locations.entries[0].location, "NEWINGTON");
    EXPECT_NE(t.node.state.station_input.current_record, "");
}

}  // namespace
}  // namespace zephyx
