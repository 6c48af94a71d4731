#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zephyx {

// Rain bookkeeping in gauge counts.
struct RainTally {
    float rain_day_start = 0;           // rain_counter at the latest change of date
    float rain_at_last_update = 0;      // rain_today at the previous update
    std::array<float, 12> rain_ring{};  // rain booked at each of the last 12 updates
    std::int16_t rain_ring_index = 0;   // slot 1-12 written last; 0 before the first
    float rain_last_hour = 0;           // sum of the ring, never below 0
    float rain_month = 0;               // rain of the month before today
    float rain_year = 0;                // rain of the year before today
};

// The values changed at the latest update, and what they were compared with.
struct ChangeMask {
    std::uint8_t bits =
        0;  // 64 direction, 32 speed, 16 temperature, 8 rain, 4 barometer, 2 humidity
    std::string previous_direction_text;
    float previous_wind_speed = 0;
    float previous_temperature = 0;
    float previous_humidity = 0;
    float previous_barometer = 0;
};

// The last 20 update lines, line 1 the oldest.
struct UpdateHistory {
    std::array<std::string, 20> lines;
    std::int16_t count = 0;
};

}  // namespace zephyx
