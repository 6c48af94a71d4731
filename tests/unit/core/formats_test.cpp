#include "core/formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fault_of.h"

namespace zephyx {
namespace {

// --- format_plain and format_print ---

TEST(FormatPlain, SinglePrecisionValues) {
    struct Case {
        float value;
        std::string expected;
    };
    const Case cases[] = {
        // The documented examples.
        {12.0f, " 12"},
        {-3.5f, "-3.5"},
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {1013.2f, " 1013.2"},
        {0.0f, " 0"},
        // A negative zero is zero: blank, no minus.
        {-0.0f, " 0"},
        // Stored values just off the decimal one read back as the decimal at 7 digits.
        {1.55f, " 1.55"},
        {0.1f, " .1"},
        {1.0f / 3.0f, " .3333333"},
        {2.0f / 3.0f, " .6666667"},
        {123456.78f, " 123456.8"},
        {99999.99f, " 99999.99"},
        // Rounding at the 7th digit; the stored 0.12345675f is 0.1234567463...
        {0.12345675f, " .1234567"},
        {0.99999994f, " .9999999"},
        {1.9999999f, " 2"},
        {-1.9999999f, "-2"},
        // Exact halves at the 8th digit go away from zero.
        {1234567.5f, " 1234568"},
        {1234568.5f, " 1234569"},
        {-1234568.5f, "-1234569"},
        // A barometer in inches: 10132 tenths of a millibar / 338.639 is 29.9197654...
        {29.919765f, " 29.91977"},
        {999999.94f, " 999999.9"},  // stored as 999999.9375
        {9.9999999f, " 10"},        // stored as 10
        // The largest whole values written in full, and the first in exponent form.
        {9999999.0f, " 9999999"},
        {-9999999.0f, "-9999999"},
        {10000000.0f, " 1E+07"},
        {16777216.0f, " 1.677722E+07"},
        {-1.5e10f, "-1.5E+10"},
        // Small values: fixed down to 0.0000001, then exponent form.
        {0.001f, " .001"},
        {-0.0625f, "-.0625"},
        {1e-7f, " .0000001"},
        {1.5e-7f, " .00000015"},
        {1e-8f, " 1E-08"},
        {-2.5e-20f, "-2.5E-20"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_plain(c.value), c.expected);
    }
}

TEST(FormatPlain, Integers) {
    EXPECT_EQ(format_plain(int16_t{12}), " 12");
    EXPECT_EQ(format_plain(int16_t{0}), " 0");
    EXPECT_EQ(format_plain(int16_t{-7}), "-7");
    EXPECT_EQ(format_plain(int16_t{32767}), " 32767");
    EXPECT_EQ(format_plain(int16_t{-32768}), "-32768");
    EXPECT_EQ(format_plain(int32_t{100000}), " 100000");
    EXPECT_EQ(format_plain(int32_t{-2147483647 - 1}), "-2147483648");
    // 53 is the fault number of the error-log example.
    EXPECT_EQ(format_plain(53), " 53");
}

TEST(FormatPlain, DoubleIsTakenAsSinglePrecision) {
    EXPECT_EQ(format_plain(0.1), " .1");
    EXPECT_EQ(format_plain(1013.2), " 1013.2");
    EXPECT_EQ(format_plain(72.0 * 1.8 + 32.0), " 161.6");
    EXPECT_EQ(format_plain(1.0 / 3.0), " .3333333");
}

TEST(FormatPlain, ValuesWithoutATextRaiseOverflow) {
    EXPECT_EQ(fault_of([] { format_plain(std::numeric_limits<float>::infinity()); }), 6);
    EXPECT_EQ(fault_of([] { format_plain(-std::numeric_limits<float>::infinity()); }), 6);
    EXPECT_EQ(fault_of([] { format_plain(std::numeric_limits<float>::quiet_NaN()); }), 6);
    EXPECT_EQ(fault_of([] { format_plain(1e39); }), 6);
}

TEST(FormatPrint, AddsOneTrailingBlank) {
    EXPECT_EQ(format_print(int16_t{12}), " 12 ");
    EXPECT_EQ(format_print(-3.5f), "-3.5 ");
    EXPECT_EQ(format_print(0.5f), " .5 ");
    EXPECT_EQ(format_print(0.25), " .25 ");
    EXPECT_EQ(format_print(int32_t{0}), " 0 ");
    // Texts and print items follow each other directly.
    EXPECT_EQ("Beacon is " + format_print(int16_t{20}), "Beacon is  20 ");
    EXPECT_EQ(format_print(int16_t{0}) + "errors  Last= ", " 0 errors  Last= ");
}

// --- format_written ---

TEST(FormatWritten, Records) {
    struct Case {
        std::vector<WrittenValue> values;
        std::string expected;
    };
    const Case cases[] = {
        {{53, "06-15-1997", "10:20:30", ""}, "53,\"06-15-1997\",\"10:20:30\",\"\"\r\n"},
        {{12, 0.5f, -3.5f}, "12,.5,-3.5\r\n"},
        {{int16_t{-1}, 0.0f, -0.25, 1013.2f}, "-1,0,-.25,1013.2\r\n"},
        {{"TNC=COM1"}, "\"TNC=COM1\"\r\n"},
        // Texts are not altered: commas, blanks and control bytes stay.
        {{"Rain Gauge= 10"}, "\"Rain Gauge= 10\"\r\n"},
        {{"a, b", " lead"}, "\"a, b\",\" lead\"\r\n"},
        {{std::string("x\ry\x07")}, "\"x\ry\x07\"\r\n"},
        {{std::string("deg\xF8")}, "\"deg\xF8\"\r\n"},
        // A double quote inside a text is doubled so that the text reads back whole.
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"\r\n"},
        {{}, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(format_written(c.values), c.expected);
    }
}

TEST(FormatWritten, RecordsReadBackUnchanged) {
    const std::vector<std::string> texts = {"plain",          "a, b",       "",       "\"quoted\"",
                                            "say \"hi\" now", "  padded  ", "x\r\ny", "\"",
                                            "trailing\"\""};
    TextReader reader;
    for (const std::string& text : texts) reader.data += format_written({text, 7});
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        int16_t number = 0;
        EXPECT_EQ(read_item(reader), text);
        read_item(reader, number);
        EXPECT_EQ(number, 7);
    }
    EXPECT_TRUE(at_end_of_file(reader));
}

// --- format_picture ---

TEST(FormatPicture, DocumentedExamples) {
    struct Case {
        const char* picture;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"###.#", 72.46, " 72.5"},    {"###.#", -4, " -4.0"},        {"###", 7, "  7"},
        {"##.##", 29.921, "29.92"},   {"####.#", 1013.26, "1013.3"}, {"##.##", 0.5, " 0.50"},
        {"###.#", 1234.5, "%1234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.expected);
        EXPECT_EQ(format_picture(c.picture, c.value), c.expected);
    }
}

TEST(FormatPicture, LiteralCharactersAreCopied) {
    struct Case {
        const char* picture;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"### MPH", 12, " 12 MPH"},
        {" ###.# MPH  ", 5.25, "   5.3 MPH  "},
        {"##.## in.", 1.5, " 1.50 in."},
        {"### min.", 5, "  5 min."},
        {"   Beacon interval = ### minutes.", 30, "   Beacon interval =  30 minutes."},
        {"###.#%", 55.5, " 55.5%"},
        {"###%", 100, "100%"},
        {"###.##/", 0.07, "  0.07/"},
        {"  #.##/", 0.07, "  0.07/"},
        {"/###c", 5, "/  5c"},
        {" ##c", 3, "  3c"},
        {"### \xF8"
         "F @ ",
         72,
         " 72 \xF8"
         "F @ "},
        {" (###)", 3, " (  3)"},
        {"Inside: ###", 68, "Inside:  68"},
        {"RAIN TODAY  ##.##", 0.25, "RAIN TODAY   0.25"},
        {"      TEMP ###.# F", -12.34, "      TEMP -12.3 F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(format_picture(c.picture, c.value), c.expected);
    }
}

TEST(FormatPicture, RoundsHalvesAwayFromZeroOnTheStoredValue) {
    struct Case {
        const char* picture;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"#", 2.5, "3"},
        {"##", -2.5, "-3"},
        {"#.#", 0.25, "0.3"},
        {"#.##", 0.125, "0.13"},
        {"##.##", -0.125, "-0.13"},
        {"###", 0.5, "  1"},
        // The stored single-precision values lie just below the halves.
        {"#.#", 1.55f, "1.5"},
        {"#.##", 2.675, "2.67"},
        // Carries reach a new digit.
        {"##.#", 9.96, "10.0"},
        {"###", 999.5, "%1000"},
        {"##.##", 123.456, "%123.46"},
        // Values that round to zero are shown without a sign.
        {"###", -0.4, "  0"},
        {"##.#", -0.04, " 0.0"},
        {"##.##", -0.0, " 0.00"},
        {"##.##", 1e-30, " 0.00"},
        {"##.#", -0.05, "-0.1"},
        // Nine places, and values of 10^15 and more, take the long way over all digits.
        {"#.#########", 0.1f, "0.100000001"},
        {"#", 2e15, "%1999999973982208"},  // the float stored for 2 x 10^15
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.expected);
        EXPECT_EQ(format_picture(c.picture, c.value), c.expected);
    }
}

