#include "packet/aprs_weather.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace zephyx {

namespace {

// Every monitored line passes through here, so the text is walked once with a
// pointer and its end, the reading is filled in place, and its strings are
// made only for a line that turns out to be weather.

constexpr char kWeatherSymbol = '_';
constexpr float kMphPerKnot = 1.150779f;
constexpr float kMphPerKmh = 0.6213712f;
constexpr int kMostMph = 999;
constexpr int kMostRain = 9999;  // hundredths of an inch

// What a field of digits held when it held no number.
constexpr int kMissing = -1;  // all dots or blanks: a sensor the station lacks
constexpr int kDamaged = -2;  // anything else, or too few characters

// Classes of characters, a bit each, so that a run of tests is one AND.
enum : std::uint8_t {
    kDigit = 1,
    kDigitOrBlank = 2,  // position ambiguity blanks out a coordinate's last digits
    kBase91 = 4,
    kSnow = 8,  // digits, a point, a blank
};

constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> classes{};
    for (int c = '!'; c <= '{'; ++c) classes[c] |= kBase91;
    for (int c = '0'; c <= '9'; ++c) classes[c] |= kDigit | kDigitOrBlank | kSnow;
    classes[' '] |= kDigitOrBlank | kSnow;
    classes['.'] |= kSnow;
    return classes;
}();

unsigned class_of(char c) {
    return kClasses[static_cast<unsigned char>(c)];
}

bool is_digit(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'} <= 9;
}

bool is_base91(char c) {
    return c >= '!' && c <= '{';
}

unsigned digit_of(char c) {
    return static_cast<unsigned char>(c) - unsigned{'0'};
}

// What a field that holds no number holds: kMissing when all `width`
// characters are dots or blanks, else kDamaged.
int missing_or_damaged(const char* p, int width) {
    for (int i = 0; i < width; ++i)
        if (p[i] != '.' && p[i] != ' ') return kDamaged;
    return kMissing;
}

// A field of two, three or five characters at `p`: all digits (its number),
// all dots or blanks (kMissing); anything else, or fewer before `end`, kDamaged.
inline int digits2(const char* p, const char* end) {
    if (end - p < 2) return kDamaged;
    const unsigned a = digit_of(p[0]), b = digit_of(p[1]);
    if ((a > 9) | (b > 9)) return missing_or_damaged(p, 2);
    return static_cast<int>(a * 10 + b);
}

inline int digits3(const char* p, const char* end) {
    if (end - p < 3) return kDamaged;
    const unsigned a = digit_of(p[0]), b = digit_of(p[1]), c = digit_of(p[2]);
    if ((a > 9) | (b > 9) | (c > 9)) return missing_or_damaged(p, 3);
    return static_cast<int>(a * 100 + b * 10 + c);
}

inline int digits5(const char* p, const char* end) {
    if (end - p < 5) return kDamaged;
    const unsigned a = digit_of(p[0]), b = digit_of(p[1]), c = digit_of(p[2]), d = digit_of(p[3]),
                   e = digit_of(p[4]);
    if ((a > 9) | (b > 9) | (c > 9) | (d > 9) | (e > 9)) return missing_or_damaged(p, 5);
    return static_cast<int>(a * 10000 + b * 1000 + c * 100 + d * 10 + e);
}

// The fields that may be three digits and nothing else, and that keep them
// as they stand (L, l and # are read past, not kept).
enum ThreeDigitField : std::uint8_t {
    kGust,
    kTemperature,
    kRainHour,
    kRainDay,
    kRainMidnight,
    kSkipped,
    kThreeDigitFields,
};

// The values as they are read, each as the reading holds it.
struct Values {
    std::optional<std::int16_t> direction_degrees;
    std::optional<float> wind_mph;
    std::optional<std::int16_t> humidity_percent;
    std::optional<float> pressure_mb;
    std::optional<float> inside_f;
    std::array<std::optional<std::int16_t>, kThreeDigitFields> field;  // by ThreeDigitField
};

// The values, and where the reading's strings lie in the line.
struct Scan {
    Values w;
    const char* name = nullptr;  // an object's or item's name; null for the source
    std::size_t name_size = 0;
    const char* stamp = nullptr;
    std::size_t stamp_size = 0;
};

