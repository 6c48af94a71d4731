#pragma once
#include <cstdint>
#include <string>

namespace zephyx {

struct StationState;

// Sets the option fields of the state from the command line; true when "/Q"
// was given. Options are found anywhere in the upper-cased line.
bool parse_options(StationState& state, const std::string& command_line);
// Seconds from a time of day (HH:MM:SS) to the next time whose minutes are a
// multiple of 5: 1 to 300.
std::int16_t first_tick_length(const std::string& time_of_day);

}  // namespace zephyx
