/*
 * Converts between calendar dates and day numbers counted from 1 January 1970, and checks whether
 * a date exists. Both conversions count in 400-year eras of 146097 days that begin on 1 March, so
 * each is the inverse of the other. The date 1970-01-01 traces to day_of_era 135080 in era 4,
 * which plus 584388 is 719468, and subtracting 719468 gives 0.
 */
#include "core/calendar.h"

namespace zephyx {

// Counted in eras of 400 years from 1 March, so the leap day ends a year.
std::int64_t days_from_civil(int year, int month, int day) {
    // January and February count as months 11 and 12 of the year before, so a leap day is the last
    // day of its counting year.
    year -= month <= 2 ? 1 : 0;
    // Rounds toward minus infinity for negative years: year -1 gives (-400) / 400 = -1, not 0.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int year_of_era = year - era * 400;
    // Days from 1 March to the month's first day: March 0, April 31, January 306.
    const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
}

void civil_from_days(std::int64_t days, int& year, int& month, int& day) {
    days += 719468;
    // Floor division again, so days before the epoch fall into the era before.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<int>(days - era * 146097);
    // Drops the leap days counted so far, so the last day of a 400-year era still divides into
    // year 399.
    const int year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int month_part = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * month_part + 2) / 5 + 1;
    month = month_part < 10 ? month_part + 3 : month_part - 9;
    year = static_cast<int>(year_of_era + era * 400) + (month <= 2 ? 1 : 0);
}

bool calendar_date(int year, int month, int day) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    // 1900 is not a leap year; 2000 is.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace zephyx
