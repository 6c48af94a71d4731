#include <algorithm>
#include <cstdio>

#include "core/calendar.h"
#include "logs/data_log_format.h"

namespace zephyx {

namespace {

constexpr int kTimeUnitsPerDay = 43200;

std::uint8_t at(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[offset]);
}

std::uint16_t word_at(std::string_view bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(at(bytes, offset) | at(bytes, offset + 1) << 8);
}

std::string hex_byte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// The row of a header and its full record at `offset`, or false when the 14
// bytes there are not one (they must all be present).
bool header_row(std::string_view bytes, std::size_t offset, DataLogRow& row) {
    if (at(bytes, offset) != kHeaderMark || at(bytes, offset + 5) != kHeaderEnd) return false;
    const std::size_t full = offset + kHeaderBytes;
    if (at(bytes, full + 7) != 0 || at(bytes, full + 4) > 15) return false;
    const int units = word_at(bytes, offset + 1);
    const int date = word_at(bytes, offset + 3);
    const int year = 1970 + date / 512;
    const int month = date / 32 % 16 + 1;
    const int day = date % 32;
    if (units > kTimeUnitsPerDay || !calendar_date(year, month, day)) return false;
    row.seconds = days_from_civil(year, month, day) * kLogDaySeconds + units * 2;
    row.extra = word_at(bytes, full);
    row.rain = word_at(bytes, full + 2);
    row.direction = at(bytes, full + 4);
    row.speed = at(bytes, full + 5);
    row.temperature = at(bytes, full + 6);
    return true;
}

bool is_mask(std::uint8_t byte) {
    return (byte & ~kLogFields) == 0;
}

std::size_t change_size(std::uint8_t mask) {
    return 1 + ((mask & kLogDirection) ? 1 : 0) + ((mask & kLogSpeed) ? 1 : 0) +
           ((mask & kLogTemperature) ? 2 : 0) + ((mask & kLogRain) ? 2 : 0);
}

// Applies the change record at `offset` (all of it present) to `row`; false
// when its fields cannot be a change record's.
bool apply_change(std::string_view bytes, std::size_t offset, DataLogRow& row) {
    const std::uint8_t mask = at(bytes, offset);
    DataLogRow next = row;
    std::size_t pos = offset + 1;
    if (mask & kLogDirection) next.direction = at(bytes, pos++);
    if (mask & kLogSpeed) next.speed = at(bytes, pos++);
    if (mask & kLogTemperature) {
        next.temperature = at(bytes, pos);
        if (at(bytes, pos + 1) != 0) return false;
        pos += 2;
    }
    if (mask & kLogRain) next.rain = word_at(bytes, pos);
    if (next.direction > 15) return false;
    next.seconds += kLogUpdateSeconds;
    row = next;
    return true;
}

// The offset of the first whole header after `offset` and before `end`, or
// `end` when there is none.
std::size_t next_header(std::string_view bytes, std::size_t offset, std::size_t end) {
    DataLogRow row;
    for (std::size_t pos = offset + 1; pos < end && pos + kHeaderBytes + kFullBytes <= bytes.size();
         ++pos)
        if (at(bytes, pos) == kHeaderMark && header_row(bytes, pos, row)) return pos;
    return end;
}

}  // namespace

DataLogReading read_data_log(std::string_view bytes, const DataLogCursor& from) {
    DataLogReading reading;
    DataLogCursor& cursor = reading.cursor;
    cursor = from;
    auto warn = [&](std::size_t offset, std::string text) {
        reading.warnings.push_back({offset, std::move(text)});
    };
    // Skips to the next whole header; nothing read up to there can be placed.
    auto skip = [&](std::size_t offset, const std::string& why) {
        const std::size_t next = next_header(bytes, offset, bytes.size());
        warn(offset, why + "; " + std::to_string(next - offset) + " bytes skipped");
        cursor.placed = false;
        return next;
    };

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::uint8_t first = at(bytes, pos);
        if (first == kHeaderMark) {
            if (bytes.size() - pos < kHeaderBytes + kFullBytes) {
                warn(pos, "header block cut short");
                cursor.placed = false;
                break;
            }
            DataLogRow row;
            if (!header_row(bytes, pos, row)) {
                pos = skip(pos, "header block out of range");
                continue;
            }
            cursor.row = row;
            cursor.placed = true;
            reading.rows.push_back(row);
            pos += kHeaderBytes + kFullBytes;
        } else if (is_mask(first)) {
            const std::size_t size = change_size(first);
            if (!cursor.placed) {
                pos = skip(pos, "change record without a header before it");
                continue;
            }
            // A record that a power cut broke off, with the next run's header
            // written after it, ends where that header starts.
            const std::size_t end = std::min(pos + size, bytes.size());
            const std::size_t header = next_header(bytes, pos, end);
            if (header < end || end < pos + size) {
                warn(pos, "change record cut short");
                cursor.placed = false;
                pos = header;
                continue;
            }
            if (!apply_change(bytes, pos, cursor.row)) {
                pos = skip(pos, "change record out of range");
                continue;
            }
            reading.rows.push_back(cursor.row);
            pos += size;
        } else {
            pos = skip(pos, "byte " + hex_byte(first) + " starts no block");
        }
    }
    return reading;
}

}  // namespace zephyx
