#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/heard_records.h"
#include "platform/clock.h"

namespace zephyx {

struct Node;
struct AprsWeather;

// Other stations' weather readings, decoded from the TNC's monitor lines.

// The compass text of a direction-scale value (0-255 of a full turn, or degrees / 1.4).
std::string compass_text(double scale_value);
// The number at the start of received text, as parse_number reads it; a number
// too large for single precision gives an infinity of its sign, never a fault.
double received_number(std::string_view text);
// Pressure in inches of mercury from the text after its first "b"/"B": five
// digits are tenths of a millibar; otherwise four characters without the
// thousands digit ("0132" is 1013.2). None without a "b", for 0, or past range.
std::optional<float> pressure_in_text(std::string_view text);
// Humidity in percent from the three characters after the first "h"/"H" ("00" is
// 100); none without an "h".
std::optional<float> humidity_in_text(std::string_view text);

// Reads the line as a heard reading, cutting it as the decoder does on the way
// (after a first blank past column 20; four characters at a time while it holds
// "cmd:"). `now` stamps the forms that carry no time. None when the line holds
// no reading of any form; the cuts stay.
std::optional<HeardReading> read_heard_reading(std::string& line, const LocalTime& now);

// The reading booked for APRS weather: the direction on the compass, the gust
// as the wind where there is one, rain since midnight (else the last 24 hours),
// three-character texts as the packets write them and "..." for what it lacks;
// `now` stamps a packet that carries no day.
HeardReading heard_reading_of(const AprsWeather& weather, const LocalTime& now);

// Decodes the TNC's current line as another station's reading and, unless it
// repeats the last one decoded, books it: the weather-station table, the lower
// area, the beacon-line list, the weather-beacon count and BEACON.LOG. The
// line is cut (and, for the log, loses its carriage returns) in place. True
// when the line was read as one of the three forms, booked or not.
bool decode_heard_beacon(Node& node);
// Books APRS weather heard in `line` (the line as received, which BEACON.LOG
// takes) as decode_heard_beacon books a reading; the TNC's line stays as it is.
void decode_aprs_weather(Node& node, const AprsWeather& weather, std::string_view line);

// Line `i` of the beacon-line list, 0 the newest: a booked reading's line is
// made the first time it is read, then kept.
const std::string& beacon_line(BeaconLineList& list, std::size_t i);
// Puts `text` as line `i` of the list (0 the newest), as it was loaded.
void set_beacon_line(BeaconLineList& list, std::size_t i, std::string text);

}  // namespace zephyx
