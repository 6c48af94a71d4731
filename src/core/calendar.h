#pragma once
#include <cstdint>

namespace zephyx {

// Dates of the (Gregorian) calendar as day numbers, for the logs' own dating.

// Days from 01-01-1970 to a date (negative before it).
std::int64_t days_from_civil(int year, int month, int day);
// The date of a day number of days_from_civil.
void civil_from_days(std::int64_t days, int& year, int& month, int& day);
// True for a real date: month 1-12, a day the month has (29 February in leap years).
bool calendar_date(int year, int month, int day);

}  // namespace zephyx
