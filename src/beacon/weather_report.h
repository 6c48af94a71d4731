#pragma once
#include <string>
#include <vector>

namespace zephyx {

struct Node;

// The weather report sent to a connected user.

// The report's lines for the current values; pads an empty or short peak
// wind direction with a blank on each side (as the daily history then shows it).
std::vector<std::string> weather_report_lines(Node& node, bool year_to_date_known);
// The report as it goes to a connected user: reads YTD.DAT when it exists,
// makes rows 1-11 the print area, re-reads the rain counter from the current
// record and returns the lines.
std::vector<std::string> compose_weather_report(Node& node);
// After the report is sent: shows the connect count on the status line, makes
// rows 1-14 the print area and empties the TNC line being assembled.
void finish_weather_report(Node& node);

}  // namespace zephyx
