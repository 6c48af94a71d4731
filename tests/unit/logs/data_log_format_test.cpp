/*
 * Tests a binary data log in which a header block (0xF0 mark, then time and date) is followed by a
 * full record holding the fields of a station text record, with change records after it carrying
 * only the fields their mask byte selects. read_data_log walks these blocks back into timed rows
 * and reports damage as warnings with byte offsets. The logs read here are built by the writers
 * tested above, so the reading tests check the round trip. Truncation and random-byte tests check
 * that the reader never invents rows and always stops inside the input.
 */
#include "logs/data_log_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fault_of.h"

namespace zephyx {
namespace {

// Each int is narrowed to char, so bytes such as 0xF0 can be listed without string escapes.
std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int v : values) text += static_cast<char>(v);
    return text;
}

// The last LocalTime field is always 0 here.
LocalTime at(int year, int month, int day, int hour, int minute, int second) {
    return LocalTime{year, month, day, hour, minute, second, 0};
}

// --- Writing the blocks ---

TEST(DataLogBlocks, HeaderHoldsTimeInTwoSecondUnitsAndTheDate) {
    struct Case {
        const char* name;
        LocalTime when;
        std::string block;
    } cases[] = {
        // 52520 s / 2 = 26260 = 0x6694; 512 x 27 + 32 x 5 + 15 = 13999 = 0x36AF.
        {"06-15-1997 14:35:20", at(1997, 6, 15, 14, 35, 20),
         bytes({0xF0, 0x94, 0x66, 0xAF, 0x36, 0x05})},
        // 512 x 30 + 32 x 8 + 1 = 15617 = 0x3D01.
        {"09-01-2000 00:00:00", at(2000, 9, 1, 0, 0, 0), bytes({0xF0, 0, 0, 0x01, 0x3D, 0x05})},
        // 43199.5 rounds to the even 43200 = 0xA8C0.
        {"23:59:59", at(2000, 9, 1, 23, 59, 59), bytes({0xF0, 0xC0, 0xA8, 0x01, 0x3D, 0x05})},
        // 0.5 rounds to the even 0.
        {"00:00:01", at(2000, 9, 1, 0, 0, 1), bytes({0xF0, 0, 0, 0x01, 0x3D, 0x05})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(header_block(c.when), c.block);
    }
    // Counting years from 1970 as the cases do, 2098 gives 128 x 512 = 65536, which does not fit
    // the 16-bit date, so fault 6 is raised.
    EXPECT_EQ(fault_of([] { header_block(at(2098, 1, 1, 0, 0, 0)); }), 6);
}

TEST(DataLogBlocks, FullRecordHoldsTheRawFieldsLowByteFirst) {
    struct Case {
        const char* record;
        double factor;
        std::string block;
    } cases[] = {
        // 28 x 1.55 = 43.4: 43 = 0x2B.
        {"?*41C5D00000012", 1.55f, bytes({0x00, 0x00, 0x12, 0x00, 0x04, 0x2B, 0x5D, 0})},
        {"?#F3040ABCD81f2", 1.0, bytes({0xCD, 0xAB, 0xF2, 0x81, 0x0F, 0x30, 0x40, 0})},
        // Too short: the missing fields are 0.
        {"?*7", 1.55f, bytes({0, 0, 0, 0, 7, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(full_record(c.record, c.factor), c.block);
    }
}

// Rounding acts on the stored float product, so 15.4999995 gives 15 and not 16; 165 x 1.55 =
// 255.75 would round to 256 and is held at 255.
TEST(DataLogBlocks, SpeedIsScaledRoundedAndStopsAt255) {
    struct Case {
        int raw;
        char kind;
        int logged;
    } cases[] = {
        {10, '*', 15},                                      // 10 x 1.55f = 15.4999995
        {28, '*', 43},                                      // 43.4
        {100, '*', 155}, {164, '*', 254}, {165, '*', 255},  // 255.75
        {255, '*', 255}, {200, '#', 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        char record[16];
        // The record has direction 0 and the raw speed as two hex digits; byte 5 of the full block
        // is the speed.
        std::snprintf(record, sizeof record, "?%c0%02X5D00000000", c.kind, c.raw);
        EXPECT_EQ(static_cast<std::uint8_t>(full_record(record, log_speed_factor_of(record))[5]),
                  c.logged);
    }
}

// Going by the cases, mask bit 64 selects direction (one byte), 32 selects speed (one byte), 16
// selects temperature (two bytes) and 8 selects rain (two bytes, low first). Fields are written in
// that order, after the mask byte, whatever subset is set.
TEST(DataLogBlocks, ChangeRecordCarriesTheMaskedFieldsInOrder) {
    const char* record = "?*A1C5D00000312";  // SW, 28 mph, 37 F, 786 counts
    struct Case {
        int mask;
        std::string block;
    } cases[] = {
        {0, bytes({0})},
        {72, bytes({72, 0x0A, 0x12, 0x03})},  // direction and rain
        {16, bytes({16, 0x5D, 0})},
        {32, bytes({32, 0x2B})},
        {120, bytes({120, 0x0A, 0x2B, 0x5D, 0, 0x12, 0x03})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(change_record(static_cast<std::uint8_t>(c.mask), record, 1.55f), c.block);
    }
}

TEST(DataLogBlocks, FieldsDifferingCompareTheLoggedBytes) {
    DataLogRow held;
    held.direction = 4;
    held.speed = 31;
    held.temperature = 0x5D;
    held.rain = 0x12;
    // The record's direction 4, raw speed 0x1F, temperature 0x5D and rain 0x12 match the held row
    // byte for byte.
    EXPECT_EQ(fields_differing(held, "?#41F5D00000012", 1.0), 0);
    // 32 and 31 both read as 20 mph, but the log keeps the byte.
    EXPECT_EQ(fields_differing(held, "?#4205D00000012", 1.0), kLogSpeed);
    EXPECT_EQ(fields_differing(held, "?#51F5E00000112", 1.0),
              kLogDirection | kLogTemperature | kLogRain);
}

// --- Reading the blocks back ---

// A header at 06-15-1997 14:35:20 and its full record.
std::string opening() {
    // The opening takes 6 + 8 = 14 bytes, which is why the warnings below point at offset 14.
    return header_block(at(1997, 6, 15, 14, 35, 20)) + full_record("?*41C5D00000012", 1.55f);
}

constexpr std::int64_t kOpening = 866385320;  // 06-15-1997 14:35:20 in seconds since 1970

TEST(DataLogReader, PlacesEachChangeRecordFiveMinutesAfterThePrevious) {
    // Mask 72 brings direction 10 and rain 0x14. Mask 48 brings speed 0x30 and temperature 0x50
    // 0x00, with the other fields carried over from the row before.
    const std::string log =
        opening() + bytes({72, 0x0A, 0x14, 0x00}) + bytes({0}) + bytes({48, 0x30, 0x50, 0});
    DataLogReading reading = read_data_log(log);
    EXPECT_TRUE(reading.warnings.empty());
    ASSERT_EQ(reading.rows.size(), 4u);
    struct Expected {
        std::int64_t seconds;
        int direction, speed, temperature, rain;
    } expected[] = {
        {kOpening, 4, 43, 0x5D, 0x12},
        {kOpening + 300, 10, 43, 0x5D, 0x14},
        {kOpening + 600, 10, 43, 0x5D, 0x14},  // mask 0 repeats the values
        {kOpening + 900, 10, 0x30, 0x50, 0x14},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const DataLogRow& row = reading.rows[i];
        EXPECT_EQ(row.seconds, expected[i].seconds);
        EXPECT_EQ(row.direction, expected[i].direction);
        EXPECT_EQ(row.speed, expected[i].speed);
        EXPECT_EQ(row.temperature, expected[i].temperature);
        EXPECT_EQ(row.rain, expected[i].rain);
        EXPECT_EQ(row.extra, 0);
    }
    // After reading, the cursor holds a copy of the last row.
    EXPECT_TRUE(reading.cursor.placed);
    EXPECT_EQ(reading.cursor.row.seconds, kOpening + 900);
}

// Each case yields exactly one warning at the byte where the bad block starts, and rows only for
// complete blocks. A header without its whole full record gives no row. After an unknown byte, the
// reader passes over the mask-0 record that follows until it reaches the next header. A header
// whose time is out of range also drops the full record after it. A header mark that interrupts a
// change record is read as a new header.
TEST(DataLogReader, WarnsWithTheOffsetAndInventsNoRow) {
    struct Case {
        const char* name;
        std::string log;
        std::size_t rows;
        std::size_t warning_offset;
    } cases[] = {
        {"a header cut short", opening() + opening().substr(0, 9), 1, 14},
        {"a change record cut short", opening() + bytes({120, 1, 2}), 1, 14},
        {"change records before any header", bytes({8, 1, 0, 0}) + opening(), 1, 0},
        {"a byte that starts no block", opening() + bytes({0x41}) + bytes({0}) + opening(), 2, 14},
        {"a header out of range", bytes({0xF0, 0xFF, 0xFF, 0, 0, 5}) + std::string(8, '\0'), 0, 0},
        {"a change record broken off by the next run's header",
         opening() + bytes({72, 3}) + opening() + bytes({0}), 3, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataLogReading reading = read_data_log(c.log);
        EXPECT_EQ(reading.rows.size(), c.rows);
        ASSERT_EQ(reading.warnings.size(), 1u);
        EXPECT_EQ(reading.warnings[0].offset, c.warning_offset);
    }
}

// A cut anywhere gives the rows before the cut and nothing else; a cut inside
// a block says so.
TEST(DataLogReader, EveryTruncationGivesAPrefixOfTheRows) {
    // The masks (i x 8) % 128 run through every multiple of 8 from 0 to 120, covering every
    // combination of the four field bits. ends records where each block stops, counting a header
    // with its full record as one block.
    std::string log = opening();
    std::vector<std::size_t> ends = {log.size()};  // where each block ends
    for (int i = 0; i < 40; ++i) {
        log += change_record(static_cast<std::uint8_t>((i * 8) % 128), "?*F1C5D0000AB12", 1.55f);
        ends.push_back(log.size());
        if (i % 13 == 12) {
            log += opening();
            ends.push_back(log.size());
        }
    }
    const DataLogReading whole = read_data_log(log);
    ASSERT_TRUE(whole.warnings.empty());
    ASSERT_EQ(whole.rows.size(), ends.size());
    // The rows expected are the blocks ending at or before the cut; a warning is expected only
    // when the cut falls inside a block. An empty log counts as a boundary and gives no warning.
    for (std::size_t cut = 0; cut <= log.size(); ++cut) {
        SCOPED_TRACE(cut);
        const DataLogReading part = read_data_log(std::string_view(log).substr(0, cut));
        const auto whole_blocks = static_cast<std::size_t>(
            std::upper_bound(ends.begin(), ends.end(), cut) - ends.begin());
        ASSERT_EQ(part.rows.size(), whole_blocks);
        for (std::size_t i = 0; i < part.rows.size(); ++i)
            ASSERT_EQ(part.rows[i].seconds, whole.rows[i].seconds);
        const bool at_boundary = cut == 0 || std::binary_search(ends.begin(), ends.end(), cut);
        EXPECT_EQ(part.warnings.empty(), at_boundary);
    }
}

TEST(DataLogReader, SurvivesRandomBytes) {
    // A fixed seed makes all 2000 logs the same on every run. Each log is up to 299 bytes, and
    // every odd run starts with a valid opening.
    std::mt19937 random(1997);
    for (int run = 0; run < 2000; ++run) {
        std::string log(random() % 300, '\0');
        for (char& c : log) {
            // Now and then a block mark, so that headers are tried often.
            c = static_cast<char>(random() % 5 == 0 ? 0xF0 : random() % 256);
        }
        if (run % 2) log = opening() + log;
        const DataLogReading reading = read_data_log(log);
        // Only bounds are checked: a direction fits in one hex digit, and every warning offset
        // lies inside the log.
        for (const DataLogRow& row : reading.rows) EXPECT_LE(row.direction, 15);
        for (const DataLogWarning& w : reading.warnings) EXPECT_LT(w.offset, log.size());
    }
}

}  // namespace
}  // namespace zephyx
