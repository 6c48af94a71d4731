#include "beacon/weather_beacon.h"

#include <charconv>
#include <cstdio>

#include "console/screen_utils.h"
#include "core/formats.h"
#include "core/node.h"
#include "station/update.h"

namespace zephyx {

// The beacon line, one APRS position report with weather data:
//
//   /DDHHMM/DDmm.ddN/DDDmm.ddW_ddd/sssgGGGtTTTrRRRpPPPb.....h..aUII text
//   |      | |       ||        ||   |   |   |   |   |     |  |    free text
//   |      | |       ||        ||   |   |   |   |   |     |  fixed "aUII "
//   |      | |       ||        ||   |   |   |   |   |     humidity: none
//   |      | |       ||        ||   |   |   |   |   barometer: none
//   |      | |       ||        ||   |   |   |   rain today, 1/100 inch
//   |      | |       ||        ||   |   |   rain last hour, 1/100 inch
//   |      | |       ||        ||   |   temperature, degrees Fahrenheit
//   |      | |       ||        ||   gust since the last tick, mph
//   |      | |       ||        |wind speed, mph
//   |      | |       ||        direction of the gust, degrees
//   |      | |       |longitude as configured, then "_" weather station
//   |      | |       symbol table "/"
//   |      | latitude as configured
//   |      "/" local time
//   "/" position with time stamp; day, hour and minute
std::string three_digit_text(std::int16_t whole) {
    char digits[8];
    const auto size =
        static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
    std::string text(size < 3 ? 3 - size : 0, '0');
    text.append(digits, size);
    return text;
}

std::string beacon_speed_text(float mph) {
    return three_digit_text(to_int16(round_whole(mph)));
}

std::string beacon_temperature_text(float fahrenheit) {
    return whole_temperature_text(to_int16(round_whole(fahrenheit)));
}

std::string whole_temperature_text(std::int16_t whole) {
    // "-5" -> "-05": every temperature field is three characters
    if (whole < 0 && whole > -10) return {'-', '0', static_cast<char>('0' - whole)};
    if (whole < 0) return std::to_string(whole);
    return three_digit_text(whole);
}

std::string beacon_rain_text(float counts, std::int16_t rain_gauge_factor) {
    float hundredths = round_whole(rain_gauge_factor == 10 ? counts * 10 : counts);
    if (hundredths >= 1000) return "999";  // more than the field holds: its largest value
    if (hundredths < 0) return "000";
    std::string text = remove_char(format_plain(to_int16(hundredths)), " ");
    while (text.size() < 3) text.insert(0, "0");
    return text;
}

std::string compose_beacon(Node& node) {
    StationState& s = node.state;
    const WeatherSample& sample = s.sample;
    const OwnExtremes& extremes = s.extremes;
    const std::int16_t factor = node.config.rain_gauge_factor;

    if (s.beacon_text == "H+L") s.high_low_mode = -1;
    if (s.high_low_mode) {
        s.beacon_text = "  Hi:" + format_plain(extremes.high_temperature) +
                        "  Lo:" + format_plain(extremes.low_temperature);
    }

    // Before the first gust of the run there is no gust direction: the current
    // one stands in, and dots ("not known") before the first record.
    std::string direction = extremes.gust_direction;
    if (direction.empty()) direction = sample.direction_degrees;
    if (direction.empty()) direction = "...";

    const LocalTime now = node.platform.clock.now();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d", now.day % 100, now.hour % 100,
                  now.minute % 100);

    return "/" + std::string(stamp) + "/" + node.config.latitude + "/" + node.config.longitude +
           "_" + direction + "/" + beacon_speed_text(sample.wind_speed) + "g" +
           beacon_speed_text(extremes.gust) + "t" + beacon_temperature_text(sample.temperature) +
           "r" + beacon_rain_text(s.rain.rain_last_hour, factor) + "p" +
           beacon_rain_text(rain_today(node), factor) + "b.....h..aUII " + s.beacon_text;
}

}  // namespace zephyx
