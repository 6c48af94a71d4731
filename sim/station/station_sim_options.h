// Command line of zephyx-station-sim.
#pragma once

#include <cstdint>
#include <string>

#include "common/serial_port.h"
#include "common/station_record.h"
#include "common/station_scenario.h"

namespace zephyx::sim {

// Everything the command line sets.
struct StationOptions {
    PortOptions port;
    bool wait_for_listener = true;  // the scenario starts when a program opens the pseudo-terminal
    RecordForm form;
    double interval_seconds = 1.0;
    StationValues start;
    Scenario scenario;
    ScenarioSettings settings;
    uint32_t seed = 0;
    bool seed_given = false;
    bool verbose = false;
};

// Outcome of reading the command line.
enum class OptionsResult { run, help_shown, bad };

// Reads the command line into options; prints the help or a message naming the wrong option.
OptionsResult read_station_options(int argc, char** argv, StationOptions& options);

}  // namespace zephyx::sim
