#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephyx {

// APRS weather as stations send it today, read from one monitored line
// without a node: positions with or without a time stamp (plain or compressed),
// positionless weather, objects and items, all with the weather symbol "_",
// and the data-logger form ("!!" and groups of four hexadecimal digits).

// One packet's weather. A value the packet does not carry, or carries as dots
// or blanks, is none; every value held lies within the range given beside it.
struct AprsWeather {
    std::string callsign;  // the source, or the name of the object or item
    std::string stamp;     // DDHHMM, or HHMM when the packet gives the time of day alone; "" none
    std::optional<std::int16_t> direction_degrees;  // where the wind comes from, 0-360
    std::optional<float> wind_mph;                  // sustained wind, 0-999
    std::optional<std::int16_t> gust_mph;           // 0-999
    std::optional<std::int16_t> temperature_f;      // -99 to 999
    std::optional<std::int16_t> rain_hour;          // hundredths of an inch, last hour ("r")
    std::optional<std::int16_t> rain_day;           // the last 24 hours ("p")
    std::optional<std::int16_t> rain_midnight;      // since midnight ("P"); each rain 0-9999
    std::optional<std::int16_t> humidity_percent;   // 1-100 ("h00" is 100)
    std::optional<float> pressure_mb;               // above 0, at most 9999.9
    std::optional<float> inside_f;                  // data-logger form only; -99.9 to 999.9
};

// The weather of a monitored line "SOURCE>DEST,PATH:text" (a leading "cmd:"
// of the TNC's prompt is skipped); none when the text is no weather of these
// forms, when the source has fewer than two characters, or when the packet
// carries no value at all. The fields after the wind may come in any order;
// the first character that starts no field, or a damaged field, ends them.
std::optional<AprsWeather> read_aprs_weather(std::string_view line);

}  // namespace zephyx
