/*
 * Builds the data log's bytes from a station record's characters and the clock. header_block dates
 * a record, full_record packs every logged field, and change_record packs only the fields a mask
 * selects. fields_differing compares those same bytes with the row a reader holds. Every field
 * byte is cut at fixed character positions, so the writer and the reader agree.
 */
#include "logs/data_log_format.h"

#include <algorithm>
#include <cmath>

#include "core/calendar.h"
#include "core/formats.h"
#include "platform/fault.h"
#include "station/station_record.h"

namespace zephyx {

namespace {

// The largest value the two date bytes hold; a later date gets no header.
constexpr int kLastDateValue = 0xFFFF;

std::uint8_t pair_byte(std::string_view record, int first) {
    return static_cast<std::uint8_t>(record_field(record, first, 2));
}

std::uint8_t direction_byte(std::string_view record) {
    return static_cast<std::uint8_t>(record_field(record, 3, 1));
}

// The speed is scaled, rounded and then clamped to a byte: a field of 200 with the "*" factor
// gives about 310, logged as 255.
std::uint8_t speed_byte(std::string_view record, double speed_factor) {
    const double logged = round_whole(record_field(record, 4, 2) * speed_factor);
    return static_cast<std::uint8_t>(std::clamp(logged, 0.0, 255.0));
}

}  // namespace

double log_speed_factor_of(std::string_view record) {
    // The float 1.55f is widened, not the decimal 1.55, so every caller scales by the same value.
    return record.size() >= 2 && record[1] == '*' ? static_cast<double>(1.55f) : 1.0;
}

std::int64_t log_time_of(const LocalTime& when) {
    return days_from_civil(when.year, when.month, when.day) * kLogDaySeconds + when.hour * 3600 +
           when.minute * 60 + when.second;
}

std::string header_block(const LocalTime& when) {
    // Day in five bits, month in four, years above: 06-15-1997 gives 13824 + 160 + 15 = 13999.
    const int date = 512 * (when.year - 1970) + 32 * (when.month - 1) + when.day;
    if (when.year < 1970 || date > kLastDateValue)
        throw Fault(FaultCode::numeric_overflow, "no data-log date for this year");
    // Two-second units, low byte first: 10:20:30 is 37230 seconds, so 18615.
    const auto units = static_cast<int>(round_whole(when.seconds_since_midnight() / 2));
    return {static_cast<char>(kHeaderMark), static_cast<char>(units & 0xFF),
            static_cast<char>(units >> 8),  static_cast<char>(date & 0xFF),
            static_cast<char>(date >> 8),   static_cast<char>(kHeaderEnd)};
}

std::string full_record(std::string_view record, double speed_factor) {
    // Byte order the reader expects: a word from characters 10-11 and 8-9, the rain word,
    // direction, speed, temperature, and a zero it checks.
    return {static_cast<char>(pair_byte(record, 10)),
            static_cast<char>(pair_byte(record, 8)),
            static_cast<char>(pair_byte(record, 14)),
            static_cast<char>(pair_byte(record, 12)),
            static_cast<char>(direction_byte(record)),
            static_cast<char>(speed_byte(record, speed_factor)),
            static_cast<char>(pair_byte(record, 6)),
            '\0'};
}

std::string change_record(std::uint8_t mask, std::string_view record, double speed_factor) {
    std::string block(1, static_cast<char>(mask));
    if (mask & kLogDirection) block += static_cast<char>(direction_byte(record));
    if (mask & kLogSpeed) block += static_cast<char>(speed_byte(record, speed_factor));
    if (mask & kLogTemperature) {
        block += static_cast<char>(pair_byte(record, 6));
        // The reader rejects a change record whose byte after the temperature is not zero.
        block += '\0';
    }
    if (mask & kLogRain) {
        block += static_cast<char>(pair_byte(record, 14));
        block += static_cast<char>(pair_byte(record, 12));
    }
    return block;
}

std::uint8_t fields_differing(const DataLogRow& held, std::string_view record,
                              double speed_factor) {
    std::uint8_t bits = 0;
    if (held.direction != direction_byte(record)) bits |= kLogDirection;
    if (held.speed != speed_byte(record, speed_factor)) bits |= kLogSpeed;
    if (held.temperature != pair_byte(record, 6)) bits |= kLogTemperature;
    const auto rain =
        static_cast<std::uint16_t>(pair_byte(record, 14) | pair_byte(record, 12) << 8);
    if (held.rain != rain) bits |= kLogRain;
    return bits;
}

}  // namespace zephyx
