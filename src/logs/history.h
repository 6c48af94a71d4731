#pragma once
#include <string>

namespace zephyx {

struct Node;

// The daily history WX.HST, the year-to-date rain YTD.DAT and the monthly
// roll-over of the data log. Nothing of it runs without a weather station.

// Appends the record of the day `date`, with `rain_counts` of rain, to WX.HST;
// then resets the day's extremes (also when the append fails).
void write_daily_history(Node& node, const std::string& date, float rain_counts);
// When YTD.DAT exists: rewrites it with its month and year totals plus
// `rain_counts`, and keeps the new totals in memory.
void update_year_to_date(Node& node, float rain_counts);
// Reads the month and year rain from YTD.DAT when it exists.
void read_year_to_date(Node& node);
// Files the data log under the name of the month of `previous_date` (MMYY.LOG)
// unless that name is taken, and starts the month total of YTD.DAT at 0.
void monthly_rollover(Node& node, const std::string& previous_date);
// Start-up: files a data log last written in an earlier month under that
// month, and starts the month total of a YTD.DAT last written in an earlier
// month at 0 (its year total stays).
void catch_up_month(Node& node);

}  // namespace zephyx
