#include "logs/data_log.h"

#include <gtest/gtest.h>

#include <string>

#include "fault_of.h"
#include "logs/data_log_format.h"
#include "station/station_fixture.h"
#include "test_node.h"

namespace zephyx {
namespace {

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
}

// A node logging to WX.LOG at 06-15-1997 14:35:20, its current record
// '?*41C5D00000012' (E, 28 mph, 37 F, 18 counts).
struct DataLogTest : ::testing::Test {
    TestNode t;
    StationState& s = t.node.state;
    const std::string opening = bytes({0xF0, 0x94, 0x66, 0xAF, 0x36, 0x05}) +
                                bytes({0x00, 0x00, 0x12, 0x00, 0x04, 0x2B, 0x5D, 0x00});

    void SetUp() override {
        t.fake.clock.set(1997, 6, 15, 14, 35, 20);
        t.node.config.log_name = "WX.LOG";
        s.station_input.current_record = "?*41C5D00000012";
    }
    std::string log() const { return t.fake.files.contents("WX.LOG"); }
    // An update `seconds` after the previous one, with this record and change mask.
    void update(double seconds, const std::string& record, int mask) {
        t.fake.clock.advance(seconds);
        s.station_input.current_record = record;
        s.change.bits = static_cast<std::uint8_t>(mask);
        write_data_record(t.node);
    }
};

TEST_F(DataLogTest, OpeningWritesAHeaderAndAFullRecord) {
    t.fake.files.put("WX.LOG", "old");
    open_data_log(t.node);
    EXPECT_EQ(log(), "old" + opening);
    EXPECT_EQ(s.log_open, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(s.log_speed_factor), 1.55f);
}

TEST_F(DataLogTest, OpeningTakesAFreshRecordWhenTheCurrentOneHasNoKind) {
    t.node.station_port = "COM2";
    open_station_link(t.node);
    t.station().receive("2C5D0000\r?#41C5D00000012\r");
    s.station_input.current_record = "?x41C5D00000012";
    open_data_log(t.node);
    EXPECT_EQ(s.station_input.current_record, "?#41C5D00000012");
    EXPECT_EQ(log().substr(6, 8), bytes({0x00, 0x00, 0x12, 0x00, 0x04, 0x1C, 0x5D, 0x00}));
    EXPECT_EQ(s.log_speed_factor, 1.0);
}

TEST_F(DataLogTest, EachUpdateWritesItsChangeRecord) {
    open_data_log(t.node);
    struct Step {
        const char* name;
        const char* record;
        int mask;
        std::string block;
    } steps[] = {
        {"direction and rain", "?*A1C5D00000014", 72, bytes({72, 0x0A, 0x14, 0x00})},
        {"nothing changed", "?*A1C5D00000014", 0, bytes({0})},
        {"speed and temperature", "?*A205000000014", 48, bytes({48, 0x32, 0x50, 0x00})},
    };
    std::string expected = opening;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        update(300, step.record, step.mask);
        expected += step.block;
        EXPECT_EQ(log(), expected);
    }
    EXPECT_TRUE(read_data_log(log()).warnings.empty());
}

// A "#" station's 31 and 32 both read as 20 mph: the mask has no speed bit,
// but the logged byte changed and goes along.
TEST_F(DataLogTest, ALoggedByteThatMovedGoesAlongWithTheMask) {
    s.station_input.current_record = "?#41F5D00000012";
    open_data_log(t.node);
    update(300, "?#4205D00000012", 0);
    EXPECT_EQ(log().substr(14), bytes({32, 0x20}));
}