TEST(FormatPicture, SignsZerosAndOverflow) {
    struct Case {
        const char* picture;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        // The minus sign takes a position.
        {"##", -9, "-9"},
        {"###", -99, "-99"},
        {"###", -123, "%-123"},
        {"###.#", -123.4, "%-123.4"},
        // The zero before the point needs a position of its own.
        {"#.##", 0.5, "0.50"},
        {"#.##", -0.5, "-.50"},
        {".##", 0.5, ".50"},
        {".##", -0.5, "%-0.50"},
        // The overflow mark widens the field; what follows still comes after it.
        {"###%", 1000, "%1000%"},
        {"   Beacon interval = ### minutes.", 1000, "   Beacon interval = %1000 minutes."},
        {"#", 10000000, "%10000000"},
        {"##.#", 9999999, "%9999999.0"},
        // The biggest values that still fit.
        {"###", 999, "999"},
        {"##.##", 99.994, "99.99"},
        {"##.##", 99.995, "%100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.expected);
        EXPECT_EQ(format_picture(c.picture, c.value), c.expected);
    }
}

// Short pictures are written from a kept copy; a picture padded past that
// length goes the long way. Both must lay every number out alike.
TEST(FormatPicture, ShortAndLongPicturesAgree) {
    const std::string padding(40, '*');
    for (const char* picture : {"###.#", "##.## ", "###.#%", "###%", "###.##/", "Inside: ###", "#",
                                ".##", "########.########"}) {
        for (double value : {0.0,    0.04,    0.05,  -0.05,       0.5,   1.0,    9.95,   -9.95,
                             12.345, -12.345, 72.46, 99.995,      100.0, 999.95, -999.5, 1234.5,
                             29.921, 1e7,     -1e8,  123456789.0, 4.5e9, 3.3e38}) {
            SCOPED_TRACE(std::string(picture) + " " + std::to_string(value));
            EXPECT_EQ(format_picture(std::string(picture) + padding, value),
                      format_picture(picture, value) + padding);
        }
    }
}

TEST(FormatPicture, FaultsForMissingFieldAndNonFiniteValues) {
    EXPECT_EQ(fault_of([] { format_picture("MPH", 5); }), 5);
    EXPECT_EQ(fault_of([] { format_picture("", 5); }), 5);
    EXPECT_EQ(fault_of([] { format_picture("###", std::nan("")); }), 6);
    EXPECT_EQ(fault_of([] { format_picture("###", 1e39); }), 6);
}

// --- round_whole and the checked fields ---

TEST(RoundWhole, HalvesGoToEven) {
    struct Case {
        float value;
        float expected;
    };
    const Case cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {-2.5f, -2},
        {9.5f, 10},
        {10.5f, 10},
        {-0.5f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {-1.5f, -2},
        {2.6f, 3},
        {-2.6f, -3},
        {2.4999998f, 2},
        {0.49999997f, 0},
        {-0.4f, 0},
        {8388606.5f, 8388606},
        {8388607.5f, 8388608},
        {1e10f, 1e10f},
        {-3e15f, -3e15f},
        {-1e-30f, 0},
        {0.0f, 0},
        {-0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const float result = round_whole(c.value);
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(std::signbit(result) && result == 0);
    }
    EXPECT_EQ(round_whole(2.5), 2.0);
    EXPECT_EQ(round_whole(-3.5), -4.0);
    EXPECT_EQ(round_whole(4503599627370495.5), 4503599627370496.0);
    EXPECT_EQ(round_whole(86399.5), 86400.0);
}

TEST(CheckedFields, ToInt16RoundsAndRefusesWhatDoesNotFit) {
    struct Case {
        double value;
        int expected;  // a fault number when `fails`
        bool fails;
    };
    const Case cases[] = {
        {32767, 32767, false},   {32767.4, 32767, false},
        {-32768, -32768, false}, {-32768.5, -32768, false},
        {2.5, 2, false},         {-0.5, 0, false},
        {32767.5, 6, true},      {-32768.6, 6, true},
        {40000, 6, true},        {-1e9, 6, true},
        {std::nan(""), 6, true}, {std::numeric_limits<double>::infinity(), 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.fails) {
            EXPECT_EQ(fault_of([&] { to_int16(c.value); }), c.expected);
        } else {
            EXPECT_EQ(to_int16(c.value), c.expected);
        }
    }
    EXPECT_EQ(to_int32(2147483647.0), 2147483647);
    EXPECT_EQ(to_int32(-86400.5), -86400);
    EXPECT_EQ(fault_of([] { to_int32(2147483648.0); }), 6);
}

TEST(CheckedFields, CountUpStopsAt32767) {
    struct Case {
        int16_t start;
        int16_t expected;
    };
    const Case cases[] = {{0, 1}, {-1, 0}, {32766, 32767}, {32767, 32767}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        int16_t counter = c.start;
        count_up(counter);
        EXPECT_EQ(counter, c.expected);
    }
}

// --- tab_to_column and next_print_zone ---

TEST(PrintColumns, TabToColumn) {
    struct Case {
        int current;
        int column;
        bool new_line;
        int blanks;
    };
    const Case cases[] = {
        {1, 11, false, 10}, {10, 11, false, 1}, {11, 11, false, 0},
        {12, 11, true, 10}, {30, 1, true, 0},   {1, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.column));
        const ColumnStep step = tab_to_column(c.current, c.column);
        EXPECT_EQ(step.new_line, c.new_line);
        EXPECT_EQ(step.blanks, c.blanks);
    }
}

TEST(PrintColumns, TabToColumnInATextLine) {
    // A callsign of up to 10 characters keeps its line; a longer one pushes the
    // packets to column 11 of the next line.
    std::string text = "W1ABC";
    tab_to_column(text, 11);
    EXPECT_EQ(text, "W1ABC     ");
    text = "W1ABC-10AB";
    tab_to_column(text, 11);
    EXPECT_EQ(text, "W1ABC-10AB");
    text = "W1ABC-10ABC";
    tab_to_column(text, 11);
    EXPECT_EQ(text, "W1ABC-10ABC\r\n          ");
    // Only the last line counts; a packet line ends with a CR alone.
    text = "first line\r\nab";
    tab_to_column(text, 5, "\r");
    EXPECT_EQ(text, "first line\r\nab  ");
    text = "abcdef";
    tab_to_column(text, 3, "\r");
    EXPECT_EQ(text, "abcdef\r  ");
}

TEST(PrintColumns, NextPrintZone) {
    struct Case {
        int current;
        PrintTarget target;
        bool new_line;
        int blanks;
    };
    const Case cases[] = {
        {1, PrintTarget::file, false, 14},   {2, PrintTarget::file, false, 13},
        {14, PrintTarget::file, false, 1},   {15, PrintTarget::file, false, 14},
        {28, PrintTarget::file, false, 1},   {57, PrintTarget::screen, false, 14},
        {70, PrintTarget::screen, false, 1}, {71, PrintTarget::screen, true, 0},
        {80, PrintTarget::screen, true, 0},  {71, PrintTarget::file, false, 14},
        {80, PrintTarget::file, false, 5},   {85, PrintTarget::file, false, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const ColumnStep step = next_print_zone(c.current, c.target);
        EXPECT_EQ(step.new_line, c.new_line);
        EXPECT_EQ(step.blanks, c.blanks);
    }
}

TEST(PrintColumns, NextPrintZoneInATextLine) {
    // The memory line of the status reply.
    std::string text = format_print(int32_t{48210});
    next_print_zone(text);
    text += format_print(int32_t{46002}) + "Memory";
    EXPECT_EQ(text, " 48210         46002 Memory");

    // Entries of up to 13 characters put the date at column 15; the time follows at 29.
    struct Case {
        std::string entry;
        std::size_t date_column;
    };
    const Case cases[] = {
        {"", 15}, {"W1ABC-15", 15}, {"ABCDEFGHIJKLM", 15}, {"ABCDEFGHIJKLMN", 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::string line = c.entry;
        next_print_zone(line);
        EXPECT_EQ(line.size() + 1, c.date_column);
        line += "06-15-1997";
        next_print_zone(line);
        EXPECT_EQ(line.size() + 1, c.date_column + 14);
    }

    // In a file line the zones go on past column 80.
    std::string wide(80, 'x');
    next_print_zone(wide);
    EXPECT_EQ(wide.size(), 84u);
}

}  // namespace
}  // namespace zephyx
