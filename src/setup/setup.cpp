#include "setup/setup.h"

#include <string>
#include <vector>

#include "console/line_prompt.h"
#include "console/output.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/program_end.h"
#include "core/station_config.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr std::size_t kLogNameLength = 8;      // characters before ".LOG"
constexpr std::size_t kBeaconTextLength = 30;  // characters kept

const std::vector<std::string> kLatitudeHelp = {
    "ERROR - Must be in DDmm.ddN format where:",
    "DD = degrees   mm = minutes  .xx = hundreths minutes",
    "Latitude MUST end with the character N or S.",
};
const std::vector<std::string> kLongitudeHelp = {
    "ERROR - Must be in DDmmm.ddN format where:",
    "DD = degrees   mmm = minutes  .xx = hundreths minutes",
    "Longitude MUST end with the character W or E.",
};

// The line terminal keeps what was asked before in view: a clear screen is an
// empty line there, so each new round stands apart.
void clear_for_setup(Node& node) {
    if (node.full_screen)
        node.screen.clear_area();
    else
        print_line(node, "");
}

void print_lines(Node& node, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) print_line(node, line);
}

// A position of `length` characters ending in one of `ends` (compared as typed).
bool position_form(const std::string& answer, std::size_t length, const std::string& ends) {
    return answer.size() == length && ends.find(answer.back()) != std::string::npos;
}

// The file system takes only plain names of the working folder: a path or a
// drive would make every update of the data log fail.
bool plain_name(const std::string& answer) {
    return answer.find_first_of("/\\:") == std::string::npos;
}

// Steps 1-10: the ten settings, each asked until it is accepted.
StationConfig ask_settings(Node& node) {
    StationConfig c;
    clear_for_setup(node);
    for (;;) {  // 1
        const std::string port = line_prompt(node, "Which COM port for TNC ");
        if (port == "1" || port == "2") {
            c.tnc_port = "COM" + port;
            break;
        }
        clear_for_setup(node);
    }
    for (;;) {  // 2
        c.tnc_baud = line_prompt(node, "        What BAUD rate ");
        if (c.tnc_baud == "1200" || c.tnc_baud == "2400" || c.tnc_baud == "4800" ||
            c.tnc_baud == "9600")
            break;
    }
    for (;;) {  // 3
        c.latitude = line_prompt(node, "  Latitude  (DDmm.ddN) ");
        if (c.latitude.empty()) c.latitude = "0000.00N";
        if (position_form(c.latitude, 8, "NS")) break;
        print_lines(node, kLatitudeHelp);
    }
    for (;;) {  // 4
        c.longitude = line_prompt(node, " Longitude (DDDmm.xxW) ");
        if (c.longitude.empty()) c.longitude = "00000.00W";
        if (position_form(c.longitude, 9, "WE")) break;
        print_lines(node, kLongitudeHelp);
    }
    for (;;) {  // 5: a line that is not a number gets "Redo from start" from number_prompt
        const double factor = number_prompt(node, "Rainguage '10' or '100' (use 10 if none) ");
        if (factor == 10 || factor == 100) {
            c.rain_gauge_factor = static_cast<std::int16_t>(factor);
            break;
        }
    }
    for (;;) {  // 6
        std::string unit = upper_case(line_prompt(node, "Display WINDSPEED in KPH or (MPH) "));
        if (unit == "M" || unit == "MPH") unit = "N";
        if (unit == "K" || unit == "KPH") unit = "Y";
        if (unit == "Y" || unit == "N") {
            c.speed_unit = unit;
            break;
        }
    }
    for (;;) {  // 7
        std::string log = line_prompt(node, "Log file name (no extension) ");
        if (!plain_name(log)) continue;
        if (log.empty()) log = "WX";
        log = log.substr(0, log.find('.'));
        c.log_name = log.substr(0, kLogNameLength) + ".LOG";
        break;
    }
    c.beacon_text =
        line_prompt(node, "Default Wx Beacon Text (30 chars max) ").substr(0, kBeaconTextLength);
    c.control_code = line_prompt(node, "Remote WxNODE control code (ENTER if NONE) ");  // 9
    c.callsign = line_prompt(node, "Callsign (as entered in TNC) ");                    // 10
    return c;
}

// zphx.cfg: ten quoted items, each ended by CR LF.
std::string config_file_text(const StationConfig& c) {
    std::string text;
    for (const std::string& item :
         {"TNC=" + c.tnc_port, "BAUDRATE=" + c.tnc_baud, "LATITUDE=" + c.latitude,
          "LONGITUDE=" + c.longitude, "Rain Gauge=" + format_plain(c.rain_gauge_factor),
          "KPH=" + c.speed_unit, "LOGFILE NAME=" + c.log_name, c.beacon_text, c.control_code,
          upper_case(c.callsign)})
        text += format_written({item});
    return text;
}

}  // namespace

void run_setup(Node& node) {
    StationConfig settings;
    try {
        for (;;) {
            settings = ask_settings(node);
            print_line(node, "");  // 11
            const std::string correct = line_prompt(node, "  All Correct ");
            if (upper_case(correct.substr(0, 1)) != "N") break;  // 12
        }
    } catch (const Fault& fault) {
        if (fault.code != FaultCode::input_past_end) throw;
        // A node started without a terminal (by a service) cannot be asked.
        print_line(node, "");
        print_line(node, "zphx.cfg is missing in " + node.platform.files.folder_name() +
                             " and no keyboard can answer the setup: start Zephyx there on "
                             "a terminal, or write zphx.cfg by hand.");
        throw ProgramEnd{1};
    }
    node.platform.files.replace("zphx.cfg", config_file_text(settings));  // 13
    clear_for_setup(node);                                                // 14
}

}  // namespace zephyx
