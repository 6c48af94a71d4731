// The logs written by the main loop's timed work: the update tick, 23:55 and
// the change of date, run pass by pass on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "logs/data_log.h"
#include "logs/data_log_format.h"
#include "node/main_loop.h"
#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {
namespace {

// A running node logging to WX.LOG with a 100-count gauge, at 06-15-2026
// 23:50:00 right after a tick, with YTD.DAT and a beacon every tick.
struct TimedLogsTest : ::testing::Test {
    TestNode t;
    StationState& s = t.node.state;
    FakeFileSystem& files = t.fake.files;

    void SetUp() override {
        // Cases of a table start afresh on the same node.
        close_data_log(t.node);
        s = StationState{};
        files.files.clear();
        files.open_faults.clear();
        files.write_fault = files.rename_fault = FaultCode::none;
        t.fake.clock.set(2026, 6, 15, 23, 50, 0);
        t.node.config.tnc_port = "COM1";
        t.node.config.log_name = "WX.LOG";
        t.node.config.rain_gauge_factor = 100;
        t.node.station_port = "COM2";
        t.node.full_screen = true;
        open_tnc_link(t.node);
        s.last_date = "06-15-2026";
        s.tick_base = 23 * 3600 + 50 * 60;
        s.tick_length = 300;
        s.beacon_interval = 1;
        s.station_input.current_record = "?*41C5D00000012";  // E, 28 mph, 37 F, 18 counts
        s.sample.rain_counter = 18;
        s.rain.rain_day_start = 18;  // none of it today
        files.put("YTD.DAT", " 150 \r\n 1200 \r\n");
        open_data_log(t.node);
    }
    void at(int month, int day, int hour, int minute, int second) {
        t.fake.clock.set(2026, month, day, hour, minute, second);
    }
    int beacons() const {
        const std::string& sent = t.fake.ports.links.at("COM1").written;
        int n = 0;
        for (std::size_t p = 0; (p = sent.find("K\r", p)) != std::string::npos; ++p) ++n;
        return n;
    }
    std::size_t history_records() const {
        const std::string h = files.contents("WX.HST");
        return static_cast<std::size_t>(std::count(h.begin(), h.end(), '\n'));
    }
};

TEST_F(TimedLogsTest, TheTickAtFiveToMidnightClosesTheDay) {
    s.extremes.gust = 12;
    at(6, 15, 23, 55, 0);
    run_pass(t.node);
    EXPECT_EQ(files.contents("WX.HST"),
              "\"06-15-2026\",28,\"23:55:00\",\" E \",37,\"23:55\",37,\"23:55\",0\r\n");
    EXPECT_EQ(files.contents("YTD.DAT"), " 150 \r\n 1200 \r\n");  // no rain today
    // The report and row 23 no longer carry the day's highs and lows.
    EXPECT_EQ(s.extremes.high_temperature, -56);
    EXPECT_EQ(s.extremes.low_temperature, 100);
    EXPECT_EQ(s.extremes.peak_wind, 0);
    EXPECT_EQ(s.extremes.gust, 0);
    EXPECT_EQ(beacons(), 1);
}

// The mark's work runs only once the clock reads the mark: a few
// milliseconds before 23:55:00 nothing is due.
TEST_F(TimedLogsTest, ATickNeverRunsBeforeItsMark) {
    at(6, 15, 23, 54, 59);
    t.fake.clock.time.millisecond = 996;
    run_pass(t.node);
    EXPECT_EQ(s.tick_base, 23 * 3600 + 50 * 60);
    t.fake.clock.advance(0.004);
    run_pass(t.node);
    EXPECT_EQ(s.tick_base, 23 * 3600 + 55 * 60);
    EXPECT_EQ(history_records(), 1u);
}

// Each log step of the tick runs on its own: whichever fails is recorded, and
// the steps after it, the beacon and the resets still run.
TEST_F(TimedLogsTest, AFaultInOneStepOfTheTickLeavesTheOthers) {
    struct Case {
        const char* name;
        std::function<void(FakeFileSystem&)> refuse;
        int fault;
        std::size_t records;  // WX.HST records after the tick
        const char* year_to_date;
    } cases[] = {
        {"the data log", [](FakeFileSystem& f) { f.open_faults["WX.LOG"] = FaultCode::disk_full; },
         61, 1, " 168 \r\n 1218 \r\n"},
        {"WX.HST",
         [](FakeFileSystem& f) { f.open_faults["WX.HST"] = FaultCode::permission_denied; }, 70, 0,
         " 168 \r\n 1218 \r\n"},
        {"YTD.DAT with one number", [](FakeFileSystem& f) { f.put("YTD.DAT", " 150 \r\n"); }, 62, 1,
         " 150 \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedLogsTest::SetUp();
        close_data_log(t.node);  // the tick must open the log itself
        s.rain.rain_day_start = 0;
        s.rain.rain_at_last_update = 18;  // 18 counts today
        c.refuse(files);
        s.extremes.gust = 12;
        s.extremes.high_temperature = 80;
        at(6, 15, 23, 55, 0);
        run_guarded_pass(t.node);
        files.open_faults.clear();
        EXPECT_GE(s.error_count, 1);
        EXPECT_EQ(files.contents("WX.ERR").substr(0, 3), std::to_string(c.fault) + ",");
        EXPECT_EQ(history_records(), c.records);
        EXPECT_EQ(files.contents("YTD.DAT"), c.year_to_date);
        EXPECT_EQ(s.extremes.high_temperature, -56);
        EXPECT_EQ(s.extremes.gust, 0);
        EXPECT_EQ(s.history_date, "06-15-2026");
        EXPECT_GE(beacons(), 1);
    }
}

// The change of date in a folder that refuses to rename, with a full disk, or
// with a log that will not open: the day still starts.
TEST_F(TimedLogsTest, AFaultInOneStepOfTheDateChangeLeavesTheOthers) {
    struct Case {
        const char* name;
        std::function<void(FakeFileSystem&)> refuse;
        int fault;
        const char* log_name_after;  // where the old month's log is afterwards
    } cases[] = {
        {"rename refused", [](FakeFileSystem& f) { f.rename_fault = FaultCode::permission_denied; },
         70, "WX.LOG"},
        {"disk full", [](FakeFileSystem& f) { f.write_fault = FaultCode::disk_full; }, 61,
         "0626.LOG"},
        {"log will not open",
         [](FakeFileSystem& f) { f.open_faults["WX.LOG"] = FaultCode::permission_denied; }, 70,
         "WX.LOG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedLogsTest::SetUp();
        s.last_date = "06-30-2026";
        s.connected = -1;
        s.idle_timer_on = 1;
        s.idle_since = 23 * 3600 + 50 * 60;
        s.extremes.high_time = "14:00";
        c.refuse(files);
        at(7, 1, 0, 0, 2);
        run_guarded_pass(t.node);
        files.write_fault = FaultCode::none;
        files.rename_fault = FaultCode::none;
        files.open_faults.clear();
        EXPECT_GE(s.error_count, 1);
        EXPECT_TRUE(files.present(c.log_name_after));
        EXPECT_EQ(s.last_date, "07-01-2026");
        EXPECT_EQ(s.tick_base, 2);
        EXPECT_EQ(s.idle_timer_on, 0);
        EXPECT_EQ(s.extremes.high_time, "");
        EXPECT_EQ(s.extremes.high_temperature, -56);
    }
}

// Ticks that drifted: the last one of the day came just before 23:55 and the
// next one after midnight. The day keeps its record, written at the change of
// date with the rain of that last tick.
TEST_F(TimedLogsTest, ADayWhoseTicksDriftedPastFiveToMidnightKeepsItsRecord) {
    struct Case {
        const char* name;
        int last_tick_minute, last_tick_second;
        bool updates_off_at_midnight;
        std::size_t records;
    } cases[] = {
        {"last tick 23:54:59", 54, 59, false, 1},
        {"last tick 23:50:00", 50, 0, false, 1},
        {"last tick 23:49:59", 49, 59, false, 0},
        {"updates off at midnight", 54, 59, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimedLogsTest::SetUp();
        s.tick_base = 23 * 3600 + c.last_tick_minute * 60 + c.last_tick_second - 300;
        s.station_input.current_record = "?*41C5D00000024";  // 36 counts, 18 of them today
        at(6, 15, 23, c.last_tick_minute, c.last_tick_second);
        run_pass(t.node);
        ASSERT_EQ(s.tick_base, 23 * 3600 + c.last_tick_minute * 60 + c.last_tick_second);
        s.sample.rain_counter = 40;  // rain after the last tick belongs to no record
        s.updates_off = c.updates_off_at_midnight ? -1 : 0;
        at(6, 16, 0, 0, 3);
        run_pass(t.node);
        EXPECT_EQ(history_records(), c.records);
        if (c.records == 0) continue;
        EXPECT_EQ(files.contents("WX.HST").substr(0, 13), "\"06-15-2026\",");
        EXPECT_NE(files.contents("WX.HST").find(",.18\r\n"), std::string::npos);
        EXPECT_EQ(files.contents("YTD.DAT"), " 168 \r\n 1218 \r\n");
        at(6, 16, 0, 5, 3);
        run_pass(t.node);
        EXPECT_EQ(history_records(), c.records);  // once per date
    }
}

TEST_F(TimedLogsTest, TheDataLogReachesTheDiskTwiceAnHour) {
    s.tick_base = 23 * 3600 + 20 * 60;
    at(6, 15, 23, 25, 0);
    const int before = files.flushes;
    run_pass(t.node);
    EXPECT_EQ(files.flushes, before + 1);
    EXPECT_EQ(s.log_open, 1);
}

// ALT+J deletes WX.ERR; a second ALT+J finds none, which is itself a fault
// recorded in a new WX.ERR.
TEST_F(TimedLogsTest, DeletingTheErrorLogTwice) {
    files.put("WX.ERR", "old\r\n");
    at(6, 15, 23, 51, 0);
    t.fake.keyboard.press_scan(36);
    EXPECT_TRUE(run_guarded_pass(t.node));
    EXPECT_FALSE(files.present("WX.ERR"));
    t.fake.keyboard.press_scan(36);
    EXPECT_FALSE(run_guarded_pass(t.node));
    EXPECT_EQ(files.contents("WX.ERR"), "53,\"06-15-2026\",\"23:51:00\",\"\"\r\n");
    EXPECT_EQ(s.error_count, 1);
    EXPECT_EQ(s.last_error, " 53...06-15-2026...23:51:00");
}

// A month of updates as the loop runs them, with stalls, a clock set back and
// forth and the turn of the month: a reader of the logs gets every logged
// update back, values exact and times within 150 s.
TEST(DataLogRoundTrip, ReaderGetsBackEveryUpdate) {
    for (char kind : {'*', '#'}) {
        SCOPED_TRACE(std::string(1, kind));
        TestNode t;
        StationState& s = t.node.state;
        t.fake.clock.set(2026, 5, 20, 10, 7, 30);
        t.node.config.log_name = "WX.LOG";
        t.node.config.rain_gauge_factor = 100;
        t.node.config.tnc_port = "COM1";
        open_tnc_link(t.node);
        s.last_date = "05-20-2026";
        s.tick_base = 10 * 3600 + 7 * 60 + 30;
        s.tick_length = 150;
        s.station_input.speed_divisor = kind == '#' ? static_cast<double>(1.55f) : 1.0;
        unsigned step = 0;
        auto next_record = [&] {
            ++step;
            char record[24];
            const unsigned speed = kind == '*' ? step * 7 % 101 : step * 7 % 156;
            std::snprintf(record, sizeof record, "?%c%X%02X%02X%04X%04X", kind, step / 3 % 16,
                          speed, 56 + step / 5 % 90, step % 977, step / 40 % 65536);
            s.station_input.current_record = record;
        };
        next_record();
        open_data_log(t.node);

        struct Update {
            std::int64_t seconds;
            std::string bytes;  // the full record of what was logged
        };
        std::vector<Update> fed = {
            {log_time_of(t.fake.clock.now()),
             full_record(s.station_input.current_record, s.log_speed_factor)}};
        for (int pass = 0; pass < 31 * 24 * 60; ++pass) {
            if (pass % 997 == 500) t.fake.clock.advance(1500);          // the node stalled
            if (pass == 9000) t.fake.clock.set(2026, 5, 26, 11, 0, 0);  // set back an hour
            if (pass == 12000) t.fake.clock.advance(2 * 3600);          // and forward
            t.fake.clock.advance(pass % 5 == 0 ? 61 : 59);
            next_record();
            const std::int32_t base = s.tick_base;
            const std::string date = s.last_date;
            run_pass(t.node);
            ASSERT_FALSE(s.tick_base != base && s.last_date != date && pass > 0 &&
                         s.last_tick_date == s.last_date && s.last_tick_seconds == s.tick_base);
            if (s.tick_base != base || s.last_date != date)
                fed.push_back({log_time_of(t.fake.clock.now()),
                               full_record(s.station_input.current_record, s.log_speed_factor)});
        }
        ASSERT_TRUE(t.fake.files.present("0526.LOG"));
        ASSERT_EQ(s.error_count, 0);

        std::vector<DataLogRow> rows;
        for (const char* name : {"0526.LOG", "WX.LOG"}) {
            const DataLogReading reading = read_data_log(t.fake.files.contents(name));
            EXPECT_TRUE(reading.warnings.empty()) << name;
            rows.insert(rows.end(), reading.rows.begin(), reading.rows.end());
        }
        ASSERT_EQ(rows.size(), fed.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string& b = fed[i].bytes;
            auto byte = [&](int at) {
                return static_cast<std::uint8_t>(b[static_cast<std::size_t>(at)]);
            };
            ASSERT_EQ(rows[i].direction, byte(4));
            ASSERT_EQ(rows[i].speed, byte(5));
            ASSERT_EQ(rows[i].temperature, byte(6));
            ASSERT_EQ(rows[i].rain, byte(2) | byte(3) << 8);
            ASSERT_LE(std::llabs(rows[i].seconds - fed[i].seconds), 150);
        }
    }
}

}  // namespace
}  // namespace zephyx
