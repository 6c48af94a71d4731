/*
 * Checks how read_config handles a zphx.cfg that is missing, invalid or unreadable, using fake
 * files and a fake terminal that records each printed line. An invalid file prints the values read
 * and ends the program with ProgramEnd. A missing one runs the setup, which also ends it. A file
 * that exists but cannot be opened throws a Fault naming the file, with nothing printed.
 */
#include "node/read_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/status_clock.h"
#include "core/program_end.h"
#include "fault_of.h"
#include "platform/fault.h"
#include "test_node.h"

namespace zephyx {
namespace {

TEST(ReadConfig, InvalidFileShowsTheValuesAndEnds) {
    TestNode t;
    t.fake.files.put("zphx.cfg", config_file("COM3", "9600", "wx.log"));
    // The clock is on before the call so the test can see read_config switch it off on its way
    // out.
    status_clock_setup(t.node, false, true, 14, 71, 0x70);
    status_clock_enable(t.node, true);
    EXPECT_THROW(read_config(t.node), ProgramEnd);
    EXPECT_FALSE(status_clock_on(t.node));  // every way out switches the clock off
    std::vector<std::string> expected = {
        " ",
        " ",
        "There seems to be an invalid parameter in the zphx.cfg file.",
        "Edit or Delete zphx.cfg and re-run Zephyx.",
        "Values read are:",
        " Comm Port = COM3",
        " Baud rate = 9600",
        "LOG filename = wx.log",
        "(The LOG filename must have an extension of .LOG)",
        "(Longitude, Latitude, and temperature adjustment were not checked.)"};
    // Compared whole and in order, the two leading " " lines included.
    EXPECT_EQ(t.fake.terminal.lines, expected);
}

// Only a file that is really missing runs the setup; anything else named
// zphx.cfg that cannot be read is a fault that says so.
TEST(ReadConfig, UnreadableFileIsAFaultNotASetup) {
    struct Case {
        const char* name;
        // true puts an unreadable file; false makes the open itself fail as for a folder, giving
        // fault 70 or 75.
        bool file_there;  // a file that does not open, else an entry that is no file
        int fault;
    } cases[] = {
        {"file without read permission", true, 70},
        {"folder named zphx.cfg", false, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        if (c.file_there) {
            t.fake.files.put("ZPHX.CFG", config_file());
            t.fake.files.files["ZPHX.CFG"].readable = false;
        } else {
            t.fake.files.open_faults["ZPHX.CFG"] = FaultCode::path_access_error;
        }
        try {
            read_config(t.node);
            ADD_FAILURE() << "no fault";
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.number, c.fault);
            EXPECT_NE(std::string(fault.what()).find("zphx.cfg cannot be read"), std::string::npos)
                << fault.what();
        }
        // Nothing printed shows the setup never ran.
        EXPECT_TRUE(t.fake.terminal.lines.empty());  // no setup ran
    }
}

TEST(ReadConfig, RefusedRainGaugeAddsALineToTheFailureText) {
    TestNode t;
    std::string file = config_file();
    // Replaces all 15 characters of "Rain Gauge= 100" so the gauge reads 99999, a value outside 10
    // or 100.
    file.replace(file.find("Rain Gauge= 100"), 15, "Rain Gauge= 99999");
    t.fake.files.put("zphx.cfg", file);
    EXPECT_THROW(read_config(t.node), ProgramEnd);
    // The ten lines of the invalid-file text plus one more naming the refused gauge.
    ASSERT_EQ(t.fake.terminal.lines.size(), 11u);
    EXPECT_EQ(t.fake.terminal.lines[2],
              "There seems to be an invalid parameter in the zphx.cfg file.");
    EXPECT_EQ(t.fake.terminal.lines[10], "Rain Gauge = 99999   (10 or 100 expected)");
}

TEST(ReadConfig, MissingFileRunsTheSetup) {
    TestNode t;
    // No zphx.cfg is put, so the file is missing; the setup runs, ends the program, and its last
    // line names zphx.cfg.
    EXPECT_THROW(read_config(t.node), ProgramEnd);
    ASSERT_FALSE(t.fake.terminal.lines.empty());
    EXPECT_NE(t.fake.terminal.lines.back().find("zphx.cfg"), std::string::npos);
}

}  // namespace
}  // namespace zephyx
