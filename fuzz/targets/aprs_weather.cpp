// Any text as a monitored line through the APRS weather decoder, and what it
// reads through the texts the node books. Nothing may crash or throw, and
// every reading must hold its values within their ranges.
#include <cmath>
#include <optional>
#include <string>

#include "fuzz_target.h"
#include "packet/aprs_weather.h"
#include "packet/heard_beacon.h"

namespace zephyx {

namespace {

// The bounds are taken in the value's own type: 9999.9 is the float 9999.9f.
template <typename T>
bool within(const std::optional<T>& value, double least, double most) {
    return !value || (std::isfinite(static_cast<double>(*value)) &&
                      *value >= static_cast<T>(least) && *value <= static_cast<T>(most));
}

bool all_digits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// What is wrong with a reading, or "".
std::string reading_problem(const AprsWeather& w) {
    // A source has two characters at least; an object's name may have one.
    if (w.callsign.empty()) return "no callsign";
    if ((w.stamp.size() != 0 && w.stamp.size() != 4 && w.stamp.size() != 6) || !all_digits(w.stamp))
        return "stamp '" + w.stamp + "'";
    if (!within(w.direction_degrees, 0, 360)) return "direction";
    if (!within(w.wind_mph, 0, 999)) return "wind";
    if (!within(w.gust_mph, 0, 999)) return "gust";
    if (!within(w.temperature_f, -99, 999)) return "temperature";
    if (!within(w.rain_hour, 0, 9999) || !within(w.rain_day, 0, 9999) ||
        !within(w.rain_midnight, 0, 9999))
        return "rain";
    if (!within(w.humidity_percent, 1, 100)) return "humidity";
    if (!within(w.pressure_mb, 0.1, 9999.9)) return "pressure";
    if (!within(w.inside_f, -99.9, 999.9)) return "inside temperature";
    if (!(w.wind_mph || w.gust_mph || w.temperature_f || w.rain_hour || w.rain_day ||
          w.rain_midnight || w.humidity_percent || w.pressure_mb))
        return "a reading without a value";
    return "";
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    const std::optional<AprsWeather> weather = read_aprs_weather(input);
    if (!weather) return "";
    const std::string problem = reading_problem(*weather);
    if (!problem.empty()) return problem;
    const HeardReading r = heard_reading_of(*weather, LocalTime{2026, 6, 15, 10, 7, 30, 0});
    if (r.stamp.size() != 6) return "booked stamp '" + r.stamp + "'";
    if (r.direction.size() != 3 || r.wind.size() != 3 || r.temperature.size() != 3)
        return "booked texts";
    return "";
}

}  // namespace zephyx
