/*
 * Checks dates for set_date with the Gregorian leap rule: 2024 allows February 29, 2023 does not,
 * and 2000 is a leap year.
 */
#include "platform/clock.h"

namespace zephyx {

bool valid_date(int month, int day, int year) {
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    int last = days[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

}  // namespace zephyx
