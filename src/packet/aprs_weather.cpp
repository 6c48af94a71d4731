#include "packet/aprs_weather.h"

#include <cmath>

namespace zephyx {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr char kWeatherSymbol = '_';
constexpr float kMphPerKnot = 1.150779f;
constexpr float kMphPerKmh = 0.6213712f;
constexpr int kMostMph = 999;
constexpr int kMostRain = 9999;  // hundredths of an inch

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Position ambiguity blanks out the last digits of a latitude or longitude.
bool is_digit_or_blank(char c) {
    return is_digit(c) || c == ' ';
}

// What a field's characters hold.
enum class Held { number, missing, damaged };

struct Field {
    Held held = Held::damaged;
    int value = 0;
};

// A field of `width` characters at the front of `text`: all digits, or all
// dots or blanks (a sensor the station lacks); anything else, or too few, is damaged.
Field digits_field(std::string_view text, std::size_t width) {
    if (text.size() < width) return {};
    int value = 0;
    bool digits = true, missing = true;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[i];
        digits = digits && is_digit(c);
        missing = missing && (c == '.' || c == ' ');
        if (digits) value = value * 10 + (c - '0');
    }
    if (digits) return {Held::number, value};
    if (missing) return {Held::missing, 0};
    return {};
}

// The reading as it is filled, with what the field just read was.
struct Reader {
    AprsWeather weather;
    bool after_direction = false;  // "s" right after "c" is the wind speed, elsewhere snow
};

template <typename T>
void keep_first(std::optional<T>& slot, T value) {
    if (!slot) slot = value;
}

std::optional<std::int16_t> direction_of(const Field& f) {
    if (f.held != Held::number || f.value > 360) return std::nullopt;
    return static_cast<std::int16_t>(f.value);
}

// "ddd/sss": wind direction in degrees and sustained speed in mph, each three
// digits, dots or blanks. Consumed only when it stands there whole.
void read_wind_pair(std::string_view& text, Reader& r) {
    if (text.size() < 7 || text[3] != '/') return;
    const Field direction = digits_field(text, 3);
    const Field speed = digits_field(text.substr(4), 3);
    if (direction.held == Held::damaged || speed.held == Held::damaged) return;
    if (!r.weather.direction_degrees) r.weather.direction_degrees = direction_of(direction);
    if (speed.held == Held::number && !r.weather.wind_mph)
        r.weather.wind_mph = static_cast<float>(speed.value);
    text.remove_prefix(7);
}

// The temperature after "t": three digits, "-" and one or two digits, or
// dots or blanks. Its width, or 0 when damaged.
std::size_t read_temperature(std::string_view text, Reader& r) {
    if (!text.empty() && text[0] == '-') {
        std::size_t n = 1;
        int value = 0;
        while (n < text.size() && n < 3 && is_digit(text[n]))
            value = value * 10 + (text[n++] - '0');
        if (n == 1) return 0;
        keep_first(r.weather.temperature_f, static_cast<std::int16_t>(-value));
        return n;
    }
    const Field f = digits_field(text, 3);
    if (f.held == Held::damaged) return 0;
    if (f.held == Held::number)
        keep_first(r.weather.temperature_f, static_cast<std::int16_t>(f.value));
    return 3;
}

// The humidity after "h": two digits ("00" is 100 %), or three when a station
// writes them ("h097", "h100"), or dots or blanks. Its width, or 0 when damaged.
std::size_t read_humidity(std::string_view text, Reader& r) {
    const Field f = digits_field(text, 2);
    if (f.held == Held::damaged) return 0;
    if (f.held == Held::missing) return 2;
    const Field three = digits_field(text, 3);
    if (three.held == Held::number && three.value >= 1 && three.value <= 100) {
        keep_first(r.weather.humidity_percent, static_cast<std::int16_t>(three.value));
        return 3;
    }
    keep_first(r.weather.humidity_percent, static_cast<std::int16_t>(f.value == 0 ? 100 : f.value));
    return 2;
}

