/*
 * Checks the conversion between civil dates and a day count whose zero is 1970-01-01, in both
 * directions, and the test of whether a year, month and day form a real date.
 */
#include "core/calendar.h"

#include <gtest/gtest.h>

namespace zephyx {
namespace {

TEST(Calendar, DayNumbersBothWays) {
    struct Case {
        int year, month, day;
        std::int64_t days;
    } cases[] = {
        {1970, 1, 1, 0},     {1969, 12, 31, -1},    {1997, 6, 15, 10027}, {2000, 2, 29, 11016},
        {2000, 3, 1, 11017}, {2097, 12, 31, 46751}, {2100, 3, 1, 47541},  {1600, 1, 1, -135140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        // Each case is converted both ways, so a day count and its date must match exactly,
        // including the negative counts before 1970.
        EXPECT_EQ(days_from_civil(c.year, c.month, c.day), c.days);
        int year = 0, month = 0, day = 0;
        civil_from_days(c.days, year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(Calendar, RealDates) {
    EXPECT_TRUE(calendar_date(2000, 2, 29));
    // 2000 is a leap year as a multiple of 400, while 1900, a century year that is not, is not.
    EXPECT_FALSE(calendar_date(1900, 2, 29));
    EXPECT_FALSE(calendar_date(1997, 2, 29));
    EXPECT_TRUE(calendar_date(1970, 12, 31));
    EXPECT_FALSE(calendar_date(1997, 4, 31));
    EXPECT_FALSE(calendar_date(1997, 13, 1));
    EXPECT_FALSE(calendar_date(1997, 1, 0));
}

}  // namespace
}  // namespace zephyx
