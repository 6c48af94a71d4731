#pragma once
#include <string>

#include "platform/clock.h"

namespace zephyx {

struct Node;

// "MM-DD-YYYY".
std::string date_text(const LocalTime& t);
// True when `text` is the "MM-DD-YYYY" of that date; makes no text.
bool date_text_is(const std::string& text, const LocalTime& t);
// "HH:MM:SS".
std::string time_text(const LocalTime& t);
// "HH:MM", the first five characters of time_text.
std::string hours_minutes_text(const LocalTime& t);
// The seconds-since-midnight clock as the logic reads it (single precision).
float clock_seconds(Node& node);
// The same, rounded to a whole second (halves to even).
std::int32_t clock_seconds_rounded(Node& node);
// Today's date and the time of day now, from one reading.
std::string today(Node& node);
std::string time_of_day(Node& node);

}  // namespace zephyx
