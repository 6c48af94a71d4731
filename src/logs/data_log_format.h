#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/log_records.h"
#include "platform/clock.h"

namespace zephyx {

// The data log's blocks, as pure functions of the station record and the
// time, and the reader that turns the bytes back into rows.
//
// The file is a plain byte stream of blocks; there is no file header.
//
// Header block (6 bytes), always followed directly by a full record:
//   +------+------------------+------------------------+------+
//   | F0   | time, 2 s units  | date                   | 05   |
//   |      | low, high        | low, high              |      |
//   +------+------------------+------------------------+------+
//   time: seconds since midnight / 2, rounded half to even, 0-43200
//   date: 512 x (year - 1970) + 32 x (month - 1) + day  (1970-2097)
//
// Full record (8 bytes), from the station record's characters:
//   +-------+------+-------+-------+-----+-------+---------+----+
//   | 10-11 | 8-9  | 14-15 | 12-13 | 3   | speed | 6-7     | 00 |
//   +-------+------+-------+-------+-----+-------+---------+----+
//   the field of characters 8-11 and the rain counter, low byte first; the
//   direction 0-15; the speed of characters 4-5 times the speed factor,
//   rounded half to even, at most 255; the temperature + 56 as received.
//
// Change record (1-7 bytes): a mask, then the fields it selects in this order:
//   64 direction (1)   32 speed (1)   16 temperature, 00 (2)   8 rain low, high (2)
// Masks never exceed 120 while the block mark is 240, so the first byte tells
// the kinds apart. Each change record belongs to the update 300 s after the
// previous record.

// The block mark of a header, its last byte, and the sizes of the blocks.
constexpr std::uint8_t kHeaderMark = 0xF0;
constexpr std::uint8_t kHeaderEnd = 0x05;
constexpr std::size_t kHeaderBytes = 6;
constexpr std::size_t kFullBytes = 8;
// Seconds between two updates: how far a reader places each change record.
constexpr int kLogUpdateSeconds = 300;
constexpr std::int64_t kLogDaySeconds = 86400;
// The mask bits of the change record's fields.
constexpr std::uint8_t kLogDirection = 64;
constexpr std::uint8_t kLogSpeed = 32;
constexpr std::uint8_t kLogTemperature = 16;
constexpr std::uint8_t kLogRain = 8;
constexpr std::uint8_t kLogFields = kLogDirection | kLogSpeed | kLogTemperature | kLogRain;

// The speed factor for a station record: 1.55f for a "*" record, else 1.
double log_speed_factor_of(std::string_view record);
// The time of `when` as a reader of the log counts it (seconds since 1970 of
// the local calendar).
std::int64_t log_time_of(const LocalTime& when);
// The header block for the moment `when`; fault 6 for a year outside 1970-2097.
std::string header_block(const LocalTime& when);
// The full record of a station record.
std::string full_record(std::string_view record, double speed_factor);
// The change record of `mask` (bits among 64, 32, 16, 8) for a station record.
std::string change_record(std::uint8_t mask, std::string_view record, double speed_factor);
// The mask bits of the fields whose logged bytes differ between the row a
// reader holds and a station record.
std::uint8_t fields_differing(const DataLogRow& held, std::string_view record, double speed_factor);

// The day number (days since 01-01-1970) of a time of the log.
constexpr std::int64_t log_day_of(std::int64_t log_seconds) {
    return (log_seconds >= 0 ? log_seconds : log_seconds - kLogDaySeconds + 1) / kLogDaySeconds;
}

// Something the reader could not take as a block, and where.
struct DataLogWarning {
    std::size_t offset = 0;  // of the first byte concerned
    std::string text;
};

// What a reader makes of a stretch of the log.
struct DataLogReading {
    std::vector<DataLogRow> rows;
    std::vector<DataLogWarning> warnings;
    DataLogCursor cursor;  // where the reader stands after it
};

// Reads blocks from `from` on. A block cut short at the end, a byte that
// starts no block, or a change record with no header before it gives a
// warning; the reader then looks for the next whole header and gives no row
// for what it skipped.
DataLogReading read_data_log(std::string_view bytes, const DataLogCursor& from = {});

}  // namespace zephyx
