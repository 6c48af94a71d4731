/*
 * Drives the node one pass at a time against a fake clock, keyboard, files and serial links, and
 * checks what each pass sends to the TNC and leaves in StationState. run_pass lets a pass's
 * exceptions out, while run_guarded_pass catches them, counts one error, sets last_error and
 * returns false. main_loop never returns by itself, so these tests stop it with a keyboard hook
 * that throws ProgramEnd. All times are seconds since midnight: tick_base 36000 is 10:00:00, and
 * tick_length 300 puts the next update at 36300.
 */
#include "node/main_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "console/main_screen.h"
#include "console/status_clock.h"
#include "core/program_end.h"
#include "packet/heard_beacon.h"
#include "packet/tnc_link.h"
#include "platform/fault.h"
#include "test_node.h"

namespace zephyx {
namespace {

// A node past start-up: links open, clock at 10:00:00 on 06-15-2026, the first
// update due at 10:05:00, nothing connected, the station's record at hand.
struct LoopTest : ::testing::Test {
    TestNode t;
    // Bound once to the node's state, so each re-run of SetUp inside a case loop writes through to
    // the same object and sets again only the fields it names.
    StationState& s = t.node.state;

    void SetUp() override {
        t.fake.clock.set(2026, 6, 15, 10, 0, 0);
        t.node.config.tnc_port = "COM1";
        t.node.config.log_name = "WX.LOG";
        t.node.station_port = "COM2";
        s.station_input.current_record = "?*41C5D00000012";
        open_tnc_link(t.node);
        s.last_date = "06-15-2026";
        s.tick_base = 36000;
        s.tick_length = 300;
        t.node.full_screen = true;
    }
    void at(int hour, int minute, int second) {
        t.fake.clock.set(2026, 6, 15, hour, minute, second);
    }
    // connected -1 is how these tests mark a live connection; the idle time-out counts from
    // idle_since and fires only when the clock is more than 600 s past it.
    void connect_at(int seconds) {
        s.connected = -1;
        s.idle_timer_on = 1;
        s.idle_since = seconds;
    }
    // Holds everything written to the TNC link so far, across passes, so expectations grow pass by
    // pass.
    std::string sent() { return t.tnc().written; }
};

// No exception ends the node: whatever a pass throws is recorded and the next pass runs.
TEST_F(LoopTest, AnyExceptionOfAPassIsRecordedAndTheLoopGoesOn) {
    // Each case throws from the keyboard's on_empty hook, which runs when a pass polls an empty
    // keyboard; last_error is the recorded number, then the date and time, joined by dots.
    struct Case {
        const char* name;
        std::function<void()> thrown;
        const char* last_error;
    };
    const Case cases[] = {
        {"a device's plain runtime_error", [] { throw std::runtime_error("keyboard gone"); },
         " 75...06-15-2026...10:00:00"},
        {"no memory", [] { throw std::bad_alloc(); }, " 7...06-15-2026...10:00:00"},
        {"a fault", [] { throw Fault(FaultCode::disk_full); }, " 61...06-15-2026...10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case; the count is read afterwards so each case checks an increase of exactly
        // one.
        LoopTest::SetUp();
        const std::int16_t errors = s.error_count;
        t.fake.keyboard.on_empty = c.thrown;
        EXPECT_FALSE(run_guarded_pass(t.node));
        EXPECT_EQ(s.error_count, errors + 1);
        EXPECT_EQ(s.last_error, c.last_error);

        // With the hook gone, a pressed key must reach the TNC, proving the pass after a failure
        // runs normally.
        t.fake.keyboard.on_empty = nullptr;
        t.fake.keyboard.press("a");
        EXPECT_TRUE(run_guarded_pass(t.node));
        EXPECT_EQ(sent().back(), 'a');
    }
}

TEST_F(LoopTest, ScreenThreadFaultsAreRecordedByTheLoop) {
    // Three pending faults from the screen give one failed pass and one recorded error (25); the
    // next pass succeeds and counts nothing more.
    t.node.screen_faults = 3;
    EXPECT_FALSE(run_guarded_pass(t.node));
    EXPECT_EQ(s.error_count, 1);
    EXPECT_EQ(s.last_error, " 25...06-15-2026...10:00:00");
    EXPECT_TRUE(run_guarded_pass(t.node));
    EXPECT_EQ(s.error_count, 1);
}

TEST_F(LoopTest, PlainKeysGoToTheTncOnePerPass) {
    t.fake.keyboard.press("a");
    t.fake.keyboard.press("\r");
    // Two keys are queued, but the first pass sends only "a".
    run_pass(t.node);
    EXPECT_EQ(sent(), "a");
    run_pass(t.node);
    EXPECT_EQ(sent(), "a\r");
}

TEST_F(LoopTest, FunctionKeyTextGoesToTheTncOneCharacterPerPass) {
    // F2 (scan 60) reads slot 1; its five characters take five passes, and the sixth pass adds
    // nothing because the text is used up.
    s.function_keys.slots[1] = "BTNC\r";
    t.fake.keyboard.press_scan(60);  // F2
    for (const char* sent_so_far : {"B", "BT", "BTN", "BTNC", "BTNC\r", "BTNC\r"}) {
        run_pass(t.node);
        EXPECT_EQ(sent(), sent_so_far);
    }
}

TEST_F(LoopTest, MonitorModePassesStationHotKeysToTheTnc) {
    s.monitor_mode = 1;
    // In monitor mode the key goes out as a NUL followed by its scan code 20, and the beacon count
    // is left untouched.
    t.fake.keyboard.press(alt_key(20));  // ALT+T
    run_pass(t.node);
    EXPECT_EQ(sent(), std::string("\0\x14", 2));
    EXPECT_EQ(s.beacon_tick_count, 0);
}

TEST_F(LoopTest, IdleConnectionTimesOutAfterTenMinutes) {
    connect_at(36000);
    // 10:10:00 is exactly 600 s after idle_since 36000, so nothing is sent yet; at 10:10:01 the
    // message, Ctrl-C and "D" go out and the half-read TNC line is dropped.
    at(10, 10, 0);
    run_pass(t.node);
    EXPECT_EQ(sent(), "");
    at(10, 10, 1);
    s.tnc.current_line = "half a line";
    run_pass(t.node);
    EXPECT_EQ(sent(), "WxNode Timed Out...\r\x03\rD\r");
    EXPECT_EQ(s.idle_timer_on, 0);
    EXPECT_EQ(s.connected, 0);
    EXPECT_EQ(s.tnc.current_line, "");
}

TEST_F(LoopTest, OperatorKeyRestartsTheIdleTime) {
    connect_at(36000);
    at(10, 5, 0);
    // The key at 10:05:00 moves idle_since to 36300; 10:14:00 is then 540 s in and still running,
    // while 10:15:01 is 601 s in and times out.
    t.fake.keyboard.press("x");
    run_pass(t.node);
    EXPECT_EQ(s.idle_since, 36300);
    at(10, 14, 0);
    run_pass(t.node);
    EXPECT_EQ(s.idle_timer_on, 1);
    at(10, 15, 1);
    run_pass(t.node);
    EXPECT_EQ(s.idle_timer_on, 0);
}

TEST_F(LoopTest, UpdateTickRunsAtItsTimeAndRestartsTheInterval) {
    // At 10:04:59 (36299) the tick is one second short of 36300, so tick_base stays put.
    at(10, 4, 59);
    run_pass(t.node);
    EXPECT_EQ(s.tick_base, 36000);
    at(10, 5, 0);
    run_pass(t.node);
    EXPECT_EQ(s.tick_base, 36300);
    EXPECT_EQ(s.tick_length, 300);
}

TEST_F(LoopTest, UpdatesOffKeepTheTickDueUntilSwitchedOn) {
    s.updates_off = -1;
    at(10, 14, 0);
    run_pass(t.node);
    EXPECT_EQ(s.tick_base, 36000);
    // The overdue tick runs on the first pass after updates come back on, taking the present time
    // as its new base rather than the missed mark.
    s.updates_off = 0;
    run_pass(t.node);
    EXPECT_EQ(s.tick_base, 36840);  // 10:14:00, then every 300 seconds from there
}

TEST_F(LoopTest, BeaconCountdownHoldsBackWhileConnected) {
    s.beacon_interval = 6;
    s.beacon_tick_count = 0;
    // Each call advances 300 s per pass, so every pass runs one update tick.
    auto tick = [&](int n) {
        for (int i = 0; i < n; ++i) {
            t.fake.clock.advance(300);
            run_pass(t.node);
        }
    };
    tick(4);  // ticks 1-4
    EXPECT_EQ(s.beacon_tick_count, 4);
    s.connected = -1;  // connected from tick 5 to tick 9
    // The count passes the interval of 6 and reaches 9, yet no "K\r" beacon is sent while
    // connected.
    tick(5);
    EXPECT_EQ(s.beacon_tick_count, 9);
    EXPECT_EQ(sent().find("K\r"), std::string::npos);
    s.connected = 0;
    tick(1);  // tick 10: the beacon goes out and the count restarts
    EXPECT_EQ(s.beacon_tick_count, 0);
    // rfind with position 0 checks that the output begins with the beacon.
    EXPECT_EQ(sent().rfind("K\r", 0), 0u);
}

TEST_F(LoopTest, DateChangeEndsAConnectionAndStartsTheDay) {
    // idle_since 86000 is 23:53:20 of the old day. At 00:00:02 the new day takes rain_day_start
    // from rain_counter 57, restarts ticks from 2 s past midnight and sends Ctrl-C and "D".
    connect_at(86000);
    s.sample.rain_counter = 57;
    s.rain.rain_at_last_update = 12;
    t.fake.clock.set(2026, 6, 16, 0, 0, 2);
    run_pass(t.node);
    EXPECT_EQ(s.last_date, "06-16-2026");
    EXPECT_EQ(s.rain.rain_day_start, 57);
    EXPECT_EQ(s.tick_base, 2);
    EXPECT_NE(sent().find("\x03\rD\r"), std::string::npos);
    EXPECT_EQ(s.idle_timer_on, 0);
    run_pass(t.node);  // once per date
    EXPECT_EQ(s.tick_base, 2);
}

TEST_F(LoopTest, FileViewsKeepTheLiveValuesOnTheRedrawnFrame) {
    struct Case {
        const char* name;
        int scan;
        const char* typed;
    } cases[] = {{"ALT+V, no name", 47, "\r"}, {"ALT+M", 50, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.connected = -1;
        s.sample.direction_text = "NNW";
        s.extremes.high_temperature = 58;
        s.extremes.high_time = "14:02:33";
        t.fake.keyboard.press_scan(c.scan);
        for (const char* key = c.typed; *key; ++key) t.fake.keyboard.press(std::string(1, *key));
        run_pass(t.node);
        // Closing the view drops the connection and redraws row 14 columns 10-12 with the
        // direction, and row 23 with the high temperature and its time, \xF8 being the degree
        // sign.
        EXPECT_EQ(s.connected, 0);
        EXPECT_EQ(t.row(14).substr(10, 3), "NNW");
        EXPECT_EQ(t.row(23).substr(1, 14),
                  " 58 \xF8"
                  "F @ 14:02");
        EXPECT_EQ(t.node.screen.area_top(), 1);  // as the live values leave it
        EXPECT_EQ(t.node.screen.area_bottom(), 24);
        EXPECT_EQ(sent(), "");
    }
}

// A view that fails still closes: the main screen, its print area and the
// clock are back when the fault is recorded.
TEST_F(LoopTest, AFailingViewClosesBeforeTheFaultIsRecorded) {
    struct Case {
        const char* name;
        int scan;
        const char* typed;
        std::function<void(TestNode&)> arrange;
        const char* last_error;
    };
    const Case cases[] = {
        {"PgUp, then * on a full disk", 73, "*",
         [](TestNode& n) { n.fake.files.write_fault = FaultCode::disk_full; },
         " 61...06-15-2026...10:00:00"},
        {"ALT+V, the file unreadable after all", 47, "WX.HST\r",
         [](TestNode& n) {
             // The file exists so the view gets as far as reading it; only the read then fails
             // with 57.
             n.fake.files.put("WX.HST", "line\r\n");
             n.fake.files.read_faults["WX.HST"] = FaultCode::device_io_error;
         },
         " 57...06-15-2026...10:00:00"},
        {"ALT+M, MSG.ZPX unreadable after all", 50, "",
         [](TestNode& n) {
             n.fake.files.put("MSG.ZPX", "line\r\n");
             n.fake.files.read_faults["MSG.ZPX"] = FaultCode::device_io_error;
         },
         " 57...06-15-2026...10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopTest::SetUp();
        status_clock_setup(t.node, false, true, 14, 71, text_attribute(0, 7));
        status_clock_enable(t.node, true);
        draw_main_frame(t.node);
        // Captured before the view opens so the bottom row can be compared once the fault is
        // recorded.
        const std::string row_25 = t.row(25);
        c.arrange(t);
        t.fake.keyboard.press_scan(c.scan);
        for (const char* key = c.typed; *key; ++key) t.fake.keyboard.press(std::string(1, *key));
        EXPECT_FALSE(run_guarded_pass(t.node));
        EXPECT_EQ(s.last_error, c.last_error);
        EXPECT_TRUE(status_clock_on(t.node));
        EXPECT_EQ(t.row(25), row_25);
        // Rows 15 to 22 are the print area the main frame with the clock sets up; the view must
        // restore them.
        EXPECT_EQ(t.node.screen.area_top(), 15);
        EXPECT_EQ(t.node.screen.area_bottom(), 22);
        EXPECT_EQ(t.row(1).find("File to view"), std::string::npos);
        // Cleared at the end of each case because SetUp does not reset the fake file system.
        t.fake.files.write_fault = FaultCode::none;
        t.fake.files.read_faults.clear();
    }
}

// A hot key that opens a dialog is used up by it: nothing of it reaches the TNC.
TEST_F(LoopTest, DialogHotKeysSendNothingToTheTnc) {
    struct Case {
        const char* name;
        int scan;
        const char* answers;  // each character a key
    } cases[] = {
        {"ALT+B", 48, "\r\r"}, {"ALT+O", 24, "\r"}, {"ALT+G", 34, "\r"},
        {"ALT+H", 35, "x"},    {"ALT+Z", 44, "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopTest::SetUp();
        // Leftover keys and TNC output from the previous case are cleared so that only this dialog
        // is measured.
        t.fake.keyboard.keys.clear();
        t.tnc().written.clear();
        t.fake.keyboard.press_scan(c.scan);
        for (const char* key = c.answers; *key; ++key) t.fake.keyboard.press(std::string(1, *key));
        run_pass(t.node);
        // Every answer key is consumed by the dialog, with none left queued or held in
        // pending_key.
        EXPECT_TRUE(t.fake.keyboard.keys.empty());
        EXPECT_EQ(sent(), "");
        EXPECT_EQ(s.pending_key, "");
    }
}

TEST_F(LoopTest, DateChangeCopesWithAShortLastDate) {
    // An empty or cut-short last_date must still compare as a different date without throwing.
    for (const char* last : {"", "7", "07-", "07-0"}) {
        SCOPED_TRACE(std::string("'") + last + "'");
        s.last_date = last;
        t.fake.clock.set(2026, 8, 1, 0, 0, 2);
        EXPECT_NO_THROW(run_pass(t.node));
        EXPECT_EQ(s.last_date, "08-01-2026");
    }
}

TEST_F(LoopTest, MonitorModeDateChangeOnlyMovesTheDate) {
    s.monitor_mode = 1;
    s.sample.rain_counter = 57;
    t.fake.clock.set(2026, 6, 16, 0, 0, 2);
    // In monitor mode only the date moves: rain_day_start stays 0 and tick_base stays 36000.
    run_pass(t.node);
    EXPECT_EQ(s.last_date, "06-16-2026");
    EXPECT_EQ(s.rain.rain_day_start, 0);
    EXPECT_EQ(s.tick_base, 36000);
}

TEST_F(LoopTest, DailyHistoryAtTheFirstTickFromTwentyFiveToMidnight) {
    // Ticks fall at 23:54:30 and 23:59:30; the first is before 23:55 and writes no history, the
    // second is the first tick after it and records the day.
    s.tick_base = 23 * 3600 + 49 * 60 + 30;  // ticks drifted off the five-minute marks
    at(23, 54, 30);
    run_pass(t.node);
    EXPECT_EQ(s.history_date, "");
    at(23, 59, 30);
    run_pass(t.node);
    EXPECT_EQ(s.history_date, "06-15-2026");
}

TEST_F(LoopTest, WaitKeyGivesWayToTheUpdateAndFullBuffers) {
    at(10, 4, 0);
    // The fake clock advances while waiting; once 10:05:00 arrives the update is due, so wait_key
    // returns empty to let it run.
    EXPECT_EQ(wait_key(t.node), "");  // the update falls due while waiting
    EXPECT_GE(t.fake.clock.now().seconds_since_midnight(), 36300);

    at(10, 0, 0);
    // A TNC input of 4001 bytes also makes wait_key return empty instead of waiting for a key.
    t.tnc().receive(std::string(4001, 'x'));
    EXPECT_EQ(wait_key(t.node), "");

    t.tnc().input.clear();
    t.fake.keyboard.press("q");
    EXPECT_EQ(wait_key(t.node), "q");
}

TEST_F(LoopTest, WaitKeyWaitsForAKeyWhileTheUpdatesAreOff) {
    s.updates_off = -1;
    // With updates off, the overdue tick does not end the wait: wait_key keeps polling until the
    // fifth empty poll presses "k".
    at(10, 20, 0);  // the tick has been due for a quarter of an hour
    int polls = 0;
    t.fake.keyboard.on_empty = [&] {
        if (++polls == 5) t.fake.keyboard.press("k");
    };
    EXPECT_EQ(wait_key(t.node), "k");
}

TEST_F(LoopTest, AnIdleLoopSleepsUntilTheNextDueTime) {
    struct Case {
        const char* name;
        int hour, minute, second;
        bool connected, updates_off;
        double expected;  // seconds, give or take the margin
    } cases[] = {
        {"update tick", 10, 4, 30, false, false, 30},
        {"idle time-out first", 10, 4, 30, true, false, 1},  // connected at 9:54:31
        {"a minute at most", 10, 3, 0, false, true, 60},
        {"midnight", 23, 59, 50, false, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode n;
        n.fake.clock.set(2026, 6, 15, c.hour, c.minute, c.second);
        n.node.state.last_date = "06-15-2026";
        n.node.state.tick_base = 36000;
        n.node.state.tick_length = 300;
        n.node.state.updates_off = c.updates_off ? -1 : 0;
        if (c.connected) {
            n.node.state.idle_timer_on = 1;
            n.node.state.idle_since = 9 * 3600 + 54 * 60 + 31;
        }
        int reads = 0;
        n.fake.keyboard.on_empty = [&] {
            // The second empty read ends the loop, so exactly one idle wait is measured per case.
            if (++reads > 1) throw ProgramEnd{0};
        };
        EXPECT_THROW(main_loop(n.node), ProgramEnd);
        ASSERT_EQ(n.fake.waiter.waits, 1);
        EXPECT_NEAR(n.fake.waiter.waited, c.expected, 0.02);
    }
}

TEST_F(LoopTest, AnIdleLoopBlocksInsteadOfSpinning) {
    int reads = 0;
    t.fake.keyboard.on_empty = [&] {
        if (++reads > 50) throw ProgramEnd{0};
    };
    EXPECT_THROW(main_loop(t.node), ProgramEnd);
    // Every pass that found nothing waited, and no wait is longer than a minute.
    EXPECT_GE(t.fake.waiter.waits, 49);
    EXPECT_LE(t.fake.waiter.waited, 51 * 60.0);
}

// In every mode the new day starts with empty heard tables; the reading lines stay.
TEST_F(LoopTest, DateChangeEmptiesTheHeardTablesInEveryMode) {
    for (const std::int16_t monitor : {0, 1}) {
        SCOPED_TRACE(monitor);
        // Re-run because the first iteration already ran a pass on this node.
        SetUp();
        s.monitor_mode = monitor;
        s.heard.entries[0] = {"N0CALL", 3, 1, "10:00", "23:59", 1};
        s.heard.count = 1;
        s.weather_stations.entries[0].callsign = "N0CALL";
        s.weather_stations.count = 1;
        set_beacon_line(s.beacon_lines, 0, "152359   N0CALL");
        t.fake.clock.set(2026, 6, 16, 0, 0, 2);
        run_pass(t.node);
        EXPECT_EQ(s.heard.count, 0);
        EXPECT_EQ(s.heard.entries[0].callsign, "");
        EXPECT_EQ(s.weather_stations.count, 0);
        EXPECT_EQ(beacon_line(s.beacon_lines, 0), "152359   N0CALL");
    }
}

}  // namespace
}  // namespace zephyx
