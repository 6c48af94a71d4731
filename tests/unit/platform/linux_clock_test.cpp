/*
 * Tests LinuxClock, which keeps the program's date and time of day as an offset from the host's
 * clock. set_time_of_day and set_date refuse impossible values with fault 5 and otherwise shift
 * that offset. now and local_time read host time through the offset, and host_time converts back.
 * steady_seconds does not follow the offset.
 */
#include "platform/linux/linux_clock.h"

#include <gtest/gtest.h>

#include <chrono>

#include "fault_of.h"

namespace zephyx {
namespace {

using std::chrono::system_clock;

// Seconds from one program time to another on the same or the next day.
double seconds_between(const LocalTime& a, const LocalTime& b) {
    // A difference below minus twelve hours is taken to cross midnight. For example, a at 23:59:50
    // (86390) and b at 00:00:05 (5) give -86385, which becomes 15.
    double d = b.seconds_since_midnight() - a.seconds_since_midnight();
    return d < -43200 ? d + 86400 : d;
}

// The time of day: hours above 23, minutes or seconds above 59 are refused and
// leave the clock as it was.
TEST(LinuxClock, RefusesImpossibleTimesOfDay) {
    struct Case {
        int hour, minute, second;
    };
    const Case cases[] = {{25, 0, 0},  {24, 0, 0},  {-1, 0, 0}, {12, 60, 0},
                          {12, -1, 0}, {12, 0, 60}, {12, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
        // A fresh clock per case, so a refused call is compared with a clock nothing has moved.
        LinuxClock clock;
        EXPECT_EQ(fault_of([&] { clock.set_time_of_day(c.hour, c.minute, c.second); }), 5);
        // A second fresh clock reads the host's own time; the refused clock must still agree with
        // it within a second.
        LocalTime host = LinuxClock().now();
        EXPECT_NEAR(seconds_between(host, clock.now()), 0.0, 1.0);
    }
}

TEST(LinuxClock, SettingTheTimeOfDayMovesNowAndKeepsTheDate) {
    struct Case {
        int hour, minute, second;
    };
    const Case cases[] = {{10, 20, 30}, {0, 0, 0}, {23, 59, 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute << ":" << c.second);
        LinuxClock clock;
        clock.set_date(6, 15, 2026);  // a date far from midnight troubles and summer-time changes
        // The host time is read just before setting, so local_time(host) should give the set time.
        // The 0.5 s allows for the gap between the two calls.
        system_clock::time_point host = system_clock::now();
        clock.set_time_of_day(c.hour, c.minute, c.second);
        LocalTime t = clock.local_time(host);
        EXPECT_EQ(t.year, 2026);
        EXPECT_EQ(t.month, 6);
        EXPECT_EQ(t.day, 15);
        // The last field is the millisecond.
        LocalTime wanted{2026, 6, 15, c.hour, c.minute, c.second, 0};
        EXPECT_NEAR(seconds_between(wanted, t), 0.0, 0.5);
    }
}

TEST(LinuxClock, RefusesImpossibleDates) {
    struct Case {
        int month, day, year;
    };
    // 2024 is a leap year and 2023 is not, while 2100 refuses even 29 February. The years 1979 and
    // 2100 are refused outright.
    const Case cases[] = {{2, 30, 2024}, {2, 29, 2023}, {4, 31, 2026}, {13, 1, 2026},
                          {0, 1, 2026},  {1, 0, 2026},  {1, 32, 2026}, {1, 1, 1979},
                          {1, 1, 2100},  {2, 29, 2100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "-" << c.day << "-" << c.year);
        LinuxClock clock;
        LocalTime before = clock.now();
        EXPECT_EQ(fault_of([&] { clock.set_date(c.month, c.day, c.year); }), 5);
        LocalTime after = clock.now();
        // Packed as yyyymmdd, so that 15 June 2026 becomes 20260615 and one comparison covers all
        // three fields.
        EXPECT_EQ(after.year * 10000 + after.month * 100 + after.day,
                  before.year * 10000 + before.month * 100 + before.day);
    }
}

TEST(LinuxClock, SettingTheDateKeepsTheTimeOfDay) {
    LinuxClock clock;
    // The time is set before the date, and the date change must leave 09:30:00 in place.
    clock.set_time_of_day(9, 30, 0);
    clock.set_date(2, 29, 2024);
    LocalTime t = clock.now();
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_NEAR(seconds_between(LocalTime{2024, 2, 29, 9, 30, 0, 0}, t), 0.0, 1.0);
}

// One reading gives date and time together: two seconds after 23:59:59 on
// 31 Dec it is 1 Jan of the next year.
TEST(LinuxClock, TheDateTurnsWithTheTimeOfDay) {
    LinuxClock clock;
    clock.set_date(12, 31, 2025);
    system_clock::time_point host = system_clock::now();
    clock.set_time_of_day(23, 59, 59);
    // Two seconds past 23:59:59 crosses midnight, so the date must roll over in the same reading.
    // The second may be 0 or 1 because host was read just before setting.
    LocalTime t = clock.local_time(host + std::chrono::seconds(2));
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_LE(t.second, 1);
}

TEST(LinuxClock, SteadySecondsIgnoreTheTimeOfDay) {
    LinuxClock clock;
    double before = clock.steady_seconds();
    LocalTime now = clock.now();
    // Shifts the time of day by twelve hours; the steady reading must advance only by the real
    // time that passed.
    clock.set_time_of_day((now.hour + 12) % 24, now.minute, now.second);
    double after = clock.steady_seconds();
    EXPECT_GE(after, before);
    EXPECT_LT(after - before, 1.0);
}

TEST(LinuxClock, HostTimeAndLocalTimeRoundTripWithTheOffset) {
    LinuxClock clock;
    clock.set_date(3, 5, 2024);
    clock.set_time_of_day(6, 7, 8);
    const LocalTime when{2024, 3, 5, 6, 7, 8, 250};
    // host_time must undo local_time down to the millisecond.
    LocalTime back = clock.local_time(clock.host_time(when));
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 3);
    EXPECT_EQ(back.day, 5);
    EXPECT_EQ(back.hour, 6);
    EXPECT_EQ(back.minute, 7);
    EXPECT_EQ(back.second, 8);
    EXPECT_EQ(back.millisecond, 250);
    // The offset is the program's own: a fresh clock reads the host's time.
    EXPECT_NE(LinuxClock().host_time(when), clock.host_time(when));
}

}  // namespace
}  // namespace zephyx
