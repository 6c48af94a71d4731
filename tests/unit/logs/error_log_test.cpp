#include "logs/error_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "test_node.h"

namespace zephyx {
namespace {

// A node with the main screen up, at 06-15-1997 10:20:30, logging to WX.LOG.
struct ErrorLogTest : ::testing::Test {
    TestNode t;
    StationState& s = t.node.state;
    FakeFileSystem& files = t.fake.files;

    void SetUp() override {
        t.fake.clock.set(1997, 6, 15, 10, 20, 30);
        t.node.config.log_name = "WX.LOG";
        t.node.full_screen = true;
        t.node.screen.set_colour(7, 1);
    }
    void fault(FaultCode code) { handle_fault(t.node, Fault(code)); }
};

TEST_F(ErrorLogTest, AFaultIsRecordedCountedAndShown) {
    s.tnc.current_line = "N0CALL>APRS:half\r";
    s.tnc.last_char = "\r";
    fault(FaultCode::file_not_found);
    EXPECT_EQ(files.contents("WX.ERR"),
              "53,\"06-15-1997\",\"10:20:30\",\"N0CALL>APRS:half\r\"\r\n");
    EXPECT_EQ(s.last_error, " 53...06-15-1997...10:20:30");
    EXPECT_EQ(s.error_count, 1);
    EXPECT_EQ(t.fake.sound.bells, 1);
    EXPECT_EQ(t.row(15), "Error 53 (file not found)");
    EXPECT_EQ(s.tnc.current_line, "");
    EXPECT_EQ(s.tnc.last_char, "");
}

// The data log is closed and opened again, in every mode, and made when missing.
TEST_F(ErrorLogTest, TheDataLogIsReopened) {
    for (int monitor : {0, 1}) {
        SCOPED_TRACE(monitor);
        files.files.clear();
        s.monitor_mode = static_cast<std::int16_t>(monitor);
        fault(FaultCode::file_not_found);
        EXPECT_TRUE(files.present("WX.LOG"));
        EXPECT_EQ(files.contents("WX.LOG"), "");
        EXPECT_EQ(s.log_open, 1);
        EXPECT_FALSE(s.log_cursor.placed);  // the next record opens with a header
    }
}

// One record, bell and line per fault number per minute of steady time;
// every fault is counted and becomes the last error.
TEST_F(ErrorLogTest, ARecurringFaultIsRecordedOnceAMinute) {
    struct Step {
        double after;  // seconds since the previous fault
        FaultCode code;
        bool recorded;
    } steps[] = {
        {0, FaultCode::disk_full, true},       {1, FaultCode::disk_full, false},
        {30, FaultCode::file_not_found, true}, {28.5, FaultCode::disk_full, false},
        {0.6, FaultCode::disk_full, true},  // 60.1 s after the first
        {59, FaultCode::disk_full, false},     {1, FaultCode::disk_full, true},
    };
    std::size_t records = 0;
    int bells = 0;
    std::int16_t count = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(fault_number(step.code));
        t.fake.clock.advance(step.after);
        fault(step.code);
        records += step.recorded ? 1 : 0;
        bells += step.recorded ? 1 : 0;
        ++count;
        const std::string file = files.contents("WX.ERR");
        EXPECT_EQ(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')), records);
        EXPECT_EQ(t.fake.sound.bells, bells);
        EXPECT_EQ(s.error_count, count);
        EXPECT_EQ(s.last_error.substr(0, 4), " " + std::to_string(fault_number(step.code)) + ".");
    }
}

// WX.ERR that cannot be written (a read-only folder, a full disk): the node
// counts and shows it and goes on.
TEST_F(ErrorLogTest, AFaultInsideTheHandlerIsCountedAndShown) {
    files.put("WX.LOG", "");
    files.open_faults["WX.ERR"] = FaultCode::permission_denied;
    EXPECT_NO_THROW(fault(FaultCode::disk_full));
    EXPECT_EQ(s.error_count, 2);
    EXPECT_EQ(t.row(15), "Error 61 (disk full)");
    EXPECT_EQ(t.row(16), "Error 70 (permission denied)");
    EXPECT_EQ(s.log_open, 1);

    files.open_faults.clear();
    files.write_fault = FaultCode::disk_full;
    t.fake.clock.advance(61);
    EXPECT_NO_THROW(fault(FaultCode::disk_full));
    EXPECT_EQ(s.log_open, 0);  // the reopen failed as well; the next tick tries again
}

TEST_F(ErrorLogTest, CounterStopsAtItsTop) {
    s.error_count = 32767;
    fault(FaultCode::file_not_found);
    EXPECT_EQ(s.error_count, 32767);
}

}  // namespace
}  // namespace zephyx
