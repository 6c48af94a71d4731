// The command-line options of the TNC that both the simulator and the bridge play: line ends,
// connect stamps, the unproto destination and the transmit log.
#pragma once

#include <string>
#include <vector>

#include <getopt.h>

#include "common/port_options.h"
#include "common/tnc_machine.h"

namespace zephyx::sim {

// The lowest code a program may give its long options beyond the TNC's.
constexpr int first_program_option = first_own_option + 100;

// --crlf, --no-stamp, --unproto, --log (-t), --log-commands and --log-received.
std::vector<option> tnc_long_options();

// What the TNC's options set.
struct TncOptionValues {
    TncSettings& settings;
    std::string& log_path;
};

// Whether code is one of the TNC's options.
bool is_tnc_option(int code);

// Takes one of the TNC's options; false after printing, under program's name, what is wrong.
bool read_tnc_option(const char* program, int code, const char* value, TncOptionValues values);

}  // namespace zephyx::sim
