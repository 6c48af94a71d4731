/*
 * Builds the station's fixed-width hexadecimal record from its values, and reads compass texts.
 * compose_station_record appends the lead, the kind character, five hex fields and a carriage
 * return. Before writing, each value is forced into its field's range: the direction wraps into
 * 0-15, the speed and temperature are clamped to 0-255, and the extra field and the rain counter
 * are masked to 16 bits.
 */
#include "common/station_record.h"

#include <algorithm>
#include <array>

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

constexpr std::array<const char*, 16> compass_names = {"N",  "NNE", "NE", "ENE", "E",  "ESE",
                                                       "SE", "SSE", "S",  "SSW", "SW", "WSW",
                                                       "W",  "WNW", "NW", "NNW"};

// Writes exactly `digits` hex digits, most significant first, and drops higher bits. For example,
// 0x1A5 with 2 digits uses shifts 4 and 0 and gives "A5".
void append_hex(std::string& out, unsigned value, int digits, bool lower_case) {
    const char* table = lower_case ? "0123456789abcdef" : "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += table[(value >> shift) & 0xF];
}

}  // namespace

int speed_field_value(int wind_mph, RecordKind kind) {
    const int mph = std::max(wind_mph, 0);
    // Integer ceiling of mph x 1.55: floor(raw / 1.55) then gives the speed back exactly.
    const int raw = kind == RecordKind::hash ? (mph * 155 + 99) / 100 : mph;
    // Clamped so the value fits two hex digits. For example, 165 mph in a "#" record gives (25575
    // + 99) / 100 = 256, which is written as 255. 10 mph gives 16, and 16 / 1.55 = 10.3 reads back
    // as 10.
    return std::min(raw, 255);
}

int temperature_field_value(int temperature_f) {
    // The offset of 56 maps -56 °F to 0 and 199 °F to 255 (FF).
    return std::clamp(temperature_f + 56, 0, 255);
}

std::string compose_station_record(const StationValues& values, const RecordForm& form) {
    std::string record;
    record += form.lead;
    record += form.kind == RecordKind::hash ? '#' : '*';
    // The double modulo keeps negative points in range: -1 becomes ((-1 % 16) + 16) % 16 = 15.
    append_hex(record, static_cast<unsigned>(((values.direction_point % 16) + 16) % 16), 1,
               form.lower_case);
    append_hex(record, static_cast<unsigned>(speed_field_value(values.wind_mph, form.kind)), 2,
               form.lower_case);
    append_hex(record, static_cast<unsigned>(temperature_field_value(values.temperature_f)), 2,
               form.lower_case);
    append_hex(record, static_cast<unsigned>(values.extra_field) & 0xFFFF, 4, form.lower_case);
    append_hex(record, static_cast<unsigned>(values.rain_counts) & 0xFFFF, 4, form.lower_case);
    record += '\r';
    return record;
}

std::optional<int> parse_compass_point(std::string_view text) {
    // Trimmed and upper-cased first, so " nne" matches "NNE". Names are tried before degrees.
    const std::string name = upper_case(trim_blanks(text));
    for (size_t i = 0; i < compass_names.size(); ++i) {
        if (name == compass_names[i]) return static_cast<int>(i);
    }
    const auto degrees = parse_decimal(name);
    if (!degrees || *degrees < 0 || *degrees > 360) return std::nullopt;
    // Rounds to the nearest 22.5° point. 100 gives 4.44 + 0.5, truncated to 4 (E). 350 and 360
    // both give 16, which wraps to 0 (N).
    return static_cast<int>(*degrees / 22.5 + 0.5) % 16;
}

}  // namespace zephyx::sim
