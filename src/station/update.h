#pragma once
#include <string>

namespace zephyx {

struct Node;

// The five-minute update and the rain values derived from the readings.

// The five-minute update: books rain, builds the change mask, prints the update line.
void run_update(Node& node);
// Resets what the day's history record has taken, right after it is written.
void end_of_day_reset(Node& node);
// First station step of the change of date, before its update: the day's rain
// starts from the current counter, and nothing is booked as already counted.
void new_day_rain_reset(Node& node);
// Last station step of the change of date: the day's extremes and lowest chill start anew.
void new_day_reset(Node& node);
// Dew point in degrees Fahrenheit for degrees Fahrenheit and percent humidity.
float dew_point(float temperature, float humidity);
// Rain of today in gauge counts.
float rain_today(const Node& node);
// Rain of the last hour (the last 12 updates) in gauge counts, never below 0.
float rain_last_hour(const Node& node);
// Rain of the month to date in gauge counts.
float rain_month_to_date(const Node& node);
// Rain of the year to date in gauge counts.
float rain_year_to_date(const Node& node);

}  // namespace zephyx
