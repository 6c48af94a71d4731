// Command line of zephyx-station-sim.
#pragma once

#include <cstdint>
#include <string>

#include "common/port_options.h"
#include "common/station_record.h"
#include "common/station_scenario.h"

namespace zephyx::sim {

// Everything the command line sets.
struct StationOptions {
    LineOptions line;  // -d, -l, -p, -b, --no-wait (the scenario waits for a listener) and -v
    RecordForm form;
    double interval_seconds = 1.0;
    StationValues start;
    Scenario scenario;
    ScenarioSettings settings;
    uint32_t seed = 0;
    bool seed_given = false;
};

// Reads the command line into options; prints the help or a message naming the wrong option.
OptionsResult read_station_options(int argc, char** argv, StationOptions& options);

}  // namespace zephyx::sim
