// The weather station's character stream through the node's station link, as
// the main loop polls it (a fault goes to the error handler): records drawn,
// extremes kept. The readings on the node must stay within what their fields
// can hold, and nothing but a recorded fault may escape. The cutter and the
// decoders alone are station_stream, on the same inputs.
#include <string>

#include "core/node.h"
#include "fuzz_node.h"
#include "fuzz_target.h"
#include "logs/error_log.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"
#include "station/station_link.h"
#include "station_reading.h"

namespace zephyx {

namespace {

void set_up_station(FakePlatform& fake, Node& node) {
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    node.station_port = "COM2";
    node.full_screen = true;
    open_station_link(node);
}

}  // namespace

// The first byte picks the record length (up to 64), the second the station's
// kind ("*" or "#"); the rest is the stream.
std::string fuzz_one_input(std::string_view input) {
    if (input.size() < 2) return "";
    const auto length = static_cast<std::int16_t>(1 + static_cast<unsigned char>(input[0]) % 64);
    const double divisor = (input[1] & 1) ? 1.0 : static_cast<double>(1.55f);
    // The node draws every record: the first 4 KiB keep the target fast.
    const std::string_view stream = input.substr(2, 4096);

    static FuzzNode fuzz_node(set_up_station);
    FuzzNode::Use use(fuzz_node);
    Node& node = use.node();
    node.state.station_input.record_length = length;
    node.state.station_input.speed_divisor = divisor;
    FakeSerialLink& link = use.fake().ports.link(node.station_port);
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

}  // namespace zephyx
