/*
 * Builds the getopt tables from the shared line options and a simulator's own, then walks argv.
 * Each code is offered first to the shared reader, and only the codes it does not know go to
 * own.read. Help and version end the reading at once. The first bad option, stray argument or
 * conflicting pair prints one message and ends it too. getopt's own messages are off, so every
 * message starts with the program name.
 */
#include "common/port_options.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// These codes start at 1000, below first_own_option (1100), so they cannot clash with a
// simulator's own long options that have no letter.
enum LineOptionCode { opt_no_wait = 1000, opt_version };

// The shared line options come first, then --no-wait when wanted, then the simulator's own, then
// -v, -h and --version; the closing all-zero entry is how getopt_long finds the end.
std::vector<option> all_long_options(const OwnOptions& own) {
    std::vector<option> options = {
        {"device", required_argument, nullptr, 'd'},
        {"link", required_argument, nullptr, 'l'},
        {"path-file", required_argument, nullptr, 'p'},
        {"baud", required_argument, nullptr, 'b'},
    };
    if (own.has_no_wait) options.push_back({"no-wait", no_argument, nullptr, opt_no_wait});
    options.insert(options.end(), own.long_options.begin(), own.long_options.end());
    options.push_back({"verbose", no_argument, nullptr, 'v'});
    options.push_back({"help", no_argument, nullptr, 'h'});
    options.push_back({"version", no_argument, nullptr, opt_version});
    options.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// Takes a shared option; nullopt when the code is none of them.
std::optional<bool> read_line_option(int code, const char* value, const char* program,
                                     LineOptions& line) {
    switch (code) {
        case 'd':
            line.port.device = value;
            return true;
        case 'l':
            line.port.link_path = value;
            return true;
        case 'p':
            line.port.path_file = value;
            return true;
        case 'b': {
            const auto baud = parse_whole(value);
            // The range is checked before the int cast, so a huge number cannot wrap into a valid
            // speed; speed_for_baud then admits only its listed rates, so 1200 passes and 1000
            // fails.
            if (!baud || *baud < 1 || *baud > 1000000 || !speed_for_baud(static_cast<int>(*baud))) {
                std::fprintf(stderr, "%s: --baud '%s': not a serial line speed\n", program, value);
                return false;
            }
            line.port.baud = static_cast<int>(*baud);
            return true;
        }
        case opt_no_wait:
            line.wait_for_listener = false;
            return true;
        case 'v':
            line.verbose = true;
            return true;
        default:
            return std::nullopt;
    }
}

}  // namespace

OptionsResult read_command_line(int argc, char** argv, const OwnOptions& own, LineOptions& line) {
    const std::vector<option> long_options = all_long_options(own);
    // The leading ':' tells a missing value from an unknown option; the messages are ours.
    const std::string short_options = std::string(":d:l:p:b:") + own.short_options + "vh";
    opterr = 0;
    int code = 0;
    while ((code = getopt_long(argc, argv, short_options.c_str(), long_options.data(), nullptr)) !=
           -1) {
        if (code == 'h') {
            std::fputs(own.help_text, stdout);
            return OptionsResult::help_shown;
        }
        if (code == opt_version) {
            std::printf("%s %s\n", own.program, ZEPHYX_VERSION);
            return OptionsResult::help_shown;
        }
        if (code == '?' || code == ':') {
            // A long option is the word getopt just passed; a short one only its letter.
            const char* passed = argv[std::min(optind, argc) - 1];
            const std::string word = std::string(passed).rfind("--", 0) == 0
                                         ? std::string(passed)
                                         : std::string("-") + static_cast<char>(optopt);
            std::fprintf(stderr, "%s: %s '%s' (see %s --help)\n", own.program,
                         code == ':' ? "a value is missing after" : "unknown option", word.c_str(),
                         own.program);
            return OptionsResult::bad;
        }
        const std::optional<bool> shared = read_line_option(code, optarg, own.program, line);
        // A shared code's true or false is final; only nullopt hands the code to the simulator.
        if (!(shared ? *shared : own.read(code, optarg))) return OptionsResult::bad;
    }
    // getopt_long moves non-options to the end, so any left over start at optind, and the first
    // one is named.
    if (optind < argc) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", own.program, argv[optind]);
        return OptionsResult::bad;
    }
    // Checked only after every option is read, so the order of -d, -l and -p on the command line
    // does not matter.
    if (!line.port.device.empty() &&
        (!line.port.link_path.empty() || !line.port.path_file.empty())) {
        std::fprintf(stderr, "%s: --link and --path-file are for a pseudo-terminal, not --device\n",
                     own.program);
        return OptionsResult::bad;
    }
    return OptionsResult::run;
}

}  // namespace zephyx::sim
