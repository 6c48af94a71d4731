// The weather station's character stream: cut into records by their length
// and every field decoded, first through the pure cutter and decoders, then
// through the node's station link as the main loop polls it. Records must come
// out whole, readings within what their fields can hold, and nothing but a
// recorded fault may escape.
#include <string>

#include "console/main_screen.h"
#include "core/node.h"
#include "fuzz_target.h"
#include "logs/error_log.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"
#include "station/station_cutter.h"
#include "station/station_link.h"
#include "station/station_record.h"

namespace zephyx {

namespace {

// What is wrong with a decoded reading, or "".
std::string reading_problem(float wind_mph, float temperature_f, float rain_counts) {
    // Two hex digits of wind (never more than 255 mph, never below 0), two of
    // temperature offset by 56, a 16-bit signed rain counter.
    if (!(wind_mph >= 0 && wind_mph <= 255)) return "wind " + std::to_string(wind_mph);
    if (!(temperature_f >= -56 && temperature_f <= 199))
        return "temperature " + std::to_string(temperature_f);
    if (!(rain_counts >= -32768 && rain_counts <= 32767))
        return "rain counter " + std::to_string(rain_counts);
    return "";
}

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

std::string poll_on_node(std::string_view stream, std::int16_t length, double divisor) {
    FakePlatform fake;
    Node node(fake.platform);
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    node.station_port = "COM2";
    node.full_screen = true;
    draw_main_frame(node);
    open_station_link(node);
    node.state.station_input.record_length = length;
    node.state.station_input.speed_divisor = divisor;
    FakeSerialLink& link = fake.ports.link(node.station_port);
    link.receive(std::string(stream));
    // Each poll takes what waits; a stalled read (a time-out fault) ends the stream.
    for (int polls = 0; link.waiting() > 0 && polls < 1000; ++polls) {
        try {
            poll_station_link(node);
        } catch (const Fault& fault) {
            handle_fault(node, fault);
        }
        const WeatherSample& s = node.state.sample;
        std::string problem = reading_problem(s.wind_speed, s.temperature, s.rain_counter);
        if (!problem.empty()) return "on the node: " + problem;
        if (s.direction_text.size() > 3) return "direction text " + s.direction_text;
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
    std::string problem = cut_and_decode(input, length, divisor);
    // The node's part draws every record: its first 4 KiB keep the target fast.
    return problem.empty() ? poll_on_node(input.substr(0, 4096), length, divisor) : problem;
}

}  // namespace zephyx
