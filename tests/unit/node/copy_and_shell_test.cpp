// ALT+C, the logs copied to the floppy drive, and ALT+D, the shell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "node/main_loop.h"
#include "packet/tnc_link.h"
#include "platform/fault.h"
#include "test_node.h"

namespace zephyx {
namespace {

constexpr int kAltC = 46;
constexpr int kAltD = 32;

// A node past start-up at 11:00, with the logs of the day in its folder,
// written at 10:00.
void start(TestNode& t) {
    t.fake.clock.set(2026, 6, 15, 10, 0, 0);
    for (const char* name : {"WX.LOG", "WX.HST", "WX.ERR"})
        t.fake.files.put(name, std::string("bytes of ") + name + "\r\n\x1a");
    t.fake.clock.set(2026, 6, 15, 11, 0, 0);
    t.node.station_port = "COM2";
    open_tnc_link(t.node);
    t.node.state.last_date = "06-15-2026";
    t.node.state.tick_base = 39600;
    t.node.state.tick_length = 300;
    t.node.full_screen = true;
    t.node.screen.set_print_area(15, 22);
    t.node.screen.locate(15, 1);
}

// The print area's rows that hold text.
std::vector<std::string> printed(const TestNode& t) {
    std::vector<std::string> rows;
    for (int r = 15; r <= 22; ++r)
        if (!t.row(r).empty()) rows.push_back(t.row(r));
    return rows;
}

// The copies go to the drive of the options, "A:" or "B:" before the name, and
// keep their dates; each copy that fails rings the bell and says so.
TEST(HotKeys, CopyLogsToTheDriveWithTheirDates) {
    struct Case {
        const char* name;
        const char* drive;
        bool drive_ready;
        std::vector<std::string> lines;
    } cases[] = {
        {"drive A", "A:", true, {}},
        {"drive B (/B:)", "B:", true, {}},
        {"drive not ready",
         "A:",
         false,
         {"ERROR: Copy Failed", "ERROR: Copy of WX.HST Failed", "ERROR: Copy of WX.ERR Failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        start(t);
        t.node.state.copy_drive = c.drive;
        if (!c.drive_ready)
            for (const char* name : {"A:WX.LOG", "A:WX.HST", "A:WX.ERR"})
                t.fake.files.open_faults[name] = FaultCode::disk_not_ready;
        t.fake.keyboard.press_scan(kAltC);
        run_pass(t.node);

        EXPECT_EQ(printed(t), c.lines);
        EXPECT_EQ(t.fake.sound.bells, static_cast<int>(c.lines.size()));
        EXPECT_EQ(t.tnc().written, "");  // the key was taken, not sent
        for (const char* name : {"WX.LOG", "WX.HST", "WX.ERR"}) {
            const std::string copy = c.drive + std::string(name);
            EXPECT_EQ(t.fake.files.present(copy), c.drive_ready) << copy;
            if (!c.drive_ready) continue;
            EXPECT_EQ(t.fake.files.contents(copy), t.fake.files.contents(name));
            EXPECT_EQ(t.fake.files.modified(copy)->hour, 10) << copy;
        }
        EXPECT_FALSE(t.fake.files.present("A:BEACON.LOG"));  // missing logs are skipped
    }
}

// Before the shell takes the terminal, one line says how to come back.
TEST(HotKeys, ShellSaysHowToReturn) {
    TestNode t;
    start(t);
    t.station().receive("00000012\rxA0000000000000\r");
    t.fake.keyboard.press_scan(kAltD);
    run_pass(t.node);
    EXPECT_EQ(t.fake.shell.runs, 1);
    EXPECT_EQ(t.fake.terminal.lines, std::vector<std::string>{"Type exit to return to Zephyx."});
    EXPECT_FALSE(t.fake.terminal.suspended);
}

}  // namespace
}  // namespace zephyx
