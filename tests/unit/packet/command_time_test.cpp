/*
 * Drives the //TIME command through CommandFixture with the fake clock at 10:07:30 on 15 June
 * 2026, and checks the reply, the clock afterwards and the tick fields. A valid six-digit time
 * sets the clock and realigns the tick: tick_base becomes the seconds since midnight and
 * tick_length the seconds left to the next five-minute mark. An impossible time raises fault 5 and
 * changes nothing. A trailing question mark only reports the clock, and a lower-case command gets
 * no answer.
 */
#include <gtest/gtest.h>

#include <string>

#include "command_fixture.h"
#include "core/clock_text.h"
#include "platform/fault.h"

namespace zephyx {
namespace {

// The clock is at 10:07:30 on 06-15-2026.
TEST_F(CommandFixture, TimeSetsTheProgramClockAndRealignsTheTick) {
    struct Case {
        const char* name;
        std::string line;
        std::string reply;
        int hour, minute, second;
        // Seconds since midnight after the command: 10:12:30 gives 10*3600 + 12*60 + 30 = 36750.
        std::int32_t tick_base;
        // Seconds to the next five-minute mark: 10:12:30 is 150 s short of 10:15:00, and a time
        // exactly on a mark gets a full 300.
        std::int16_t tick_length;
    };
    const Case cases[] = {
        {"on a five-minute mark", "//TIME 142500\r", "06-15-2026    14:25:00", 14, 25, 0, 51900,
         300},
        {"anywhere in the line, any separator", "ok //TIME:235959\r", "06-15-2026    23:59:59", 23,
         59, 59, 86399, 1},
        {"midnight", "//TIME 000000\r", "06-15-2026    00:00:00", 0, 0, 0, 0, 300},
        {"between marks", "//TIME 101230\r", "06-15-2026    10:12:30", 10, 12, 30, 36750, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case wrote and resets the clock, so every case starts from
        // 10:07:30.
        t.tnc().written.clear();
        t.fake.clock.set(2026, 6, 15, 10, 7, 30);
        serve(c.line);
        EXPECT_EQ(sent(), as_sent({c.reply, "By N0CALL [06/15/26 09:59:00]\r"}));
        const LocalTime now = t.fake.clock.now();
        EXPECT_EQ(now.hour, c.hour);
        EXPECT_EQ(now.minute, c.minute);
        EXPECT_EQ(now.second, c.second);
        EXPECT_EQ(now.day, 15);
        EXPECT_EQ(s.tick_base, c.tick_base);
        EXPECT_EQ(s.tick_length, c.tick_length);
    }
}

TEST_F(CommandFixture, TimeWithNonDigitsRepliesInvalidEntryAndRealignsTheTick) {
    s.tick_base = 0;
    s.tick_length = 300;
    serve("//TIME 1234\r");  // the carriage return falls into the seconds
    EXPECT_EQ(sent(), as_sent({"Invalid Entry"}));
    EXPECT_EQ(t.fake.clock.now().hour, 10);
    EXPECT_EQ(t.fake.clock.now().minute, 7);
    // The clock stays at 10:07:30, yet the tick is still realigned to it: 36450 s since midnight,
    // which is 150 s before 10:10:00.
    EXPECT_EQ(s.tick_base, 36450);
    EXPECT_EQ(s.tick_length, 150);
}

TEST_F(CommandFixture, TimeThatDoesNotExistIsRefusedWithFault5) {
    const char* lines[] = {"//TIME 240000\r", "//TIME 126000\r", "//TIME 120060\r",
                           "//TIME 995959\r", "//TIME\r"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        s.tick_base = 7;
        try {
            serve(line);
            ADD_FAILURE() << "no fault";
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.number, 5);
        }
        EXPECT_EQ(time_text(t.fake.clock.now()), "10:07:30");
        EXPECT_EQ(s.tick_base, 7);
        EXPECT_EQ(sent(), "");
    }
}

TEST_F(CommandFixture, TimeQuestionOnlyShowsTheClock) {
    s.tick_base = 7;
    serve("//TIME 120000 ?\r");
    EXPECT_EQ(sent(), as_sent({"DOS time is 10:07:30"}));
    EXPECT_EQ(time_text(t.fake.clock.now()), "10:07:30");
    EXPECT_EQ(s.tick_base, 7);
}

TEST_F(CommandFixture, TimeInLowerCaseIsIgnored) {
    serve("//time 120000\r");
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(time_text(t.fake.clock.now()), "10:07:30");
}

}  // namespace
}  // namespace zephyx
