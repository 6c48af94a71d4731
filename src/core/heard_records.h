#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zephyx {

// One station heard today, as source of a packet or as the digipeater that relayed it.
struct HeardStation {
    std::string callsign;              // up to 9 characters; empty: a free entry
    std::int16_t packets = 0;          // heard as source or as relaying digipeater
    std::int16_t weather_beacons = 0;  // its readings decoded
    std::string first_heard;           // HH:MM it was entered
    std::string last_heard;            // HH:MM it was last counted
    std::int16_t path_flag = 0;        // 0 not heard directly, 1 heard directly, 2 with "$GPGGA,"
};

// The stations heard today; entries 0 to count - 1 are used.
struct HeardStationTable {
    static constexpr std::int16_t size = 88;
    std::array<HeardStation, size> entries;
    std::int16_t count = 0;
};

// One weather station whose readings were decoded today.
struct WeatherStation {
    std::string callsign;               // empty: a free entry
    std::int16_t low_temperature = 0;   // degrees Fahrenheit
    std::string low_stamp;              // DDHHMM of the reading that set it
    std::int16_t high_temperature = 0;  // degrees Fahrenheit
    std::string high_stamp;
    std::int16_t high_wind = 0;  // miles per hour
    std::string high_wind_stamp;
    std::string location;  // from the location list, or empty
};

// The weather stations decoded today; entries 0 to count - 1 are used.
struct WeatherStationTable {
    static constexpr std::int16_t size = 20;
    std::array<WeatherStation, size> entries;
    std::int16_t count = 0;
};

// The 20 newest decoded-reading lines of heard weather stations, line 0 the newest.
struct BeaconLineList {
    std::array<std::string, 20> lines;
};

// A known station and where it stands.
struct Location {
    std::string callsign;  // compared exactly, case and blanks included
    std::string location;
};

// Up to 20 known stations with their locations; entries not read stay empty.
struct LocationList {
    std::array<Location, 20> entries;
};

}  // namespace zephyx