TEST_F(DataLogTest, AHeaderDatesTheRecordWhereAReaderWouldMisplaceIt) {
    struct Case {
        const char* name;
        double seconds;  // from the opening to this update
        int mask;
        bool header;
    } cases[] = {
        {"on time", 300, 0, false},
        {"150 s late", 450, 0, false},
        {"151 s late", 451, 0, true},
        {"150 s early", 150, 0, false},
        {"151 s early", 149, 0, true},
        {"a clock set back an hour", -3300, 0, true},
        {"a value the log does not hold", 300, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataLogTest::SetUp();
        t.fake.files.files.clear();
        close_data_log(t.node);
        open_data_log(t.node);
        update(c.seconds, "?*41C5D00000012", c.mask);
        const std::string after = log().substr(opening.size());
        EXPECT_EQ(after.size(), c.header ? 14u : 1u);
        EXPECT_EQ(static_cast<std::uint8_t>(after[0]), c.header ? 0xF0 : 0);
    }
}

// Run at 23:59:50, 130 s before where a reader would place it, the record
// would fall on the next date: a header keeps it on its own.
TEST_F(DataLogTest, ARecordIsNeverPlacedOnAnotherDate) {
    t.fake.clock.set(1997, 6, 15, 23, 57, 0);
    open_data_log(t.node);
    update(170, "?*41C5D00000012", 0);
    EXPECT_EQ(log().size(), 28u);
    update(300, "?*41C5D00000012", 0);
    EXPECT_EQ(log().size(), 29u);
    const DataLogReading reading = read_data_log(log());
    ASSERT_EQ(reading.rows.size(), 3u);
    EXPECT_EQ(reading.rows[1].seconds % 86400, 23 * 3600 + 59 * 60 + 50);
}

TEST_F(DataLogTest, ATickFindingTheLogClosedOpensItWithAHeader) {
    open_data_log(t.node);
    close_data_log(t.node);
    EXPECT_EQ(s.log_open, 0);
    update(300, "?*41C5D00000012", 0);
    EXPECT_EQ(log().size(), 28u);
    EXPECT_EQ(s.log_open, 1);
}

// Reopened after the file went away (an operator moved it), or found empty:
// the new file starts with a header.
TEST_F(DataLogTest, AReopenedLogThatIsNewStartsWithAHeader) {
    for (const char* left : {"", "nothing"}) {
        SCOPED_TRACE(left);
        DataLogTest::SetUp();
        open_data_log(t.node);
        if (*left)
            t.fake.files.files.erase("WX.LOG");
        else
            t.fake.files.put("WX.LOG", "");
        reopen_data_log(t.node);
        update(300, "?*41C5D00000012", 0);
        EXPECT_EQ(static_cast<std::uint8_t>(log()[0]), 0xF0);
        EXPECT_EQ(log().size(), 14u);
        close_data_log(t.node);
    }
}

TEST_F(DataLogTest, AFailedWriteLeavesNothingAndTheNextUpdateIsDatedAnew) {
    open_data_log(t.node);
    t.fake.files.write_fault = FaultCode::disk_full;
    EXPECT_EQ(fault_of([&] { update(300, "?*A1C5D00000014", 72); }), 61);
    EXPECT_EQ(log(), opening);
    t.fake.files.write_fault = FaultCode::none;
    update(300, "?*A1C5D00000014", 0);  // 600 s after the last record a reader holds
    EXPECT_EQ(log().size(), 28u);
    EXPECT_TRUE(read_data_log(log()).warnings.empty());
}

TEST_F(DataLogTest, ReopenAndCloseReachTheDisk) {
    open_data_log(t.node);
    const int before = t.fake.files.flushes;
    reopen_data_log(t.node);
    EXPECT_EQ(t.fake.files.flushes, before + 1);
    close_data_log(t.node);
    EXPECT_EQ(t.fake.files.flushes, before + 2);
}

// "/Q": the log goes on without opening records; its next change record
// follows where a reader of the file stands, or a header comes first.
TEST_F(DataLogTest, ResumingFollowsOnFromTheFile) {
    struct Case {
        const char* name;
        std::string file;
        double seconds;  // from 14:35:20 to the first update of the run
        std::size_t written;
    } cases[] = {
        {"a whole log, the update on time", opening + bytes({0}), 600, 1},
        {"a whole log, the update late", opening + bytes({0}), 1200, 14},
        {"a missing log", "", 300, 14},
        {"a log cut short", opening + bytes({72, 3}), 300, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataLogTest::SetUp();
        close_data_log(t.node);
        t.fake.files.files.clear();
        if (!c.file.empty()) t.fake.files.put("WX.LOG", c.file);
        resume_data_log(t.node);
        EXPECT_EQ(s.log_open, 1);
        EXPECT_EQ(log(), c.file);
        update(c.seconds, "?*41C5D00000012", 0);
        EXPECT_EQ(log().size() - c.file.size(), c.written);
    }
}

}  // namespace
}  // namespace zephyx
