#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace zephyx {

struct Node;

// Other stations' weather readings, decoded from the TNC's monitor lines.

// The three forms a heard reading comes in.
enum class ReadingForm {
    data_logger,  // ":!!" and 48 hexadecimal characters
    raw,          // ":*" and 13 hexadecimal characters
    position,     // a time-stamped position with the weather symbol "_"
};

// One decoded reading: its values as texts the way the line carries them.
struct HeardReading {
    ReadingForm form = ReadingForm::position;
    std::string callsign;           // the text before the line's first ">"
    std::string stamp;              // DDHHMM: the station's own, or the time it was heard
    std::string direction;          // compass text, " N " .. "NNW"
    std::string wind;               // miles per hour (the gust where there is one)
    std::string temperature;        // degrees Fahrenheit
    std::string rain_hour;          // hundredths of an inch in the last hour
    std::string rain;               // hundredths of an inch
    std::optional<float> pressure;  // inches of mercury; none when missing
    std::optional<float> humidity;  // percent; none when missing
    std::optional<float> inside;    // inside temperature, degrees Fahrenheit; none when absent
};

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

// Decodes the TNC's current line as another station's reading and, unless it
// repeats the last one decoded, books it: the weather-station table, the lower
// area, the beacon-line list, the weather-beacon count and BEACON.LOG. The
// line is cut (and, for the log, loses its carriage returns) in place.
void decode_heard_beacon(Node& node);

}  // namespace zephyx
