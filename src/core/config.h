#pragma once
#include <string>
#include <vector>

#include "core/station_config.h"

namespace zephyx {

// What a configuration file yields: the values, and whether they pass the checks.
struct ConfigReading {
    StationConfig config;
    bool valid = true;
    // Lines naming a refused value that the failure text does not show.
    std::vector<std::string> notes;
};

// The configuration from the bytes of zphx.cfg (items by position, the value
// after the first "="; at most 12 items are held, the rest ignored). A
// rain-gauge factor below 1 or beyond 16 bits fails the checks.
ConfigReading parse_config(const std::string& file_bytes);
// The lines shown when a value fails the checks, the notes last.
std::vector<std::string> config_failure_text(const ConfigReading& reading);

}  // namespace zephyx
