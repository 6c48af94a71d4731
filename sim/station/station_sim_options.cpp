/*
 * Reads the station simulator's command line into StationOptions. read_station_options first sets
 * defaults, so any option given overrides them. It then passes read_command_line an OwnOptions
 * holding the program name, the help text, the short letters "k:i:s:", the long option table and a
 * callback. The callback is read_option, which checks one value, prints what is wrong through bad,
 * and on success writes one field of the record form, the start values, the scenario or its
 * settings.
 */
#include "station/station_sim_options.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// The defaults it names for baud, direction, wind and scenario are set in read_station_options, so
// a change in one place needs the same change in the other.
const char* const help_text = R"(Usage: zephyx-station-sim [OPTION]...
Plays the weather station: sends its data records on a pseudo-terminal it makes (its path is
printed on standard output) or on a serial device, at the pace of the line speed.

Line:
  -d, --device PATH      send on this serial device instead of a pseudo-terminal
  -l, --link PATH        make a symbolic link PATH to the pseudo-terminal (removed at exit)
  -p, --path-file FILE   write the pseudo-terminal's path to FILE (removed at exit)
  -b, --baud N           line speed: pace of the output, and speed of a device (default 2400)
      --no-wait          start the scenario at once; by default it starts when a program first
                         opens the pseudo-terminal (records are dropped while nobody listens)

Records ("L*DSSTTXXXXRRRR" CR: L lead, * or # kind, D direction hex digit, SS wind, TT temperature
+ 56, XXXX extra field, RRRR rain counter, all hexadecimal):
  -k, --kind KIND        star or * (default), hash or # ("#" records carry wind x 1.55, rounded up)
      --lead C           character 1 of each record (default !)
      --lowercase        hexadecimal letters in lower case
  -i, --interval SECS    time between records, fractions allowed (default 1)

Start values:
      --direction D      compass point (N, NNE, ... NNW) or degrees 0-360 (default W)
      --wind MPH         wind speed in mph (default 5)
      --temp F           temperature in degrees Fahrenheit, -56 to 199 (default 60)
      --rain COUNTS      rain counter in gauge counts, 0-65535 (default 0)
      --extra HEX        the 4-digit field at characters 8-11 (default 0000)

Scenario:
  -s, --scenario LIST    phases NAME[:PERIODS] separated by commas, run in order; a phase without
                         PERIODS runs without end and must be last (default walk). Names:
                           steady       values stay as they are
                           walk         direction, wind and temperature wander, rain now and then
                           rain         the rain counter grows by the rain step each period
                           implausible  every record must be rejected: temperature field FF and
                                        wind above 100 mph, in turn
                           silence      nothing is sent
                         When the last phase ends the program exits (put silence last to keep
                         the line open), unless --loop is given.
      --loop             start the list again after its last phase
      --rain-step N      gauge counts added per period in a rain phase (default 1)
      --bad-every N      in the other phases, every Nth record sent is implausible (default 0: never)
      --seed N           seed of the random walk (default: from the system)

  -v, --verbose          print each record sent on standard error
  -h, --help             show this help
      --version          show the version

Stops cleanly on SIGTERM, SIGINT and SIGHUP.
)";

// These codes, starting at first_own_option, together with the letters 'k', 'i' and 's', are the
// values read_option switches on.
enum OptionCode {
    opt_lead = first_own_option,
    opt_lowercase,
    opt_direction,
    opt_wind,
    opt_temp,
    opt_rain,
    opt_extra,
    opt_loop,
    opt_rain_step,
    opt_bad_every,
    opt_seed,
};

// Options that have a letter (kind, interval, scenario) use that letter as their code, so -k and
// --kind are read the same way.
const std::vector<option> long_options = {
    {"kind", required_argument, nullptr, 'k'},
    {"lead", required_argument, nullptr, opt_lead},
    {"lowercase", no_argument, nullptr, opt_lowercase},
    {"interval", required_argument, nullptr, 'i'},
    {"direction", required_argument, nullptr, opt_direction},
    {"wind", required_argument, nullptr, opt_wind},
    {"temp", required_argument, nullptr, opt_temp},
    {"rain", required_argument, nullptr, opt_rain},
    {"extra", required_argument, nullptr, opt_extra},
    {"scenario", required_argument, nullptr, 's'},
    {"loop", no_argument, nullptr, opt_loop},
    {"rain-step", required_argument, nullptr, opt_rain_step},
    {"bad-every", required_argument, nullptr, opt_bad_every},
    {"seed", required_argument, nullptr, opt_seed},
};

// Returns false so that a reader can fail in one statement, "return bad(...)".
bool bad(const char* option, const char* value, const char* why) {
    std::fprintf(stderr, "zephyx-station-sim: %s '%s': %s\n", option, value, why);
    return false;
}

