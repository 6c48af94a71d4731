#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zephyx {

// The node's log files as CSV for plotting and export: one row per update of
// the data log, one row per day of WX.HST. Rows end with a line feed; a field
// holding a comma, a double quote or a line end is quoted.

// What a file gives: its rows, and what could not be read (each "offset N: ...").
struct LogExport {
    std::string rows;
    std::vector<std::string> warnings;
};

// The header row of the data log's CSV.
extern const char* const kDataLogColumns;
// The header row of the daily history's CSV.
extern const char* const kHistoryColumns;

// The data log's rows: date (YYYY-MM-DD), time, direction in degrees (N is
// 360), wind in mph (the log's unit / 1.55), temperature in degrees
// Fahrenheit, the rain counter in gauge counts, the field of characters 8-11
// in hex. A block cut short or a stretch that is no block gives a warning and
// no row.
LogExport data_log_csv(std::string_view bytes);
// WX.HST's rows: date (YYYY-MM-DD), peak wind mph, its time, its direction,
// high and low in degrees Fahrenheit with their times, rain in inches. A line
// cut short or not of nine fields gives a warning and no row.
LogExport history_csv(std::string_view text);

}  // namespace zephyx