void keep_first(std::optional<std::int16_t>& slot, int value) {
    if (!slot) slot = static_cast<std::int16_t>(value);
}

// A direction of 0-360 degrees, kept unless one came before.
void keep_direction(Values& w, int value) {
    if (!w.direction_degrees && static_cast<unsigned>(value) <= 360)
        w.direction_degrees = static_cast<std::int16_t>(value);
}

void keep_wind(Values& w, float mph) {
    if (!w.wind_mph) w.wind_mph = mph;
}

// Four or eight characters as one number, the first in the lowest byte.
std::uint32_t four_at(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

std::uint64_t eight_at(const char* p) {
    return std::uint64_t{four_at(p)} | std::uint64_t{four_at(p + 4)} << 32;
}

// Whether the bytes of `x` marked by their top bit in `tops` are all digits: a
// byte below "0" borrows into its top bit, one above "9" carries into it. A
// byte that is no digit may spill into the bytes above it, but is caught itself.
template <typename Word>
bool digits_under(Word x, Word tops) {
    const Word ones = tops >> 7;
    return (((x + 0x46 * ones) | (x - 0x30 * ones)) & tops) == 0;
}

constexpr std::uint32_t kHighThree = 0x80808000;           // a letter and "ddd"
constexpr std::uint32_t kMiddleTwo = 0x00808000;           // a letter, "dd" and one more
constexpr std::uint32_t kThreeDots = 0x2E2E2E;             // "..." as the upper bytes shifted down
constexpr std::uint64_t kWindDigits = 0x0080808000808080;  // "ddd/ddd" and one more
constexpr std::uint64_t kPressureDigits = 0x0000808080808000;  // "bddddd" and two more

// The number of three digits in bytes 1 to 3 of `x`.
int three_digits_after_letter(std::uint32_t x) {
    return static_cast<int>(((x >> 8) & 0xF) * 100 + ((x >> 16) & 0xF) * 10 + ((x >> 24) & 0xF));
}

// The number of up to eight digits, the first in the lowest byte and leading
// bytes zero: pairs of digits first, then fours, then the eight.
std::uint32_t eight_digits_value(std::uint64_t x) {
    x &= 0x0F0F0F0F0F0F0F0F;
    x = x * 10 + (x >> 8);
    x = (x & 0x00FF00FF00FF00FF) * 100 + ((x >> 16) & 0x00FF00FF00FF00FF);
    x = (x & 0x0000FFFF0000FFFF) * 10000 + ((x >> 32) & 0x0000FFFF0000FFFF);
    return static_cast<std::uint32_t>(x);
}

// The numbers of three digits in bytes 0 to 2 and 4 to 6 of `x`, in the low and
// the high half of the result: both are worked out at once, pairs of digits first.
std::uint64_t three_digit_pair(std::uint64_t x) {
    const std::uint64_t digits = x & 0x000F0F0F000F0F0F;
    const std::uint64_t tens = (digits * 10 + (digits >> 8)) & 0x000000FF000000FF;
    return tens * 10 + ((digits >> 16) & 0x0000000F0000000F);
}

// "ddd/sss": wind direction in degrees and sustained speed in mph, each three
// digits, dots or blanks. Consumed only when it stands there whole.
const char* read_wind_pair(const char* p, const char* end, Values& w) {
    if (end - p < 7 || p[3] != '/') return p;
    if (end - p >= 8) {
        const std::uint64_t x = eight_at(p);
        if (digits_under(x, kWindDigits)) {
            const std::uint64_t values = three_digit_pair(x);
            keep_direction(w, static_cast<int>(values & 0xFFFF));
            keep_wind(w, static_cast<float>(values >> 32));
            return p + 7;
        }
    }
    const int direction = digits3(p, end);
    if (direction == kDamaged) return p;
    const int speed = digits3(p + 4, end);
    if (speed == kDamaged) return p;
    keep_direction(w, direction);
    if (speed >= 0) keep_wind(w, static_cast<float>(speed));
    return p + 7;
}

// The temperature after "t": three digits, "-" and one or two digits, or
// dots or blanks. Its width, or 0 when damaged.
int read_temperature(const char* p, const char* end, Values& w) {
    if (p < end && *p == '-') {
        int n = 1;
        int value = 0;
        while (n < 3 && p + n < end && is_digit(p[n])) value = value * 10 + (p[n++] - '0');
        if (n == 1) return 0;
        keep_first(w.field[kTemperature], -value);
        return n;
    }
    const int value = digits3(p, end);
    if (value == kDamaged) return 0;
    if (value >= 0) keep_first(w.field[kTemperature], value);
    return 3;
}

// The humidity after "h": two digits ("00" is 100 %), or three when a station
// writes them ("h097", "h100"), or dots or blanks. Its width, or 0 when damaged.
int read_humidity(const char* p, const char* end, Values& w) {
    const int two = digits2(p, end);
    if (two == kDamaged) return 0;
    if (two == kMissing) return 2;
    if (end - p >= 3 && is_digit(p[2])) {
        const int three = two * 10 + (p[2] - '0');
        if (three >= 1 && three <= 100) {
            keep_first(w.humidity_percent, three);
            return 3;
        }
    }
    keep_first(w.humidity_percent, two == 0 ? 100 : two);
    return 2;
}

// What a letter starts among the common forms of a field: a three-digit
// field, humidity, pressure, or none of them.
constexpr std::uint8_t kHumidity = kThreeDigitFields;
constexpr std::uint8_t kPressure = kThreeDigitFields + 1;
constexpr std::uint8_t kNoField = kThreeDigitFields + 2;

constexpr std::array<std::uint8_t, 256> kFieldOf = [] {
    std::array<std::uint8_t, 256> fields{};
    for (std::uint8_t& f : fields) f = kNoField;
    fields['g'] = kGust;
    fields['t'] = kTemperature;
    fields['r'] = kRainHour;
    fields['p'] = kRainDay;
    fields['P'] = kRainMidnight;
    fields['L'] = kSkipped;
    fields['l'] = kSkipped;
    fields['#'] = kSkipped;
    fields['h'] = kHumidity;
    fields['b'] = kPressure;
    return fields;
}();

// The fields in their common forms, read from four or eight characters at
// once: a letter and three digits or dots, humidity of two digits, pressure of
// five. Where they stop: at the first field of another form, or near the end.
const char* read_common_fields(const char* p, const char* end, Values& w) {
    while (end - p >= 4) {
        const std::uint32_t x = four_at(p);
        const unsigned field = kFieldOf[x & 0xFF];
        if (field < kThreeDigitFields) {
            if (digits_under(x, kHighThree)) {
                keep_first(w.field[field], three_digits_after_letter(x));
            } else if ((x >> 8) != kThreeDots) {
                return p;
            }
            p += 4;
        } else if (field == kHumidity) {
            // Two digits, and no third: "h097" is read the careful way.
            if (!digits_under(x, kMiddleTwo) || is_digit(static_cast<char>(x >> 24))) return p;
            const int two = static_cast<int>(((x >> 8) & 0xF) * 10 + ((x >> 16) & 0xF));
            keep_first(w.humidity_percent, two == 0 ? 100 : two);
            p += 3;
        } else if (field == kPressure && end - p >= 8) {
            const std::uint64_t x8 = eight_at(p);
            if (!digits_under(x8, kPressureDigits)) return p;
            const std::uint32_t value = eight_digits_value((x8 >> 8) << 24);
            if (value > 0 && !w.pressure_mb) w.pressure_mb = static_cast<float>(value) / 10;
            p += 6;
        } else {
            return p;
        }
    }
    return p;
}

// The weather fields, each a letter and its value, in any order:
//   c direction  s speed (after c) or snow  g gust  t temperature  r p P rain
//   h humidity  b pressure (tenths of a millibar)  L l luminosity  # rain counter
// The first character that starts none of them, or a damaged value, ends them:
// what follows is the station's software and comment.
void read_fields(const char* p, const char* end, Values& w) {
    bool after_direction = false;  // "s" right after "c" is the wind speed, elsewhere snow
    while (p < end) {
        const char* const common_end = read_common_fields(p, end, w);
        if (common_end != p) {
            after_direction = false;
            p = common_end;
            if (p == end) return;
        }
        const char letter = *p++;
        const bool speed_follows = after_direction;
        after_direction = false;
        // Most fields are three digits into a slot (none for L, l and #); the
        // others are read in their own way and go on from their end.
        std::optional<std::int16_t>* slot = nullptr;
        switch (letter) {
            case 'g':
                slot = &w.field[kGust];
                break;
            case 'r':
                slot = &w.field[kRainHour];
                break;
            case 'p':
                slot = &w.field[kRainDay];
                break;
            case 'P':
                slot = &w.field[kRainMidnight];
                break;
            case 'L':
            case 'l':
            case '#':
                break;
            case 'c': {
                const int value = digits3(p, end);
                if (value == kDamaged) return;
                keep_direction(w, value);
                after_direction = true;
                p += 3;
                continue;
            }
            case 's':
                if (speed_follows) {
                    const int value = digits3(p, end);
                    if (value == kDamaged) return;
                    if (value >= 0) keep_wind(w, static_cast<float>(value));
                } else {
                    // Snow, inches that may hold a point ("5.5"): not kept.
                    if (end - p < 3 || !(class_of(p[0]) & class_of(p[1]) & class_of(p[2]) & kSnow))
                        return;
                }
                p += 3;
                continue;
            case 't': {
                const int width = read_temperature(p, end, w);
                if (width == 0) return;
                p += width;
                continue;
            }
            case 'h': {
                const int width = read_humidity(p, end, w);
                if (width == 0) return;
                p += width;
                continue;
            }
            case 'b': {
                const int value = digits5(p, end);
                if (value == kDamaged) return;
                if (value > 0 && !w.pressure_mb) w.pressure_mb = static_cast<float>(value) / 10;
                p += 5;
                continue;
            }
            default:
                return;
        }
        const int value = digits3(p, end);
        if (value == kDamaged) return;
        if (slot && value >= 0) keep_first(*slot, value);
        p += 3;
    }
}

// "DDHHMMz" or "DDHHMM/" (day, hour, minute) or "HHMMSSh" (time of day) at
// `p`, kept in `s` as DDHHMM, or HHMM for the time of day; false when it is no
// time stamp.
bool read_time_stamp(const char* p, const char* end, Scan& s) {
    if (end - p < 7) return false;
    if (!digits_under(four_at(p), std::uint32_t{0x80808080}) ||
        !digits_under(four_at(p + 3), std::uint32_t{0x00808080}))
        return false;
    if (p[6] == 'z' || p[6] == '/') {
        s.stamp_size = 6;
    } else if (p[6] == 'h') {
        s.stamp_size = 4;
    } else {
        return false;
    }
    s.stamp = p;
    return true;
}

// A plain position with the weather symbol, 19 characters:
//   DDMM.mmN/DDDMM.mmW_      latitude, symbol table (or overlay), longitude, symbol
bool plain_position(const char* t, const char* end) {
    if (end - t < 19) return false;
    if (t[18] != kWeatherSymbol || t[4] != '.' || t[14] != '.') return false;
    if (!(t[7] == 'N' || t[7] == 'S') || !(t[17] == 'E' || t[17] == 'W')) return false;
    const char table = t[8];
    if (!(table == '/' || table == '\\' || (table >= 'A' && table <= 'Z') || is_digit(table)))
        return false;
    const unsigned digits = class_of(t[1]) & class_of(t[2]) & class_of(t[3]) & class_of(t[5]) &
                            class_of(t[6]) & class_of(t[9]) & class_of(t[10]) & class_of(t[11]) &
                            class_of(t[12]) & class_of(t[13]) & class_of(t[15]) & class_of(t[16]);
    return (class_of(t[0]) & kDigit) && (digits & kDigitOrBlank);
}

// A compressed position with the weather symbol, 13 characters:
//   /YYYYXXXX_csT    table, latitude and longitude in base 91, symbol, then
//   c s: wind direction (c - 33) * 4 degrees and speed 1.08^(s - 33) - 1 knots,
//   unless c is a blank, c is "{" (a range), or T says s is an altitude.
bool compressed_position(const char* t, const char* end, Values& w) {
    if (end - t < 13 || t[9] != kWeatherSymbol) return false;
    const char table = t[0];
    if (!(table == '/' || table == '\\' || (table >= 'A' && table <= 'Z') ||
          (table >= 'a' && table <= 'j')))
        return false;
    if (!(class_of(t[1]) & class_of(t[2]) & class_of(t[3]) & class_of(t[4]) & class_of(t[5]) &
          class_of(t[6]) & class_of(t[7]) & class_of(t[8]) & kBase91))
        return false;
    const char c = t[10], speed = t[11], type = t[12];
    const bool altitude = is_base91(type) && ((type - 33) & 0x18) == 0x10;
    if (c >= '!' && c <= 'z' && speed >= '!' && speed <= 'z' && !altitude) {
        w.direction_degrees = static_cast<std::int16_t>((c - 33) * 4);
        const float mph = (std::pow(1.08f, static_cast<float>(speed - 33)) - 1) * kMphPerKnot;
        if (mph <= kMostMph) keep_wind(w, mph);
    }
    return true;
}

// A position with the weather symbol, plain or compressed, then the weather.
bool read_position(const char* p, const char* end, Values& w) {
    if (p < end && is_digit(*p)) {
        if (!plain_position(p, end)) return false;
        p += 19;
    } else {
        if (!compressed_position(p, end, w)) return false;
        p += 13;
    }
    read_fields(read_wind_pair(p, end, w), end, w);
    return true;
}

// An object: ";" + name (9 characters) + "*" (alive) + time stamp + position.
// An item: ")" + name (3 to 9 characters) + "!" (alive) + position.
// Killed ones ("_" in place of "*" or "!") carry no weather to book.
bool read_object(const char* text, const char* end, Scan& s) {
    const char* name_end;
    const char* position;
    if (text[0] == ';') {
        if (end - text < 11 || text[10] != '*') return false;
        if (!read_time_stamp(text + 11, end, s)) return false;
        name_end = text + 10;
        position = text + 18;
    } else {
        const char* mark = text + 1;
        const char* last = end - text > 10 ? text + 10 : end - 1;
        while (mark <= last && *mark != '!' && *mark != '_') ++mark;
        if (mark > last || mark - text < 4 || *mark != '!') return false;
        name_end = mark;
        position = mark + 1;
    }
    while (name_end > text + 1 && name_end[-1] == ' ') --name_end;
    if (name_end == text + 1) return false;
    s.name = text + 1;
    s.name_size = static_cast<std::size_t>(name_end - (text + 1));
    return read_position(position, end, s.w);
}

// Positionless weather: "_" + MMDDhhmm, then the fields from "c" on.
bool read_positionless(const char* text, const char* end, Scan& s) {
    if (end - text < 9) return false;
    if (!digits_under(eight_at(text + 1), std::uint64_t{0x8080808080808080})) return false;
    s.stamp = text + 3;  // DDhhmm
    s.stamp_size = 6;
    read_fields(text + 9, end, s.w);
    return true;
}

constexpr std::uint8_t kNotHex = 0x10;

// The value of each hexadecimal digit, kNotHex for the other characters.
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (std::uint8_t& v : values) v = kNotHex;
    for (int c = 0; c < 10; ++c) values['0' + c] = static_cast<std::uint8_t>(c);
    for (int c = 0; c < 6; ++c) {
        values['A' + c] = static_cast<std::uint8_t>(10 + c);
        values['a' + c] = static_cast<std::uint8_t>(10 + c);
    }
    return values;
}();

