#pragma once
#include <string>
#include <vector>

namespace zephyx {

struct Node;

// The weather report sent to a connected user.

// The report's lines for the current values; pads an empty or short peak
// wind direction with a blank on each side (as the daily history then shows it).
std::vector<std::string> weather_report_lines(Node& node, bool year_to_date_known);
// Reads YTD.DAT when it exists, re-reads the rain counter from the current
// record, sends the report lines to the TNC, shows the connect count on the
// status line and empties the TNC line being assembled.
void send_weather_report(Node& node);

}  // namespace zephyx
