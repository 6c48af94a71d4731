// The weather station's data record: the values it reports and the text it sends for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zephyx::sim {

// The two record kinds the station sends; "#" carries the wind speed in its own raw unit.
enum class RecordKind { star, hash };

// What the station currently measures.
struct StationValues {
    int direction_point = 0;  // compass point 0-15: 0 north, 4 east, 8 south, 12 west
    int wind_mph = 0;         // whole miles per hour
    int temperature_f = 60;   // whole degrees Fahrenheit
    int rain_counts = 0;      // the station's rain counter in gauge counts (16 bits, wraps)
    int extra_field = 0;      // the 4-digit field at characters 8-11 (16 bits)
};

// How records are written.
struct RecordForm {
    char lead = '!';  // character 1, which the reader never examines
    RecordKind kind = RecordKind::star;
    bool lower_case = false;  // hexadecimal letters a-f instead of A-F
};

// Returns the speed field value for a wind speed: the speed itself in a "*" record; in a "#" record
// the smallest raw value that a reader dividing by 1.55 and dropping the fraction reads back as the
// speed. Clamped to 0-255.
int speed_field_value(int wind_mph, RecordKind kind);

// Returns the temperature field value (degrees + 56), clamped to 0-255.
int temperature_field_value(int temperature_f);

// Composes one record, carriage return included:
//
//   char  1     lead (not examined)
//   char  2     kind, "*" or "#"
//   char  3     wind direction, one hex digit (compass point)
//   chars 4-5   wind speed, hex
//   chars 6-7   temperature + 56, hex
//   chars 8-11  extra field, hex
//   chars 12-15 rain counter, hex
//   char  16    carriage return
std::string compose_station_record(const StationValues& values, const RecordForm& form);

// Returns the compass point (0-15) named by a compass text ("N", "NNE", ... "NNW", any case) or by
// degrees 0-360 (nearest point); nullopt for anything else.
std::optional<int> parse_compass_point(std::string_view text);

}  // namespace zephyx::sim