// Snow after "s", inches in three characters that may hold a point ("5.5").
// Not kept: read only to reach the fields after it. Its width, or 0 when damaged.
std::size_t read_snow(std::string_view text) {
    if (text.size() < 3) return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (!is_digit(text[i]) && text[i] != '.' && text[i] != ' ') return 0;
    return 3;
}

// One field of three digits into a slot (or none when `slot` is null). Its width, or 0.
std::size_t read_three(std::string_view text, std::optional<std::int16_t>* slot) {
    const Field f = digits_field(text, 3);
    if (f.held == Held::damaged) return 0;
    if (slot && f.held == Held::number) keep_first(*slot, static_cast<std::int16_t>(f.value));
    return 3;
}

// The weather fields, each a letter and its value, in any order:
//   c direction  s speed (after c) or snow  g gust  t temperature  r p P rain
//   h humidity  b pressure (tenths of a millibar)  L l luminosity  # rain counter
// The first character that starts none of them, or a damaged value, ends them:
// what follows is the station's software and comment.
void read_fields(std::string_view text, Reader& r) {
    AprsWeather& w = r.weather;
    while (!text.empty()) {
        const char letter = text[0];
        const std::string_view value = text.substr(1);
        const bool after_direction = r.after_direction;
        r.after_direction = false;
        std::size_t width = 0;
        switch (letter) {
            case 'c': {
                const Field f = digits_field(value, 3);
                if (f.held == Held::damaged) return;
                if (!w.direction_degrees) w.direction_degrees = direction_of(f);
                r.after_direction = true;
                width = 3;
                break;
            }
            case 's':
                if (after_direction) {
                    const Field f = digits_field(value, 3);
                    if (f.held == Held::damaged) return;
                    if (f.held == Held::number && !w.wind_mph)
                        w.wind_mph = static_cast<float>(f.value);
                    width = 3;
                } else {
                    width = read_snow(value);
                }
                break;
            case 'g':
                width = read_three(value, &w.gust_mph);
                break;
            case 't':
                width = read_temperature(value, r);
                break;
            case 'r':
                width = read_three(value, &w.rain_hour);
                break;
            case 'p':
                width = read_three(value, &w.rain_day);
                break;
            case 'P':
                width = read_three(value, &w.rain_midnight);
                break;
            case 'h':
                width = read_humidity(value, r);
                break;
            case 'b': {
                const Field f = digits_field(value, 5);
                if (f.held == Held::damaged) return;
                if (f.held == Held::number && f.value > 0 && !w.pressure_mb)
                    w.pressure_mb = static_cast<float>(f.value) / 10;
                width = 5;
                break;
            }
            case 'L':
            case 'l':
            case '#':
                width = read_three(value, nullptr);
                break;
            default:
                return;
        }
        if (width == 0) return;
        text.remove_prefix(1 + width);
    }
}

// "DDHHMMz" or "DDHHMM/" (day, hour, minute) or "HHMMSSh" (time of day). The
// stamp it gives: DDHHMM, or HHMM for the time of day; none when it is no time stamp.
std::optional<std::string> time_stamp(std::string_view text) {
    if (text.size() < 7) return std::nullopt;
    for (std::size_t i = 0; i < 6; ++i)
        if (!is_digit(text[i])) return std::nullopt;
    if (text[6] == 'z' || text[6] == '/') return std::string(text.substr(0, 6));
    if (text[6] == 'h') return std::string(text.substr(0, 4));
    return std::nullopt;
}

bool is_base91(char c) {
    return c >= '!' && c <= '{';
}

