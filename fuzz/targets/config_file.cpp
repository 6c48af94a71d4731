// zphx.cfg through the configuration parser: read, and its failure text made.
// A valid reading must hold values the node can use, and nothing but a Fault
// may escape. The node's part of the same file, read as start-up reads it and
// then the whole start-up, is config_start_up.
#include <string>

#include "core/config.h"
#include "fuzz_target.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

std::string reading_problem(const ConfigReading& reading) {
    const StationConfig& c = reading.config;
    if (c.tnc_port.size() > 4) return "port name " + c.tnc_port;
    if (c.callsign.size() > 9) return "callsign of " + std::to_string(c.callsign.size());
    if (!reading.valid) return "";
    if (c.rain_gauge_factor < 1)
        return "a valid reading with gauge factor " + std::to_string(c.rain_gauge_factor);
    if (c.tnc_port != "COM1" && c.tnc_port != "COM2") return "a valid reading on " + c.tnc_port;
    return "";
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    const ConfigReading reading = parse_config(std::string(input));
    std::string problem = reading_problem(reading);
    if (!problem.empty()) return problem;
    config_failure_text(reading);
    return "";
}

}  // namespace zephyx