unsigned hex_value(char c) {
    return kHexValues[static_cast<unsigned char>(c)];
}

// The data-logger form: "!!" and up to 12 groups of four hexadecimal digits,
// "----" for a sensor the logger lacks:
//   1 wind (tenths of km/h)  2 direction (of 256)  3 temperature (tenths of F, signed)
//   4 rain total  5 pressure (tenths of mb)  6 inside temperature (tenths of F, signed)
//   7 humidity (tenths of %)  8 inside humidity  9 date  10 minutes of the day
//   11 rain since midnight (hundredths of an inch)  12 wind, minute average (tenths of km/h)
bool read_data_logger(const char* p, const char* end, Values& w) {
    constexpr int kGroups = 12;
    constexpr int kAbsent = -1;
    int group[kGroups + 1];  // by field number; kAbsent for "----" or absent
    for (int& g : group) g = kAbsent;
    int groups = 0;
    while (groups < kGroups && end - p >= 4) {
        if (std::memcmp(p, "----", 4) == 0) {
            ++groups;
        } else {
            const unsigned a = hex_value(p[0]), b = hex_value(p[1]), c = hex_value(p[2]),
                           d = hex_value(p[3]);
            if ((a | b | c | d) & kNotHex) break;
            group[++groups] = static_cast<int>(a << 12 | b << 8 | c << 4 | d);
        }
        p += 4;
    }
    if (groups < 3) return false;  // wind, direction and temperature at least

    auto signed_tenths = [](int value) {
        return static_cast<float>(value >= 0x8000 ? value - 0x10000 : value) / 10;
    };
    const int wind = group[12] != kAbsent ? group[12] : group[1];
    if (wind != kAbsent && wind * kMphPerKmh / 10 <= kMostMph) keep_wind(w, wind * kMphPerKmh / 10);
    if (group[2] != kAbsent && group[2] <= 255)
        w.direction_degrees = static_cast<std::int16_t>(std::lround(group[2] * 360.0 / 256));
    if (group[3] != kAbsent) {
        const long whole = std::lround(signed_tenths(group[3]));
        if (whole >= -99 && whole <= 999) w.field[kTemperature] = static_cast<std::int16_t>(whole);
    }
    if (group[5] != kAbsent && group[5] > 0) w.pressure_mb = static_cast<float>(group[5]) / 10;
    if (group[6] != kAbsent) {
        const float inside = signed_tenths(group[6]);
        if (inside >= -99.9f && inside <= 999.9f) w.inside_f = inside;
    }
    if (group[7] != kAbsent) {
        const long percent = std::lround(group[7] / 10.0);
        if (percent >= 1 && percent <= 100) w.humidity_percent = static_cast<std::int16_t>(percent);
    }
    if (group[11] != kAbsent && group[11] <= kMostRain)
        w.field[kRainMidnight] = static_cast<std::int16_t>(group[11]);
    return true;
}

