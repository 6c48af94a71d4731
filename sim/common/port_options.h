// The command-line options the simulators and the bridge share: where the line goes (-d, -l, -p,
// -b, --no-wait), -v and -h, and the checks after the last option.
#pragma once

#include <functional>
#include <vector>

#include <getopt.h>

#include "common/serial_port.h"

namespace zephyx::sim {

// What the shared options set.
struct LineOptions {
    PortOptions port;
    bool wait_for_listener =
        true;  // the simulation starts when a program opens the pseudo-terminal
    bool verbose = false;
};

// Outcome of reading the command line: run, the help or the version shown, or refused.
enum class OptionsResult { run, help_shown, bad };

// The lowest code a simulator may give its own long options that have no letter.
constexpr int first_own_option = 1100;

// A simulator's own part of the command line.
struct OwnOptions {
    const char* program = "";          // the program's name, first in every message
    const char* help_text = "";        // printed on standard output for -h
    const char* short_options = "";    // getopt letters of its own options, e.g. "k:i:s:"
    std::vector<option> long_options;  // its own long options, without the closing zero entry
    // Takes one of its own options; false after printing what is wrong with it.
    std::function<bool(int code, const char* value)> read;
    bool has_no_wait = true;  // it waits for a listener, so --no-wait is one of its options
};

// Reads the command line: the shared options into line, every other one through own.read; prints
// the help (-h, --help), the version (--version), or one line naming what is wrong.
OptionsResult read_command_line(int argc, char** argv, const OwnOptions& own, LineOptions& line);

}  // namespace zephyx::sim
