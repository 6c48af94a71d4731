#include <gtest/gtest.h>

#include "console/main_screen.h"
#include "console/status_clock.h"
#include "core/program_end.h"
#include "node/main_loop.h"
#include "packet/heard_beacon.h"
#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {
namespace {

// The main screen up with the clock on, a station heard and a weather station
// decoded, both links open; the operator presses ALT+Q and then `answer`.
struct ExitDialog : ::testing::Test {
    TestNode t;
    StationState& s = t.node.state;

    ExitDialog() {
        t.fake.clock.set(2026, 6, 15, 10, 0, 0);
        t.node.config.tnc_port = "COM1";
        open_tnc_link(t.node);
        t.node.station_link = t.fake.platform.ports.open("COM2", 2400, 16382);
        s.last_date = "06-15-2026";
        s.tick_base = 36000;
        t.node.full_screen = true;
        status_clock_setup(t.node, false, true, 14, 71, text_attribute(0, 7));
        status_clock_enable(t.node, true);
        draw_main_frame(t.node);
        s.heard.entries[0] = {"N0CALL", 3, 1, "09:00", "09:55", 1};
        s.heard.count = 1;
        s.weather_stations.entries[0] = {"N0CALL", 48, "150900", 61, "150950", 12, "150930", ""};
        s.weather_stations.count = 1;
        set_beacon_line(s.beacon_lines, 0, "150950   N0CALL");
    }
    void answer(const std::string& key) {
        t.fake.keyboard.press_scan(16);  // ALT+Q
        t.fake.keyboard.press(key);
    }
};

TEST_F(ExitDialog, YesSavesTheTablesThenEnds) {
    answer("y");
    try {
        run_pass(t.node);
        FAIL() << "the program did not end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(t.fake.files.contents("TBEACON.ZPX"), "150950   N0CALL\r\n");
    EXPECT_EQ(t.fake.files.contents("traf.zpx"),
              "-100,\"\",0,\"\",\"\",100,\"\"\r\n\"N0CALL\",3,1,\"09:00\",\"09:55\",1\r\n");
    EXPECT_EQ(t.fake.files.contents("RBEACON.ZPX"),
              "\"N0CALL\",48,\"150900\",61,\"150950\",12,\"150930\",\"\"\r\n");
    EXPECT_TRUE(t.tnc().closed);
    EXPECT_EQ(t.row(1), "Zephyxstorm");
}

// A file that cannot be written is recorded, and the operator gets the main
// screen back whole, links open, to see it and quit again.
TEST_F(ExitDialog, FaultWhileSavingBringsTheMainScreenBack) {
    const std::string row_25 = t.row(25);
    t.fake.files.write_fault = FaultCode::disk_full;
    answer("Y");
    EXPECT_FALSE(run_guarded_pass(t.node));
    // The save's fault, then the handler's own WX.ERR record and reopened
    // data log, refused by the same full disk: each is counted.
    EXPECT_EQ(s.error_count, 3);
    EXPECT_EQ(s.last_error.substr(0, 4), " 61.");
    EXPECT_TRUE(status_clock_on(t.node));
    EXPECT_EQ(t.node.screen.area_top(), 15);
    EXPECT_EQ(t.node.screen.area_bottom(), 22);
    EXPECT_EQ(t.row(7).find("EXIT to DOS?"), std::string::npos);
    EXPECT_EQ(t.row(25), row_25);
    EXPECT_FALSE(t.tnc().closed);
    EXPECT_FALSE(t.station().closed);

    t.fake.files.write_fault = FaultCode::none;
    answer("Y");
    EXPECT_THROW(run_pass(t.node), ProgramEnd);
    EXPECT_EQ(t.fake.files.contents("TBEACON.ZPX"), "150950   N0CALL\r\n");
}

// The dialog reads its key where every key is read: a function key's text
// answers it as if typed, and the rest of the text goes on to the TNC.
TEST_F(ExitDialog, FunctionKeyTextAnswersAsTyped) {
    s.function_keys.slots[0] = "c\r";
    t.fake.keyboard.press_scan(16);  // ALT+Q
    t.fake.keyboard.press_scan(59);  // F1
    run_pass(t.node);
    EXPECT_EQ(s.show_fahrenheit, 0);
    run_pass(t.node);
    EXPECT_EQ(t.tnc().written, "\r");
}

}  // namespace
}  // namespace zephyx
