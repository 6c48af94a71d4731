#pragma once
#include <string>

namespace zephyx {

struct Node;

// The daily history, year-to-date rain and the monthly roll-over.

// Appends the day's record to WX.HST, then resets the day's values.
void write_daily_history(Node& node);
// Rewrites YTD.DAT with the month and year rain.
void update_year_to_date(Node& node);
// Reads the month and year rain from YTD.DAT when it exists.
void read_year_to_date(Node& node);
// Files the data log under the name of the month of `previous_date`.
void monthly_rollover(Node& node, const std::string& previous_date);

}  // namespace zephyx
