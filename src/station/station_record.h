#pragma once
#include <cstdint>
#include <string_view>

namespace zephyx {

// The station's record as text, characters counted from 1:
//
//   1    2     3     4-5    6-7         8-11    12-15   16 on
//   +----+-----+-----+------+-----------+-------+-------+--------
//   | ?  | * # | dir | wind | temp + 56 | extra | rain  | ignored
//   +----+-----+-----+------+-----------+-------+-------+--------
//
// Numeric fields are hexadecimal of either case; a 4-digit field whose first
// digit is 8-F is negative (16-bit signed). A field past the end of the record
// is empty and reads as 0. A polled record still carries its carriage return.

// One point of the compass as the displays and the beacon show it.
struct CompassPoint {
    const char* text;     // three characters, " N " .. "NNW"
    const char* degrees;  // three digits, "360" .. "338"
};

// The compass point for a direction character "0"-"9", "A"-"F" (upper case
// only); nullptr for any other character.
const CompassPoint* compass_point(char direction);
// The hexadecimal field of `width` characters from character `first` (16-bit
// signed; 0 when the record is too short or the field holds no hex digit).
float record_field(std::string_view record, int first, int width);
// Wind in whole mph: characters 4-5, divided by `speed_divisor` and floored
// when character 2 is "#".
float record_wind_speed(std::string_view record, double speed_divisor);
// Temperature in whole degrees Fahrenheit: characters 6-7 less 56.
float record_temperature(std::string_view record);
// The station's rain counter in gauge counts: characters 12-15.
float record_rain_counter(std::string_view record);
// The wind chill in degrees Fahrenheit for a wind in mph and a temperature in
// degrees Fahrenheit, single precision, rounded half to even.
std::int16_t wind_chill_of(float wind_mph, float temperature_f);

}  // namespace zephyx
