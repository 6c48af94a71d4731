/*
 * Turns the station's fixed-position text record into numbers. record_field cuts a field by its
 * 1-based position and width and reads it as hexadecimal, and the wind, temperature and rain
 * readers are thin layers over it that each add their own offset or divisor. A direction character
 * picks one of sixteen compass points by its hex value. wind_chill_of works on values already
 * decoded, in mph and degrees Fahrenheit.
 */
#include "station/station_record.h"

#include <array>
#include <cmath>
#include <string>

#include "core/formats.h"

namespace zephyx {

namespace {

// Indexed by the direction's hex value: "0" is north, and each step turns 22.5 degrees clockwise,
// shown rounded to three digits.
constexpr std::array<CompassPoint, 16> kCompass = {{
    {" N ", "360"},
    {"NNE", "023"},
    {" NE", "045"},
    {"ENE", "068"},
    {" E ", "090"},
    {"ESE", "113"},
    {" SE", "135"},
    {"SSE", "158"},
    {" S ", "180"},
    {"SSW", "203"},
    {" SW", "225"},
    {"WSW", "248"},
    {" W ", "270"},
    {"WNW", "293"},
    {" NW", "315"},
    {"NNW", "338"},
}};

// The temperature field is sent offset so that it never needs a sign.
constexpr float kTemperatureOffset = 56;

}  // namespace

const CompassPoint* compass_point(char direction) {
    if (direction >= '0' && direction <= '9') return &kCompass[direction - '0'];
    // "A"-"F" continue the index at 10-15, so "C" gives index 12, " W " at "270".
    if (direction >= 'A' && direction <= 'F') return &kCompass[direction - 'A' + 10];
    return nullptr;
}

float record_field(std::string_view record, int first, int width) {
    const auto start = static_cast<std::size_t>(first - 1);
    // A field that starts past the end reads as 0; substr clamps the width, so a field that only
    // partly fits is read from the characters that are there.
    if (start >= record.size()) return 0;
    // The "&H" prefix makes parse_number read the field as hexadecimal.
    std::string text = "&H";
    text += record.substr(start, static_cast<std::size_t>(width));
    return static_cast<float>(parse_number(text));
}

float record_wind_speed(std::string_view record, double speed_divisor) {
    float speed = record_field(record, 4, 2);
    // Example: field "10" (16) with "#" and divisor 1.55 gives floor(10.32) = 10 mph; without "#"
    // it stays 16.
    if (record.size() >= 2 && record[1] == '#')
        speed = static_cast<float>(std::floor(speed / speed_divisor));
    return speed;
}

float record_temperature(std::string_view record) {
    // Example: field "50" (80) less 56 gives 24 F; field "00" gives -56, the lowest value this can
    // produce.
    return record_field(record, 6, 2) - kTemperatureOffset;
}

float record_rain_counter(std::string_view record) {
    return record_field(record, 12, 4);
}

std::int16_t wind_chill_of(float wind_mph, float temperature_f) {
    const float chill = 0.0817f * (3.71f * std::sqrt(wind_mph) + 5.81f - 0.25f * wind_mph) *
                            (temperature_f - 91.4f) +
                        91.4f;
    return to_int16(round_whole(chill));
}

}  // namespace zephyx
