// zphx.cfg as the node reads it at start: read through the node (a file the
// node refuses ends the program as start-up does), and a configuration taken
// for valid then runs the whole start-up with a station record waiting and
// composes the beacon and the weather report. The node must take exactly the
// files the parser finds valid, the start-up must keep the tables in shape,
// and nothing but a Fault or the program's end may escape. The parser alone is
// config_file, on the same inputs.
#include <string>

#include "beacon/weather_beacon.h"
#include "beacon/weather_report.h"
#include "core/config.h"
#include "core/node.h"
#include "core/program_end.h"
#include "fuzz_target.h"
#include "node/read_config.h"
#include "node/start_up.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"
#include "table_checks.h"

namespace zephyx {

std::string fuzz_one_input(std::string_view input) {
    const std::string bytes(input);
    const ConfigReading reading = parse_config(bytes);

    FakePlatform fake;
    Node node(fake.platform);
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    fake.files.put("zphx.cfg", bytes);
    try {
        read_config(node);
    } catch (const ProgramEnd&) {
        return reading.valid ? "a valid configuration ended the program" : "";
    } catch (const Fault&) {
        return "";
    }
    if (!reading.valid) return "an invalid configuration was taken";
    if (node.config.callsign != reading.config.callsign) return "another callsign taken";

    FakePlatform started_fake;
    Node started(started_fake.platform);
    started_fake.clock.set(2026, 6, 15, 10, 7, 30);
    started_fake.files.put("zphx.cfg", bytes);
    const std::string station_port = reading.config.tnc_port == "COM1" ? "COM2" : "COM1";
    started_fake.ports.link(station_port).receive("!*41C5D00000012\r!*41C5D00000012\r");
    try {
        start_up(started, "");
        if (std::string problem = heard_tables_problem(started); !problem.empty()) return problem;
        compose_beacon(started);
        weather_report_lines(started, true);
    } catch (const ProgramEnd&) {
    } catch (const Fault&) {
    }
    return "";
}

}  // namespace zephyx
