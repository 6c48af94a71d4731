#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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
    std::string low_stamp;              // DDHHMM of the reading that set it; empty: none yet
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

// The forms a heard reading comes in.
enum class ReadingForm {
    data_logger,  // ":!!" and 48 hexadecimal characters
    raw,          // ":*" and 13 hexadecimal characters
    position,     // a time-stamped position with the weather symbol "_"
    aprs,         // any other APRS weather (read_aprs_weather); "..." marks a value it lacks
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

// One line of the beacon-line list: a booked reading, whose text is made the
// first time the line is read, or a text as it was loaded.
struct BeaconLine {
    HeardReading reading;
    std::string locations;  // the line's location columns, as the location list stood at booking
    std::string text;       // the line once made; an entry never filled is an empty text
    bool made = true;       // false: text is still to be made from the reading
};

// The 20 newest decoded-reading lines of heard weather stations, a ring:
// line 0, the newest, stands at entries[newest], line i at (newest + i) % size.
struct BeaconLineList {
    static constexpr std::size_t size = 20;
    std::array<BeaconLine, size> entries;
    std::size_t newest = 0;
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
