#pragma once
// The range check shared by the fuzz targets that decode station records.
#include <string>

namespace zephyx {

// What is wrong with a decoded reading, or "".
inline std::string reading_problem(float wind_mph, float temperature_f, float rain_counts) {
    // Two hex digits of wind (never more than 255 mph, never below 0), two of
    // temperature offset by 56, a 16-bit signed rain counter.
    if (!(wind_mph >= 0 && wind_mph <= 255)) return "wind " + std::to_string(wind_mph);
    if (!(temperature_f >= -56 && temperature_f <= 199))
        return "temperature " + std::to_string(temperature_f);
    if (!(rain_counts >= -32768 && rain_counts <= 32767))
        return "rain counter " + std::to_string(rain_counts);
    return "";
}

}  // namespace zephyx
