#pragma once
#include <string>

#include "core/weather_records.h"

namespace zephyx {

// Cuts the station's character stream into records by their length, one
// character at a time, knowing nothing of ports or screens.

// Feeds one received character. True when it completes a record, which is
// moved into `record` (its closing carriage return included). A record whose
// last character is not a carriage return is out of step: it and the rest of
// its line are dropped. Nothing is cut while the record length is unknown (0).
bool cut_station_char(StationInput& input, char c, std::string& record);

}  // namespace zephyx
