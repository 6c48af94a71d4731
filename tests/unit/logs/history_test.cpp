/*
 * Tests for the end-of-day and end-of-month files: the daily extremes record in WX.HST, the month
 * and year rain totals in YTD.DAT, and the filing of the data log under a name made from its
 * month. Each test sets the fake clock and fake files, calls one function, and checks file
 * contents, flushes and the fault number that `fault_of` reports. Between days the node's extremes
 * are reset and the month total is zeroed, so the tests check both what reaches the disk and what
 * stays in `StationState`.
 */
#include "logs/history.h"

#include <gtest/gtest.h>

#include <string>

#include "fault_of.h"
#include "test_node.h"

namespace zephyx {
namespace {

// A node with a 100-count gauge logging to WXDATA.LOG, at 06-15-1997 23:55:00.
struct HistoryTest : ::testing::Test {
    TestNode t;
    StationState& s = t.node.state;
    FakeFileSystem& files = t.fake.files;

    // The clock sits just before midnight, when the daily record is written. A gauge factor of 100
    // turns 18 counts into .18 in the record.
    void SetUp() override {
        t.fake.clock.set(1997, 6, 15, 23, 55, 0);
        t.node.config.rain_gauge_factor = 100;
        t.node.config.log_name = "WXDATA.LOG";
    }
    // Fills in the day's extremes that `write_daily_history` writes out and then resets.
    void the_day(float peak, const char* peak_time, const char* peak_direction, float high,
                 const char* high_time, float low, const char* low_time) {
        s.extremes.peak_wind = peak;
        s.extremes.peak_wind_time = peak_time;
        s.extremes.peak_wind_direction = peak_direction;
        s.extremes.high_temperature = high;
        s.extremes.high_time = high_time;
        s.extremes.low_temperature = low;
        s.extremes.low_time = low_time;
    }
};

// --- WX.HST ---

TEST_F(HistoryTest, DailyRecordIsWrittenAndTheDayReset) {
    struct Case {
        const char* name;
        float peak;
        const char* peak_time;
        const char* direction;
        float rain_counts;
        std::string record;
    } cases[] = {
        {"a windy day with rain", 35, "11:02:17", "NNE", 18,
         "\"06-15-1997\",35,\"11:02:17\",\"NNE\",41,\"06:10\",30,\"03:55\",.18\r\n"},
        {"a calm day", 0, "23:55:00", " E ", 0,
         "\"06-15-1997\",0,\"23:55:00\",\" E \",41,\"06:10\",30,\"03:55\",0\r\n"},
    };
    // Clearing the files on each pass leaves WX.HST holding only this case's record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        the_day(c.peak, c.peak_time, c.direction, 41, "06:10", 30, "03:55");
        write_daily_history(t.node, "06-15-1997", c.rain_counts);
        EXPECT_EQ(files.contents("WX.HST"), c.record);
        // The high starts at -56 and the low at 100, so the first reading of the next day replaces
        // both.
        EXPECT_EQ(s.extremes.high_temperature, -56);
        EXPECT_EQ(s.extremes.low_temperature, 100);
        EXPECT_EQ(s.extremes.peak_wind, 0);
        EXPECT_EQ(s.extremes.peak_wind_time, "");
        // High time and peak direction are not reset, so they still hold the values set by
        // `the_day`.
        EXPECT_EQ(s.extremes.high_time, "06:10");  // kept until the change of date
        EXPECT_EQ(s.extremes.peak_wind_direction, c.direction);
    }
}

// Records are appended: the second day's 3 counts become .03 on the second line.
TEST_F(HistoryTest, TwoDaysAreTwoRecords) {
    the_day(12, "10:00:00", " S ", 60, "14:00", 50, "04:00");
    write_daily_history(t.node, "06-15-1997", 0);
    the_day(20, "11:00:00", " W ", 65, "15:00", 52, "05:00");
    write_daily_history(t.node, "06-16-1997", 3);
    EXPECT_EQ(files.contents("WX.HST"),
              "\"06-15-1997\",12,\"10:00:00\",\" S \",60,\"14:00\",50,\"04:00\",0\r\n"
              "\"06-16-1997\",20,\"11:00:00\",\" W \",65,\"15:00\",52,\"05:00\",.03\r\n");
}

// The next day must not start from this day's extremes, written or not.
TEST_F(HistoryTest, AnUnwritableHistoryStillResetsTheDay) {
    // Opening WX.HST fails with fault 70, yet the day must still be reset before the fault leaves
    // the call.
    files.open_faults["WX.HST"] = FaultCode::permission_denied;
    the_day(35, "11:02:17", "NNE", 41, "06:10", 30, "03:55");
    EXPECT_EQ(fault_of([&] { write_daily_history(t.node, "06-15-1997", 18); }), 70);
    EXPECT_EQ(s.extremes.high_temperature, -56);
    EXPECT_EQ(s.extremes.peak_wind, 0);
}

// One write costs exactly one flush.
TEST_F(HistoryTest, EachRecordReachesTheDisk) {
    write_daily_history(t.node, "06-15-1997", 0);
    EXPECT_EQ(files.flushes, 1);
}

// --- YTD.DAT ---

TEST_F(HistoryTest, YearToDateAddsTheDaysRain) {
    // Both totals gain the day's counts: 150 + 18 = 168 and 1200 + 18 = 1218.
    files.put("YTD.DAT", " 150 \r\n 1200 \r\n");
    update_year_to_date(t.node, 18);
    EXPECT_EQ(files.contents("YTD.DAT"), " 168 \r\n 1218 \r\n");
    EXPECT_EQ(s.rain.rain_month, 168);
    EXPECT_EQ(s.rain.rain_year, 1218);
}

// With no YTD.DAT, nothing is created and the totals in memory stay as they were.
TEST_F(HistoryTest, YearToDateNeedsTheFileAndTwoNumbers) {
    s.rain.rain_month = 5;
    update_year_to_date(t.node, 18);
    EXPECT_FALSE(files.present("YTD.DAT"));
    EXPECT_EQ(s.rain.rain_month, 5);

    // A file with one number raises fault 62 and is left unchanged.
    files.put("YTD.DAT", " 150 \r\n");
    EXPECT_EQ(fault_of([&] { update_year_to_date(t.node, 18); }), 62);
    EXPECT_EQ(files.contents("YTD.DAT"), " 150 \r\n");
}

TEST_F(HistoryTest, ReadingYearToDate) {
    files.put("YTD.DAT", " 168 \r\n 1218 \r\n");
    read_year_to_date(t.node);
    EXPECT_EQ(s.rain.rain_month, 168);
    EXPECT_EQ(s.rain.rain_year, 1218);
}

// --- The month's log and total ---

TEST_F(HistoryTest, RollOverFilesTheLogUnderItsMonth) {
    // The monthly name is the month and two-digit year of the ending date: "05-31-1997" gives
    // 0597.LOG.
    struct Case {
        const char* name;
        bool monthly_exists;
        FaultCode rename_fault;
        const char* log_after;      // WXDATA.LOG afterwards ("" when gone)
        const char* monthly_after;  // 0597.LOG afterwards
        const char* error_file;     // WX.ERR afterwards
    } cases[] = {
        {"free name", false, FaultCode::none, "", "may", ""},
        {"name taken", true, FaultCode::none, "may", "old",
         "UNABLE TO RE-NAME MONTHLY FILE... Already exists\r\n"},
        {"rename refused", false, FaultCode::permission_denied, "may", "",
         "70,\"06-01-1997\",\"00:00:01\",\"\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        files.rename_fault = c.rename_fault;
        // The clock's date and time show up in the fault record that WX.ERR gets when the rename
        // is refused.
        t.fake.clock.set(1997, 6, 1, 0, 0, 1);
        files.put("WXDATA.LOG", "may");
        files.put("YTD.DAT", " 150 \r\n 1218 \r\n");
        if (c.monthly_exists) files.put("0597.LOG", "old");
        monthly_rollover(t.node, "05-31-1997");
        EXPECT_EQ(files.contents("WXDATA.LOG"), c.log_after);
        EXPECT_EQ(files.contents("0597.LOG"), c.monthly_after);
        EXPECT_EQ(files.contents("WX.ERR"), c.error_file);
        // The month total starts again either way; the year's stays.
        EXPECT_EQ(files.contents("YTD.DAT"), " 0 \r\n 1218 \r\n");
        EXPECT_EQ(s.rain.rain_month, 0);
        EXPECT_EQ(s.rain.rain_year, 1218);
    }
}

// With neither file present, the rollover neither creates files nor writes errors.
TEST_F(HistoryTest, RollOverWithoutLogOrYearToDateChangesNothing) {
    monthly_rollover(t.node, "05-31-1997");
    EXPECT_TRUE(files.files.empty());
}

// A node that was down over the turn of a month files the month at start-up.
TEST_F(HistoryTest, StartUpCatchesUpWithAMonthThatEnded) {
    // The month comes from the file's modification date, not from the clock at start-up.
    struct Case {
        const char* name;
        int year, month, day;  // when the log and YTD.DAT were last written
        const char* monthly;   // the log's new name, "" when it keeps its own
    } cases[] = {
        {"written in May", 1997, 5, 20, "0597.LOG"},
        {"written last December", 1996, 12, 31, "1296.LOG"},
        {"written this month", 1997, 6, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.files.clear();
        // Files are stamped with the clock time at which they are put, so this sets their
        // last-written date before the clock moves to June 3.
        t.fake.clock.set(c.year, c.month, c.day, 23, 55, 0);
        files.put("WXDATA.LOG", "log");
        files.put("YTD.DAT", " 150 \r\n 1218 \r\n");
        t.fake.clock.set(1997, 6, 3, 9, 0, 0);
        catch_up_month(t.node);
        const bool filed = *c.monthly != '\0';
        EXPECT_EQ(files.present("WXDATA.LOG"), !filed);
        if (filed) {
            EXPECT_EQ(files.contents(c.monthly), "log");
        }
        EXPECT_EQ(files.contents("YTD.DAT"), filed ? " 0 \r\n 1218 \r\n" : " 150 \r\n 1218 \r\n");
    }
}

}  // namespace
}  // namespace zephyx
