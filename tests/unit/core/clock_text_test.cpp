/*
 * Checks that dates print as month-day-year and times as hours:minutes:seconds, with every field
 * padded with zeros.
 */
#include "core/clock_text.h"

#include <gtest/gtest.h>

namespace zephyx {
namespace {

TEST(ClockText, DateAndTimeWithLeadingZeros) {
    struct Case {
        LocalTime time;
        const char* date;
        const char* time_of_day;
    } cases[] = {
        {{2026, 6, 5, 9, 7, 3, 0}, "06-05-2026", "09:07:03"},
        {{1999, 12, 31, 23, 59, 59, 999}, "12-31-1999", "23:59:59"},
        {{2000, 1, 1, 0, 0, 0, 0}, "01-01-2000", "00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(date_text(c.time), c.date);
        // The seventh LocalTime field (999 in the second case) appears in neither text.
        EXPECT_EQ(time_text(c.time), c.time_of_day);
    }
}

}  // namespace
}  // namespace zephyx
