// Command line of zephyx-tnc-bridge.
#pragma once

#include <cstdint>
#include <string>

#include "common/agw_socket.h"
#include "common/port_options.h"
#include "common/tnc_machine.h"

namespace zephyx::sim {

// Everything the command line sets.
struct BridgeOptions {
    LineOptions line;  // -d, -l, -p, -b and -v
    TncSettings settings;
    AgwAddress agw;
    uint8_t channel = 0;
    std::string log_path;
};

// Reads the command line into options; prints the help or a message naming the wrong option.
OptionsResult read_bridge_options(int argc, char** argv, BridgeOptions& options);

}  // namespace zephyx::sim
