/*
 * Tests for turning the binary data log and the text history file into CSV rows plus warnings.
 * Each warning carries the byte offset where reading stopped, and the rows read before that point
 * are kept.
 */
#include "logs/log_export.h"

#include <gtest/gtest.h>

#include <string>

#include "logs/data_log_format.h"

namespace zephyx {
namespace {

// Builds a `LocalTime` with its last field zero.
LocalTime at(int year, int month, int day, int hour, int minute, int second) {
    return LocalTime{year, month, day, hour, minute, second, 0};
}

TEST(LogExport, DataLogRowsOnePerUpdate) {
    // The 14-byte opening is followed by a change record with mask 72 and three data bytes, then a
    // lone zero mask, then a second opening.
    const std::string log =
        header_block(at(1997, 6, 15, 14, 35, 20)) + full_record("?*41C5D00000012", 1.55f) +
        std::string("\x48\x0A\x14\x00", 4) + std::string(1, '\0') +
        header_block(at(1997, 6, 15, 23, 59, 59)) + full_record("?#F3040ABCD81F2", 1.0);
    // Each change record gets its own row, 300 s after the previous one; speed is divided by the
    // opening's factor.
    const LogExport csv = data_log_csv(log);
    EXPECT_TRUE(csv.warnings.empty());
    EXPECT_EQ(csv.rows,
              // 28 mph was logged as 43: 43 / 1.55 = 27.7
              "1997-06-15,14:35:20,90,27.7,37,18,0000\n"
              "1997-06-15,14:40:20,225,27.7,37,20,0000\n"  // direction and rain changed
              "1997-06-15,14:45:20,225,27.7,37,20,0000\n"  // nothing changed
              // 23:59:59 rounds to the next midnight; 0x81F2 is a negative count
              "1997-06-16,00:00:00,338,31.0,8,-32270,ABCD\n");
}

TEST(LogExport, DataLogProblemsAreWarningsWithTheirOffset) {
    const std::string opening =
        header_block(at(1997, 6, 15, 14, 35, 20)) + full_record("?*41C5D00000012", 1.55f);
    // The change record begins at offset 14, after the opening, and mask 0x78 needs more bytes
    // than the one that follows.
    const LogExport csv = data_log_csv(opening + std::string("\x78\x01", 2));
    EXPECT_EQ(csv.rows, "1997-06-15,14:35:20,90,27.7,37,18,0000\n");
    ASSERT_EQ(csv.warnings.size(), 1u);
    EXPECT_EQ(csv.warnings[0], "offset 14: change record cut short");
}

TEST(LogExport, HistoryRowsOnePerDay) {
    // Quotes are removed, padding is trimmed, ".18" becomes "0.18", and a quoted comma stays
    // quoted in the output.
    const LogExport csv = history_csv(
        "\"06-15-1997\",35,\"11:02:17\",\"NNE\",41,\"06:10\",30,\"03:55\",.18\r\n"
        "\"06-16-1997\",0,\"23:55:00\",\" E \",-3.5,\"14:00\",-12,\"05:10\",0\r\n"
        "\"02-29-2000\",12,\"\",\",\",5,\"\",4,\"\",1.25\r\n");
    EXPECT_TRUE(csv.warnings.empty());
    EXPECT_EQ(csv.rows,
              "1997-06-15,35,11:02:17,NNE,41,06:10,30,03:55,0.18\n"
              "1997-06-16,0,23:55:00,E,-3.5,14:00,-12,05:10,0\n"
              "2000-02-29,12,,\",\",5,,4,,1.25\n");
}

TEST(LogExport, HistoryProblemsAreWarningsWithTheirOffset) {
    // This line is 60 bytes long, so the problem on the next line is reported at offset 60.
    const std::string good =
        "\"06-15-1997\",35,\"11:02:17\",\"NNE\",41,\"06:10\",30,\"03:55\",.18\r\n";
    struct Case {
        const char* name;
        std::string text;
        std::string warning;
    } cases[] = {
        {"a line cut short", good + "\"06-16-1997\",35,\"11:0", "offset 60: line cut short"},
        {"fields missing", good + "\"06-16-1997\",35\r\n", "offset 60: 2 fields, not 9"},
        {"no date", good + "\"1997-06-16\",35,\"\",\"\",41,\"\",30,\"\",0\r\n",
         "offset 60: no date MM-DD-YYYY in '1997-06-16'"},
        {"not a number", good + "\"06-16-1997\",35,\"\",\"\",hot,\"\",30,\"\",0\r\n",
         "offset 60: field 5 'hot' is not a number"},
    };
    // Only the good first line becomes a row, and reading stops at the first problem.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogExport csv = history_csv(c.text);
        EXPECT_EQ(csv.rows, "1997-06-15,35,11:02:17,NNE,41,06:10,30,03:55,0.18\n");
        ASSERT_EQ(csv.warnings.size(), 1u);
        EXPECT_EQ(csv.warnings[0], c.warning);
    }
}

}  // namespace
}  // namespace zephyx
