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
        EXPECT_EQ(time_text(c.time), c.time_of_day);
        EXPECT_TRUE(date_text_is(c.date, c.time));
    }
}

// The main loop's look at the date: true only for the very text date_text makes.
TEST(ClockText, DateTextIsMatchesOnlyThatDate) {
    const LocalTime june_5{2026, 6, 5, 9, 7, 3, 0};
    struct Case {
        const char* text;
        bool same;
    } cases[] = {
        {"06-05-2026", true}, {"06-05-2025", false}, {"06-06-2026", false}, {"07-05-2026", false},
        {"6-05-2026", false}, {"06/05/2026", false}, {"", false},           {"06-05-20266", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(date_text_is(c.text, june_5), c.same);
    }
}

}  // namespace
}  // namespace zephyx