// The weather after the line's ":", by its first character; false when it is none.
bool read_text(const char* text, const char* end, Scan& s) {
    switch (text[0]) {
        case '!':
            if (end - text >= 2 && text[1] == '!') return read_data_logger(text + 2, end, s.w);
            [[fallthrough]];
        case '=':
            return read_position(text + 1, end, s.w);
        case '/':
        case '@':
            return read_time_stamp(text + 1, end, s) && read_position(text + 8, end, s.w);
        case ';':
        case ')':
            return read_object(text, end, s);
        case kWeatherSymbol:
            return read_positionless(text, end, s);
        default:
            return false;
    }
}

bool carries_a_value(const Values& w) {
    return w.wind_mph || w.field[kGust] || w.field[kTemperature] || w.field[kRainHour] ||
           w.field[kRainDay] || w.field[kRainMidnight] || w.humidity_percent || w.pressure_mb;
}

// The reading of the values, with its strings taken from the line.
std::optional<AprsWeather> reading_of(const Values& w, std::string_view callsign,
                                      std::string_view stamp) {
    return AprsWeather{.callsign = std::string(callsign),
                       .stamp = std::string(stamp),
                       .direction_degrees = w.direction_degrees,
                       .wind_mph = w.wind_mph,
                       .gust_mph = w.field[kGust],
                       .temperature_f = w.field[kTemperature],
                       .rain_hour = w.field[kRainHour],
                       .rain_day = w.field[kRainDay],
                       .rain_midnight = w.field[kRainMidnight],
                       .humidity_percent = w.humidity_percent,
                       .pressure_mb = w.pressure_mb,
                       .inside_f = w.inside_f};
}

}  // namespace

std::optional<AprsWeather> read_aprs_weather(std::string_view line) {
    while (line.size() >= 4 && std::memcmp(line.data(), "cmd:", 4) == 0) line.remove_prefix(4);
    // The source's ">" must come before the first ":"; it stands a few characters in.
    const char* const text = line.data();
    std::size_t gt = 0;
    while (gt < line.size() && text[gt] != '>' && text[gt] != ':') ++gt;
    if (gt == line.size() || text[gt] == ':' || gt < 2) return std::nullopt;
    const std::size_t colon = line.find(':', gt + 1);
    if (colon == std::string_view::npos || colon + 1 == line.size()) return std::nullopt;

    Scan s;
    if (!read_text(line.data() + colon + 1, line.data() + line.size(), s) || !carries_a_value(s.w))
        return std::nullopt;
    return reading_of(s.w, s.name ? std::string_view(s.name, s.name_size) : line.substr(0, gt),
                      std::string_view(s.stamp, s.stamp_size));
}

}  // namespace zephyx
