#pragma once
#include <cstdint>
#include <string>

namespace zephyx {

// The ten values of zphx.cfg, read once at start-up and fixed for the run.
struct StationConfig {
    std::string tnc_port = "COM1";         // "COM1" or "COM2"; the station is on the other
    std::string tnc_baud = "9600";         // "1200", "2400", "4800" or "9600"
    std::string latitude;                  // DDmm.ddN, sent as stored
    std::string longitude;                 // DDDmm.ddW, sent as stored
    std::int16_t rain_gauge_factor = 100;  // rain counts per inch: 10 or 100
    std::string speed_unit = "N";          // "N": miles per hour; anything else: km/h
    std::string log_name = "WX.LOG";       // data log file, ending ".LOG"
    std::string beacon_text;               // default free text of the beacon
    std::string control_code = "K815Q";    // a received line holding it toggles the WxNode
    std::string callsign = "MYCALL";       // callsign plus six blanks cut to 9 characters
};

}  // namespace zephyx