bool read_whole(const char* option, const char* value, long low, long high, int& target) {
    const auto number = parse_whole(value);
    // The bounds are inclusive: "--temp -56" is accepted and "-57" is refused. The cast to int
    // loses nothing, because no bound passed in exceeds 1000000.
    if (!number || *number < low || *number > high)
        return bad(option, value, "number out of range");
    target = static_cast<int>(*number);
    return true;
}

bool read_hex_field(const char* value, int& target) {
    const std::string_view text = value;
    // Only one to four hex digits are accepted: a "0x" prefix fails because 'x' is not a hex
    // digit, and the value is at most 0xFFFF ("ff" gives 255).
    const bool hex =
        !text.empty() && text.size() <= 4 && std::all_of(text.begin(), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
    if (!hex) return bad("--extra", value, "needs 1 to 4 hex digits");
    target = static_cast<int>(std::strtol(value, nullptr, 16));
    return true;
}

bool read_option(int code, const char* value, StationOptions& options) {
    switch (code) {
        case 'k': {
            // The value is upper-cased first, so "Star" and "hash" match; "*" and "#" are not
            // changed by it.
            const std::string kind = upper_case(value);
            if (kind == "STAR" || kind == "*") {
                options.form.kind = RecordKind::star;
            } else if (kind == "HASH" || kind == "#") {
                options.form.kind = RecordKind::hash;
            } else {
                return bad("--kind", value, "use star, *, hash or #");
            }
            return true;
        }
        case opt_lead:
            // Exactly one byte is required, so an empty value or a multibyte character is refused.
            if (std::string_view(value).size() != 1)
                return bad("--lead", value, "needs one character");
            options.form.lead = value[0];
            return true;
        case opt_lowercase:
            options.form.lower_case = true;
            return true;
        case 'i': {
            const auto seconds = parse_decimal(value);
            // Fractions are allowed: "0.25" gives four records a second.
            if (!seconds || *seconds < 0.1 || *seconds > 3600) {
                return bad("--interval", value, "needs 0.1 to 3600 seconds");
            }
            options.interval_seconds = *seconds;
            return true;
        }
        case opt_direction: {
            // parse_compass_point takes a point name or degrees, as the help says, and its result
            // is stored as the start direction.
            const auto point = parse_compass_point(value);
            if (!point) return bad("--direction", value, "needs a compass point or degrees");
            options.start.direction_point = *point;
            return true;
        }
        case opt_wind:
            return read_whole("--wind", value, 0, 255, options.start.wind_mph);
        case opt_temp:
            // The record carries temperature + 56 in two hex digits, so -56 to 199 maps onto 0 to
            // 255 (00 to FF).
            return read_whole("--temp", value, -56, 199, options.start.temperature_f);
        case opt_rain:
            // 65535 is the largest value that the four hex digits RRRR of a record can hold.
            return read_whole("--rain", value, 0, 65535, options.start.rain_counts);
        case opt_extra:
            return read_hex_field(value, options.start.extra_field);
        case 's': {
            std::string error;
            // parse_scenario puts its reason in error, and that reason becomes the message.
            const auto scenario = parse_scenario(value, error);
            if (!scenario) return bad("--scenario", value, error.c_str());
            options.scenario = *scenario;
            return true;
        }
        case opt_loop:
            options.settings.loop = true;
            return true;
        case opt_rain_step:
            return read_whole("--rain-step", value, 0, 65535, options.settings.rain_step_counts);
        case opt_bad_every: {
            int every = 0;
            // "--bad-every 3" makes every third record sent in the other phases implausible, as
            // the help describes; 0 turns this off.
            if (!read_whole("--bad-every", value, 0, 1000000, every)) return false;
            options.settings.bad_every = every;
            return true;
        }
        case opt_seed: {
            const auto seed = parse_whole(value);
            // The range is the one the cast to uint32_t can hold, and seed_given makes run use
            // this seed instead of a random_device value.
            if (!seed || *seed < 0 || *seed > 0xFFFFFFFFL)
                return bad("--seed", value, "needs 0 to 4294967295");
            options.seed = static_cast<uint32_t>(*seed);
            options.seed_given = true;
            return true;
        }
        default:
            // An unknown code gets false with no message here.
            return false;
    }
}

}  // namespace

OptionsResult read_station_options(int argc, char** argv, StationOptions& options) {
    options.line.port.baud = 2400;
    options.start.direction_point = 12;
    options.start.wind_mph = 5;
    // The default scenario is the single walk phase that the help names, with 0 as its period
    // count.
    options.scenario.phases = {ScenarioPhase{PhaseKind::walk, 0}};
    // The callback holds options by reference; it is used only inside read_command_line, while
    // options is still alive.
    const OwnOptions own = {
        "zephyx-station-sim", help_text, "k:i:s:", long_options,
        [&options](int code, const char* value) { return read_option(code, value, options); }};
    return read_command_line(argc, argv, own, options.line);
}

}  // namespace zephyx::sim
