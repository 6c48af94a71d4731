#pragma once
#include <cstdint>
#include <string>

namespace zephyx {

// The latest decoded station reading.
struct WeatherSample {
    std::string direction_text;     // three-character compass text, " N " .. "NNW"
    std::string direction_degrees;  // three-digit degrees text, "360" .. "338"
    float wind_speed = 0;           // whole miles per hour
    float temperature = 0;          // whole degrees Fahrenheit
    float rain_counter = 0;         // station rain counter, gauge counts
    std::int16_t wind_chill = 0;    // degrees Fahrenheit
    float humidity = 0;             // percent; 0: not available
    float barometer = 0;            // inches of mercury; 0: not available
    float barometer_metric = 0;  // tenths of hPa as shown by the metric displays; 0: not available
};

// The own station's running extremes.
struct OwnExtremes {
    float peak_wind = 0;  // mph, highest of the day
    std::string peak_wind_time;
    std::string peak_wind_direction;
    float gust = 0;  // mph, highest since the last update
    std::string gust_direction;
    float high_temperature = -100;  // degrees Fahrenheit
    std::string high_time;
    float low_temperature = 100;  // degrees Fahrenheit
    std::string low_time;
};

// How the station's character stream is cut into records.
struct StationInput {
    std::int16_t record_length = 0;  // characters of one record, terminator excluded
    double speed_divisor = 1.0;      // 1.0 for "*" stations, 1.55f for "#"
    std::string pending_text;        // characters polled since the last record
    std::string current_record;      // the record decoded last
    bool discarding = false;         // out of step: dropping up to the next carriage return
    bool resync_due = false;         // the device went away: realign before cutting again
    int rejected_in_row = 0;         // implausible records since the last one taken
    int records_to_skip = 0;         // whole records dropped before the replacement
    double replacement_due = 0;      // steady seconds by which the replacement must come; 0: none
    double overflow_reported = -1;   // steady seconds of the last overflow reported; -1: none
};

}  // namespace zephyx
