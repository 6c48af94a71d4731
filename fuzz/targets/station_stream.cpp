// The weather station's character stream through the pure seams: cut into
// records by their length and every field decoded. Records must come out
// whole and readings within what their fields can hold. The node's part of
// the same stream is station_link.
#include <string>

#include "fuzz_target.h"
#include "station/station_cutter.h"
#include "station/station_record.h"
#include "station_reading.h"

namespace zephyx {

namespace {

std::string cut_and_decode(std::string_view stream, std::int16_t length, double divisor) {
    StationInput input;
    input.record_length = length;
    std::string record;
    for (char c : stream) {
        if (!cut_station_char(input, c, record)) continue;
        if (record.size() != static_cast<std::size_t>(length) + 1 || record.back() != '\r')
            return "record of " + std::to_string(record.size()) + " characters cut";
        const float wind = record_wind_speed(record, divisor);
        const float temperature = record_temperature(record);
        std::string problem = reading_problem(wind, temperature, record_rain_counter(record));
        if (!problem.empty()) return problem;
        if (record.size() >= 3)
            if (const CompassPoint* point = compass_point(record[2]))
                if (std::string(point->text).size() != 3 || std::string(point->degrees).size() != 3)
                    return "compass point of another width";
        wind_chill_of(wind, temperature);  // any reading: no overflow
        record.clear();
    }
    return "";
}

}  // namespace

// The first byte picks the record length (up to 64), the second the station's
// kind ("*" or "#"); the rest is the stream.
std::string fuzz_one_input(std::string_view input) {
    if (input.size() < 2) return "";
    const auto length = static_cast<std::int16_t>(1 + static_cast<unsigned char>(input[0]) % 64);
    const double divisor = (input[1] & 1) ? 1.0 : static_cast<double>(1.55f);
    input.remove_prefix(2);
    return cut_and_decode(input, length, divisor);
}

}  // namespace zephyx