// A plain position with the weather symbol, 19 characters:
//   DDMM.mmN/DDDMM.mmW_      latitude, symbol table (or overlay), longitude, symbol
bool plain_position(std::string_view t) {
    if (t.size() < 19 || !is_digit(t[0])) return false;
    for (std::size_t i : {1u, 2u, 3u, 5u, 6u, 9u, 10u, 11u, 12u, 13u, 15u, 16u})
        if (!is_digit_or_blank(t[i])) return false;
    const char table = t[8];
    const bool table_ok =
        table == '/' || table == '\\' || (table >= 'A' && table <= 'Z') || is_digit(table);
    return t[4] == '.' && (t[7] == 'N' || t[7] == 'S') && table_ok && t[14] == '.' &&
           (t[17] == 'E' || t[17] == 'W') && t[18] == kWeatherSymbol;
}

// A compressed position with the weather symbol, 13 characters:
//   /YYYYXXXX_csT    table, latitude and longitude in base 91, symbol, then
//   c s: wind direction (c - 33) * 4 degrees and speed 1.08^(s - 33) - 1 knots,
//   unless c is a blank, c is "{" (a range), or T says s is an altitude.
bool compressed_position(std::string_view t, Reader& r) {
    if (t.size() < 13) return false;
    const char table = t[0];
    if (!(table == '/' || table == '\\' || (table >= 'A' && table <= 'Z') ||
          (table >= 'a' && table <= 'j')))
        return false;
    for (std::size_t i = 1; i <= 8; ++i)
        if (!is_base91(t[i])) return false;
    if (t[9] != kWeatherSymbol) return false;
    const char c = t[10], s = t[11], type = t[12];
    const bool altitude = is_base91(type) && ((type - 33) & 0x18) == 0x10;
    if (c >= '!' && c <= 'z' && s >= '!' && s <= 'z' && !altitude) {
        r.weather.direction_degrees = static_cast<std::int16_t>((c - 33) * 4);
        const float mph = (std::pow(1.08f, static_cast<float>(s - 33)) - 1) * kMphPerKnot;
        if (mph <= kMostMph) r.weather.wind_mph = mph;
    }
    return true;
}

// A position with the weather symbol, plain or compressed, then the weather.
bool read_position(std::string_view text, Reader& r) {
    if (plain_position(text)) {
        text.remove_prefix(19);
    } else if (compressed_position(text, r)) {
        text.remove_prefix(13);
    } else {
        return false;
    }
    read_wind_pair(text, r);
    read_fields(text, r);
    return true;
}

// An object: ";" + name (9 characters) + "*" (alive) + time stamp + position.
// An item: ")" + name (3 to 9 characters) + "!" (alive) + position.
// Killed ones ("_" in place of "*" or "!") carry no weather to book.
bool read_object(std::string_view text, Reader& r) {
    std::string_view name;
    if (text[0] == ';') {
        if (text.size() < 11 || text[10] != '*') return false;
        const std::optional<std::string> stamp = time_stamp(text.substr(11));
        if (!stamp) return false;
        r.weather.stamp = *stamp;
        name = text.substr(1, 9);
        text.remove_prefix(18);
    } else {
        const std::size_t end = text.find_first_of("!_", 1);
        if (end == npos || end < 4 || end > 10 || text[end] != '!') return false;
        name = text.substr(1, end - 1);
        text.remove_prefix(end + 1);
    }
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return false;
    r.weather.callsign = std::string(name);
    return read_position(text, r);
}

// Positionless weather: "_" + MMDDhhmm, then the fields from "c" on.
bool read_positionless(std::string_view text, Reader& r) {
    if (text.size() < 9) return false;
    for (std::size_t i = 1; i <= 8; ++i)
        if (!is_digit(text[i])) return false;
    r.weather.stamp = std::string(text.substr(3, 6));  // DDhhmm
    read_fields(text.substr(9), r);
    return true;
}

