// Command line of zephyx-tnc-sim.
#pragma once

#include <string>

#include "common/serial_port.h"
#include "common/tnc_machine.h"

namespace zephyx::sim {

// Everything the command line sets.
struct TncOptions {
    PortOptions port;
    bool wait_for_listener = true;  // the script starts when a program opens the pseudo-terminal
    TncSettings settings;
    std::string script_path;
    std::string control_path;
    std::string log_path;
    bool verbose = false;
};

// Outcome of reading the command line.
enum class TncOptionsResult { run, help_shown, bad };

// Reads the command line into options; prints the help or a message naming the wrong option.
TncOptionsResult read_tnc_options(int argc, char** argv, TncOptions& options);

}  // namespace zephyx::sim
