// Command line of zephyx-tnc-sim.
#pragma once

#include <string>

#include "common/port_options.h"
#include "common/tnc_machine.h"

namespace zephyx::sim {

// Everything the command line sets.
struct TncOptions {
    LineOptions line;  // -d, -l, -p, -b, --no-wait (the script waits for a listener) and -v
    TncSettings settings;
    std::string script_path;
    std::string control_path;
    std::string log_path;
};

// Reads the command line into options; prints the help or a message naming the wrong option.
OptionsResult read_tnc_options(int argc, char** argv, TncOptions& options);

}  // namespace zephyx::sim