// The data-logger form: "!!" and up to 12 groups of four hexadecimal digits,
// "----" for a sensor the logger lacks:
//   1 wind (tenths of km/h)  2 direction (of 256)  3 temperature (tenths of F, signed)
//   4 rain total  5 pressure (tenths of mb)  6 inside temperature (tenths of F, signed)
//   7 humidity (tenths of %)  8 inside humidity  9 date  10 minutes of the day
//   11 rain since midnight (hundredths of an inch)  12 wind, minute average (tenths of km/h)
bool read_data_logger(std::string_view data, Reader& r) {
    constexpr std::size_t kGroups = 12;
    std::optional<int> group[kGroups + 1];  // by field number; none for "----" or absent
    std::size_t groups = 0;
    while (groups < kGroups && data.size() >= 4) {
        const std::string_view g = data.substr(0, 4);
        if (g == "----") {
            ++groups;
        } else {
            int value = 0;
            for (char c : g) {
                const int digit = is_digit(c)              ? c - '0'
                                  : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                           : -1;
                if (digit < 0) {
                    value = -1;
                    break;
                }
                value = value * 16 + digit;
            }
            if (value < 0) break;
            group[++groups] = value;
        }
        data.remove_prefix(4);
    }
    if (groups < 3) return false;  // wind, direction and temperature at least

    auto signed_tenths = [](int value) {
        return static_cast<float>(value >= 0x8000 ? value - 0x10000 : value) / 10;
    };
    AprsWeather& w = r.weather;
    const std::optional<int>& wind = group[12] ? group[12] : group[1];
    if (wind && *wind * kMphPerKmh / 10 <= kMostMph) w.wind_mph = *wind * kMphPerKmh / 10;
    if (group[2] && *group[2] <= 255)
        w.direction_degrees = static_cast<std::int16_t>(std::lround(*group[2] * 360.0 / 256));
    if (group[3]) {
        const long whole = std::lround(signed_tenths(*group[3]));
        if (whole >= -99 && whole <= 999) w.temperature_f = static_cast<std::int16_t>(whole);
    }
    if (group[5] && *group[5] > 0) w.pressure_mb = static_cast<float>(*group[5]) / 10;
    if (group[6]) {
        const float inside = signed_tenths(*group[6]);
        if (inside >= -99.9f && inside <= 999.9f) w.inside_f = inside;
    }
    if (group[7]) {
        const long percent = std::lround(*group[7] / 10.0);
        if (percent >= 1 && percent <= 100) w.humidity_percent = static_cast<std::int16_t>(percent);
    }
    if (group[11] && *group[11] <= kMostRain)
        w.rain_midnight = static_cast<std::int16_t>(*group[11]);
    return true;
}

bool carries_a_value(const AprsWeather& w) {
    return w.wind_mph || w.gust_mph || w.temperature_f || w.rain_hour || w.rain_day ||
           w.rain_midnight || w.humidity_percent || w.pressure_mb;
}

}  // namespace

std::optional<AprsWeather> read_aprs_weather(std::string_view line) {
    while (line.substr(0, 4) == "cmd:") line.remove_prefix(4);
    const std::size_t gt = line.find('>');
    const std::size_t colon = line.find(':');
    if (gt == npos || gt < 2 || colon == npos || colon < gt) return std::nullopt;
    std::string_view text = line.substr(colon + 1);
    if (text.empty()) return std::nullopt;

    Reader r;
    bool read = false;
    switch (text[0]) {
        case '!':
            if (text.substr(0, 2) == "!!") {
                read = read_data_logger(text.substr(2), r);
                break;
            }
            [[fallthrough]];
        case '=':
            read = read_position(text.substr(1), r);
            break;
        case '/':
        case '@': {
            const std::optional<std::string> stamp = time_stamp(text.substr(1));
            if (!stamp) break;
            r.weather.stamp = *stamp;
            read = read_position(text.substr(8), r);
            break;
        }
        case ';':
        case ')':
            read = read_object(text, r);
            break;
        case kWeatherSymbol:
            read = read_positionless(text, r);
            break;
        default:
            break;
    }
    if (!read || !carries_a_value(r.weather)) return std::nullopt;
    if (r.weather.callsign.empty()) r.weather.callsign = std::string(line.substr(0, gt));
    return std::move(r.weather);
}

}  // namespace zephyx
