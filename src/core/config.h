#pragma once
#include <string>
#include <vector>

#include "core/station_config.h"

namespace zephyx {

// What a configuration file yields: the values, and whether they pass the checks.
struct ConfigReading {
    StationConfig config;
    bool valid = true;
};

// The configuration from the bytes of zphx.cfg (items by position, the value
// after the first "="; at most 12 items are held, the rest ignored).
ConfigReading parse_config(const std::string& file_bytes);
// The lines shown when a value fails the checks.
std::vector<std::string> config_failure_text(const StationConfig& config);

}  // namespace zephyx
