#pragma once
#include <string>

namespace zephyx {

struct Node;

// The five-minute update and the rain values derived from the readings.

// The five-minute update: books rain, builds the change mask, prints the update line.
void run_update(Node& node);
// Resets what the day's history record has taken, right after it is written.
void end_of_day_reset(Node& node);
// The station steps of the change of date.
void new_day_reset(Node& node);
// Dew point in degrees Fahrenheit for degrees Fahrenheit and percent humidity.
float dew_point(float temperature, float humidity);
// Rain of today in gauge counts.
float rain_today(const Node& node);
// Rain of the month to date in gauge counts.
float rain_month_to_date(const Node& node);
// Rain of the year to date in gauge counts.
float rain_year_to_date(const Node& node);

}  // namespace zephyx
