/*
 * Tests the weather reading of heard packets in two layers. First, read_heard_reading,
 * compass_text, pressure_in_text and humidity_in_text are checked without a node. Each packet form
 * (position, raw and data logger) gets its own table, with the clock fixed at 10:07:30 on the
 * 15th. Then the HeardBeacon fixture decodes whole lines on a node and checks what each reading
 * does: what appears in the lower screen area and the list, what is booked in the weather-station
 * table, what is counted for heard stations and what is written to BEACON.LOG.
 */
#include <optional>
#include <string>
#include <vector>

#include "core/formats.h"
#include "heard_fixture.h"

namespace zephyx {
namespace {

using HeardBeacon = HeardFixture;

constexpr float kNone = -1;  // a pressure or humidity that is missing

float or_none(const std::optional<float>& value) {
    return value ? *value : kNone;
}

// --- The three forms, read without a node ---

struct ReadCase {
    const char* name;
    std::string line;
    bool decoded;
    // Text fields hold the exact formatted strings, padding included (a direction is " S "). Empty
    // means the form gives no such field.
    std::string direction = "", wind = "", temperature = "", rain_hour = "", rain = "";
    float pressure = kNone;  // inches of mercury
    float humidity = kNone;  // percent
    // Six-digit day-hour-minute stamp: the packet's own for the position form, and the clock's
    // "151007" for the other forms.
    std::string stamp = "";
};

// Works on a copy of the case's line, because read_heard_reading may cut its argument in place.
void expect_reading(const ReadCase& c) {
    SCOPED_TRACE(c.name);
    std::string line = c.line;
    const LocalTime now{2026, 6, 15, 10, 7, 30, 0};
    const std::optional<HeardReading> r = read_heard_reading(line, now);
    ASSERT_EQ(r.has_value(), c.decoded);
    if (!r) return;
    EXPECT_EQ(r->direction, c.direction);
    EXPECT_EQ(r->wind, c.wind);
    EXPECT_EQ(r->temperature, c.temperature);
    EXPECT_EQ(r->rain_hour, c.rain_hour);
    EXPECT_EQ(r->rain, c.rain);
    EXPECT_NEAR(or_none(r->pressure), c.pressure, 0.005);
    EXPECT_NEAR(or_none(r->humidity), c.humidity, 0.001);
    EXPECT_EQ(r->stamp, c.stamp);
}

// The direction in degrees is divided by 1.4 onto the compass scale: 90 / 1.4 = 64.3 gives " E ".
// Each failing case breaks one thing the form needs at a fixed place: the hemisphere letter, the
// "_" symbol, digits for direction, a z stamp, a source longer than one character, or the colon.
TEST(HeardReading, PositionFormByItsFixedPlaces) {
    const ReadCase cases[] = {
        // 180 / 1.4 = 129: " S "; the gust is shown as wind; the first "p" before "P";
        // b0132 is 1013.2 mb.
        {"the data model's example", kExampleLine, true, " S ", "010", "075", "001", "012", 29.92f,
         50, "092345"},
        {"east like west", "N0CALL>APRS:/092345z3150.00N/10230.00E_180/005g010t075r001p012\r", true,
         " S ", "010", "075", "001", "012", kNone, kNone, "092345"},
        {"south latitude", "N0CALL>APRS:@092345z3150.00S/10230.00W_090/005t-07\r", true, " E ",
         "005", "-07", "", "", kNone, kNone, "092345"},
        // 348 / 1.4 = 248.6: past the last bound, north again.
        {"348 degrees", "N0CALL>APRS:/092345z3150.00N/10230.00W_348/005t075\r", true, " N ", "005",
         "075", "", "", kNone, kNone, "092345"},
        {"wind without gust", "N0CALL>APRS:/092345z3150.00N/10230.00W_000/012t075P003\r", true,
         " N ", "012", "075", "", "003", kNone, kNone, "092345"},
        {"no hemisphere letter", "N0CALL>APRS:/092345z3150.00X/10230.00W_180/005t075\r", false},
        {"no weather symbol", "N0CALL>APRS:/092345z3150.00N/10230.00W>180/005t075\r", false},
        {"direction not digits", "N0CALL>APRS:/092345z3150.00N/10230.00W_.../...g005t075\r", false},
        {"no time stamp", "N0CALL>APRS:!4903.50N/07201.75W_220/004g005t077r000p000\r", false},
        {"source of one character", "A>B:/092345z3150.00N/10230.00W_180/005t075\r", false},
        {"no colon", "N0CALL>APRS/092345z3150.00N/10230.00W_180/005t075\r", false},
    };
    for (const ReadCase& c : cases) expect_reading(c);
}

// The reading needs exactly thirteen characters after the asterisk, so eleven characters fail, and
// so does a group damaged by asterisks.
TEST(HeardReading, RawFormByItsThirteenCharacters) {
    const ReadCase cases[] = {
        {"example", "N0CALL>APRS:*410590000002A\r", true, " E ", "00016", " 33", "000", "420",
         kNone, kNone, "151007"},
        {"calm", "N0CALL>APRS:*7007600000000\r", true, "SSE", "0000", " 62", "000", "000", kNone,
         kNone, "151007"},
        {"rain of two digits", "N0CALL>APRS:*F003800000009\r", true, "NNW", "0000", " 0", "000",
         "090", kNone, kNone, "151007"},
        {"rain of four digits", "N0CALL>APRS:*G003800000064\r", true, " N ", "0000", " 0", "000",
         "000", kNone, kNone, "151007"},
        {"eleven and the carriage return", "N0CALL>APRS:*4105900002A\r", false},
        {"damaged", "N0CALL>APRS:*410**0000002A\r", false},
    };
    for (const ReadCase& c : cases) expect_reading(c);
}

// Hex groups follow "!!", and dashes mark a group that is not sent: the case without a temperature
// gives "000". 0x66 = 102 falls below 105, where SSE starts, so it reads " SE".
TEST(HeardReading, DataLoggerFormByHexGroups) {
    const ReadCase cases[] = {
        // Direction 0x66 of 256; wind 0x210 tenths of km/h = 32.8 mph; 0x13D = 31.7 F.
        {"MB7DS",
         "MB7DS>APRS,TCPIP*,qAC,APRSUK2:!!00000066013D000028710166--------"
         "0158053201200210\r",
         true, " SE", "00033", "032", "", " 288", kNone, kNone, "151007"},
        {"N0CALL", "N0CALL>APRS:!!006B005803500000----03E9--------002105140000005D\r", true, "ESE",
         "0006", "085", "", " 0", kNone, kNone, "151007"},
        {"K4CCC-9",
         "K4CCC-9>APRS,WIDE2-2,qAR,W4DEX:!!000000C20205010F27C002C3--------"
         "007B001900000000\r",
         true, " W ", "0000", "052", "", " 0", kNone, kNone, "151007"},
        {"ELPASO",
         "ELPASO>APN382,CABALL*,WIDE3-2,qAO,N7SGT-10:!!0000008002140000--------"
         "--------0009004A00000000\r",
         true, " S ", "0000", "053", "", " 0", kNone, kNone, "151007"},
        // 0x258 tenths: 60 %, between 1 and 101.
        {"with humidity", "N0CALL>APRS:!!0000008002140000000002D0025800000000000000120000\r", true,
         " S ", "0000", "053", "", " 18", kNone, 60, "151007"},
        {"no temperature", "N0CALL>APRS:!!00000080----0000000002D0025800000000000000120000\r", true,
         " S ", "0000", "000", "", " 18", kNone, 60, "151007"},
        // Fewer than 45 characters: wind from 1-4 (100 tenths of km/h), rain from 13-16.
        {"short", "N0CALL>APRS:!!0064000800FA0019\r", true, " N ", "0006", "025", "", " 25", kNone,
         kNone, "151007"},
    };
    for (const ReadCase& c : cases) expect_reading(c);
}

// Only the data-logger form fills inside. The position form leaves it empty rather than zero.
TEST(HeardReading, InsideTemperatureOnlyInTheDataLoggerForm) {
    const LocalTime now{2026, 6, 15, 10, 7, 30, 0};
    std::string logger = "MB7DS>APRS:!!00000066013D000028710166--------0158053201200210\r";
    EXPECT_NEAR(or_none(read_heard_reading(logger, now)->inside), 35.8f, 0.001);
    std::string position = kExampleLine;
    EXPECT_FALSE(read_heard_reading(position, now)->inside.has_value());
}

// read_heard_reading edits its argument. It cuts after the first blank past column 20, keeping
// that blank, and drops everything up to "cmd:". What is left must still name a station before
// ">".
TEST(HeardReading, LineIsCutAsItIsRead) {
    struct Case {
        const char* name;
        std::string line;
        std::string after;
        bool decoded;
    };
    const Case cases[] = {
        {"first blank past column 20",
         "N0CALL>APRS:/092345z3150.00N/10230.00W_180/005t075 WX REPORT\r",
         "N0CALL>APRS:/092345z3150.00N/10230.00W_180/005t075 ", true},
        {"first blank early", "W1 AW>APRS:/092345z3150.00N/10230.00W_180/005t075 x\r",
         "W1 AW>APRS:/092345z3150.00N/10230.00W_180/005t075 x\r", true},
        {"the TNC's prompt in front", "cmd:N0CALL>APRS:*410590000002A\r",
         "N0CALL>APRS:*410590000002A\r", true},
        {"prompt left without a station", "ABC>cmd:\r", "\r", false},
    };
    const LocalTime now{2026, 6, 15, 10, 7, 30, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = c.line;
        const std::optional<HeardReading> r = read_heard_reading(line, now);
        EXPECT_EQ(line, c.after);
        EXPECT_EQ(r.has_value(), c.decoded);
        if (r) {
            EXPECT_EQ(r->callsign, line.substr(0, line.find('>')));
        }
    }
}

// Bounds of the compass scale: north runs below 9 and again from 248, and out-of-range values such
// as -3 also give north.
TEST(HeardReading, DirectionScaleBounds) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {{0, " N "},     {8.9, " N "}, {9, "NNE"},   {24, "NNE"},  {25, " NE"},
                          {104, " SE"},   {105, "SSE"}, {129, " S "}, {232, " NW"}, {233, "NNW"},
                          {247.9, "NNW"}, {248, " N "}, {255, " N "}, {-3, " N "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(compass_text(c.value), c.text);
    }
}

TEST(HeardReading, PressureAfterTheFirstB) {
    struct Case {
        const char* text;
        float inches;
    };
    const Case cases[] = {
        {"h50b0132", 29.92f},                      // four characters without the thousands digit
        {"b10132h50", 29.92f},                     // five digits: tenths of a millibar
        {"b09860h98", 29.12f}, {"b9860", 29.12f},  // four characters without a "0" first
        {"b.....h..", kNone},                      // no number: missing
        {"b0000", 29.53f},                         // 1000.0 mb
        {"b    ", kNone},      {"b9E99", kNone},   // beyond single precision: missing, no fault
        {"B10132", kNone},                         // only a small "b" says there is a pressure
        {"t075", kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(or_none(pressure_in_text(c.text)), c.inches, 0.005);
    }
}

// The number after the first small h is a percent, and 00 means 100. Dots read as 0, while a
// capital H or no h gives no value at all.
TEST(HeardReading, HumidityAfterTheFirstH) {
    struct Case {
        const char* text;
        float percent;
    };
    const Case cases[] = {
        {"h50b0132", 50}, {"h00b10125", 100}, {"h00", 100},   {"h097b10014", 97},
        {"h5", 5},        {"h..", 0},         {"H50", kNone}, {"t075", kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(or_none(humidity_in_text(c.text)), c.percent, 0.001);
    }
}

// --- Booking a reading on the node ---

TEST_F(HeardBeacon, DataModelExampleIsShownListedAndBooked) {
    decode(kExampleLine);
    EXPECT_EQ(row(15), "N0CALL     S    10.0    75.0        29.92    50%     0.01/ 0.12");
    EXPECT_EQ(node.screen.attribute_at(15, 1), text_attribute(7, 1));
    EXPECT_EQ(node.state.lower_row, 16);
    EXPECT_EQ(list_line(0), "092345   N0CALL     S  010   075      29.91    012      50");
    ASSERT_EQ(stations().count, 1);
    const WeatherStation& w = stations().entries[0];
    EXPECT_EQ(w.callsign, "N0CALL");
    EXPECT_EQ(w.low_temperature, 75);
    EXPECT_EQ(w.high_temperature, 75);
    EXPECT_EQ(w.high_wind, 10);
    EXPECT_EQ(w.low_stamp + w.high_stamp + w.high_wind_stamp, "092345092345092345");
    EXPECT_EQ(w.location, "");
    EXPECT_EQ(node.state.beacon_key, "CALL");
    EXPECT_EQ(node.state.beacon_stamp, "092345");
    EXPECT_EQ(fake.files.find("BEACON.LOG"), "");
}

TEST_F(HeardBeacon, OtherFormsShowInsideTemperatureOrTheTime) {
    decode("MB7DS>APRS:!!00000066013D000028710166--------0158053201200210\r");
    // The data-logger row ends with the inside temperature, 35.8 rounded to 36. With monitor_mode
    // at 1, the raw-form row on 16 ends with the clock's time instead.
    EXPECT_EQ(row(15),
              "MB7DS      SE   33.0    32.0        ....     ....    0.00/ 2.88    Inside:  36");
    EXPECT_EQ(list_line(0), "151007   MB7DS      SE 033   032      ....      288        ");
    node.state.monitor_mode = 1;
    decode("N0CALL>APRS:*410590000002A\r");
    EXPECT_EQ(row(16),
              "N0CALL     E    16.0    33.0        ....     ....    0.00/ 4.20       10:07:30");
}

// Only the last decoded reading is compared. An identical line right after it is dropped, but once
// another station has been decoded the same line is booked again.
TEST_F(HeardBeacon, RepeatIsIgnoredUntilAnotherStationIsDecoded) {
    decode(kExampleLine);
    decode(kExampleLine);
    EXPECT_EQ(list_line(1), "");
    decode("W1AW>APRS:/092345z3150.00N/10230.00W_180/005t060\r");
    decode(kExampleLine);
    EXPECT_EQ(list_line(2).substr(0, 15), "092345   N0CALL");
    EXPECT_EQ(list_line(1).substr(0, 13), "092345   W1AW");
    EXPECT_EQ(list_line(0).substr(0, 15), "092345   N0CALL");
}

// Temperatures 75, 70, 72 leave the low at 70 (092350) and the high at 75 (092345). Gusts 10, 4,
// 22 leave a high wind of 22 (092355).
TEST_F(HeardBeacon, DayExtremesFollowTheReadings) {
    decode("N0CALL>APRS:/092345z3150.00N/10230.00W_180/005g010t075\r");
    decode("N0CALL>APRS:/092350z3150.00N/10230.00W_180/005g004t070\r");
    decode("N0CALL>APRS:/092355z3150.00N/10230.00W_180/005g022t072\r");
    const WeatherStation& w = stations().entries[0];
    EXPECT_EQ(w.low_temperature, 70);
    EXPECT_EQ(w.low_stamp, "092350");
    EXPECT_EQ(w.high_temperature, 75);
    EXPECT_EQ(w.high_stamp, "092345");
    EXPECT_EQ(w.high_wind, 22);
    EXPECT_EQ(w.high_wind_stamp, "092355");
    EXPECT_EQ(stations().count, 1);
}

// A temperature over 200 still raises the high, here 201 at 092350, but it adds no row and no list
// line, so row 15 keeps the earlier reading.
TEST_F(HeardBeacon, AboveTwoHundredIsBookedButNeitherShownNorListed) {
    decode(kExampleLine);
    const std::string shown = row(15);
    decode("N0CALL>APRS:/092350z3150.00N/10230.00W_180/005g010t201\r");
    EXPECT_EQ(stations().entries[0].high_temperature, 201);
    EXPECT_EQ(stations().entries[0].high_stamp, "092350");
    EXPECT_EQ(row(15), shown);
    EXPECT_EQ(row(16), "");
    EXPECT_EQ(list_line(1), "");
}

// With the table full at 20, a new callsign overwrites entry 19 whole: its extremes start from the
// new reading and its location comes from the locations table. Entry 18 stays as it was.
TEST_F(HeardBeacon, TwentyFirstStationTakesTheLastPlaceWhole) {
    for (int i = 1; i <= 20; ++i) {
        const std::string call = "S" + std::to_string(100 + i);
        decode(call + ">APRS:/0923" + std::to_string(10 + i) +
               "z3150.00N/10230.00W_180/005g010t075\r");
    }
    node.state.locations.entries[3] = {"W1AW", "NEWINGTON"};
    decode("W1AW>APRS:/101112z3150.00N/10230.00W_180/005g033t044\r");
    ASSERT_EQ(stations().count, 20);
    EXPECT_EQ(stations().entries[18].callsign, "S119");
    const WeatherStation& w = stations().entries[19];
    EXPECT_EQ(w.callsign, "W1AW");
    EXPECT_EQ(w.low_temperature, 44);
    EXPECT_EQ(w.high_temperature, 44);
    EXPECT_EQ(w.high_wind, 33);
    EXPECT_EQ(w.low_stamp + w.high_stamp + w.high_wind_stamp, "101112101112101112");
    EXPECT_EQ(w.location, "NEWINGTON");
}

// Locations match callsigns case-sensitively, so "n0call" is skipped. The station entry keeps the
// last match, while the list line shows the first match and then the later one cut to fifteen
// characters.
TEST_F(HeardBeacon, LocationsNameTheStationInTheTableAndTheList) {
    node.state.locations.entries[0] = {"N0CALL", "HILLTOP"};
    node.state.locations.entries[1] = {"n0call", "ELSEWHERE"};
    node.state.locations.entries[2] = {"N0CALL", "RIVERSIDE AT THE OLD MILL"};
    decode(kExampleLine);
    EXPECT_EQ(stations().entries[0].location, "RIVERSIDE AT THE OLD MILL");
    EXPECT_EQ(list_line(0),
              "092345   N0CALL     S  010   075      29.91    012      50"
              "    HILLTOP    RIVERSIDE AT TH");
}

// Lines are kept as booked: read early or late, pushed on by newer readings,
// each with the location its station had when it was booked.
TEST_F(HeardBeacon, ListHoldsTheNewestTwentyAsTheyWereBooked) {
    // Station i gets stamp 0923(10+i), so once 25 are booked, list line k holds station 25-k.
    auto book = [this](int i) {
        decode("S" + std::to_string(100 + i) + ">APRS:/0923" + std::to_string(10 + i) +
               "z3150.00N/10230.00W_180/005g010t075\r");
    };
    for (int i = 1; i <= 20; ++i) book(i);
    EXPECT_EQ(list_line(19).substr(0, 13), "092311   S101");
    for (std::size_t k = 0; k < 20; ++k) list_line(k);
    // S124 is booked while its location is HILLTOP. Renaming it to VALLEY afterwards must not
    // reach its list line.
    node.state.locations.entries[0] = {"S124", "HILLTOP"};
    for (int i = 21; i <= 25; ++i) book(i);
    node.state.locations.entries[0] = {"S124", "VALLEY"};
    for (std::size_t k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const int i = 25 - static_cast<int>(k);
        EXPECT_EQ(list_line(k).substr(0, 13),
                  "0923" + std::to_string(10 + i) + "   S" + std::to_string(100 + i));
    }
    // S124's list line differs from one with no location only by the HILLTOP it had when booked.
    // S125, booked the same way, has no location.
    EXPECT_EQ(list_line(1).substr(13), list_line(2).substr(13) + "    HILLTOP");
    EXPECT_EQ(list_line(0).substr(13), list_line(2).substr(13));
}

// weather_beacons, the third field, goes up only for the heard station whose callsign matches, and
// stops at 32767. W1AW stays at 0.
TEST_F(HeardBeacon, CountsAWeatherBeaconForAStationHeard) {
    node.state.heard.entries[0] = {"W1AW", 3, 0, "10:00", "10:05", 1};
    node.state.heard.entries[1] = {"N0CALL", 5, 32766, "10:00", "10:05", 1};
    node.state.heard.count = 2;
    decode(kExampleLine);
    EXPECT_EQ(heard().entries[1].weather_beacons, 32767);
    decode("N0CALL>APRS:/092350z3150.00N/10230.00W_180/005g010t075\r");
    EXPECT_EQ(heard().entries[1].weather_beacons, 32767);  // stops there
    EXPECT_EQ(heard().entries[0].weather_beacons, 0);
}

// With beacon_log_on at -1, the line is logged without its carriage return as CRLF lines. Up to 80
// characters fit one line. A 120-character line is written as its first 79 characters, then the
// next 20.
TEST_F(HeardBeacon, BeaconLogTakesTheLineWithoutCarriageReturns) {
    struct Case {
        const char* name;
        std::size_t length;  // characters before the carriage return
        std::vector<std::size_t> file_lines;
    };
    const Case cases[] = {{"79 characters", 79, {79}},
                          {"80 characters", 80, {80}},
                          {"120 characters", 120, {79, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.node.state.beacon_log_on = -1;
        std::string line = kExampleLine.substr(0, 79);
        line.append(c.length - line.size(), 'x');
        t.decode(line + "\r");
        EXPECT_EQ(t.node.state.tnc.current_line, line);
        std::string expected;
        std::size_t from = 0;
        for (std::size_t n : c.file_lines) {
            expected += line.substr(from, n) + "\r\n";
            from += n;
        }
        EXPECT_EQ(t.fake.files.contents("BEACON.LOG"), expected);
    }
}

// Control bytes inside a received line are stored as glyphs, so the newline does not move output
// to row 16. The lower area spans rows 15 to 22. After nine lines it has scrolled: K2ABC is on
// top, K8ABC on row 21, and the cursor waits on the empty row 22. The frame rows around it stay
// untouched.
TEST_F(HeardBeacon, LowerAreaScrollsAndReceivedBytesStayGlyphs) {
    const std::string frame_13 = row(13), frame_14 = row(14), frame_23 = row(23),
                      frame_24 = row(24), frame_25 = row(25);
    decode(
        "N0\n\x1d"
        "CALL>APRS:/092345z3150.00N/10230.00W_180/005g010t075\r");
    EXPECT_EQ(node.screen.row_text(15).substr(0, 8),
              "N0\n\x1d"
              "CALL");
    EXPECT_EQ(row(16), "");
    for (int i = 1; i <= 8; ++i)
        decode("K" + std::to_string(i) + "ABC>APRS:/09230" + std::to_string(i) +
               "z3150.00N/10230.00W_180/005g010t075\r");
    // Each line ends with a new line, so the cursor waits on an empty last row.
    EXPECT_EQ(row(15).substr(0, 5), "K2ABC");
    EXPECT_EQ(row(21).substr(0, 5), "K8ABC");
    EXPECT_EQ(row(22), "");
    EXPECT_EQ(node.state.lower_row, 22);
    EXPECT_EQ(row(13), frame_13);
    EXPECT_EQ(row(14), frame_14);
    EXPECT_EQ(row(23), frame_23);
    EXPECT_EQ(row(24), frame_24);
    EXPECT_EQ(row(25), frame_25);
}

// An item whose column the line has already passed starts the next row there.
TEST_F(HeardBeacon, ALineLongerThanItsColumnsGoesOnInTheNextRow) {
    const std::string rest = "        29.92    50%     0.01/ 0.12";
    // A 12-character callsign runs past the start of the direction column, so the direction begins
    // row 16 at its own column.
    decode("AB1CDEFGHIJK>APRS:/092345z3150.00N/10230.00W_180/005g010t075r001p012h50b0132\r");
    EXPECT_EQ(row(15), "AB1CDEFGHIJK");
    EXPECT_EQ(row(16), "           S    10.0    75.0" + rest);
    // A wind of 1E9 is printed in full after a percent sign, pushing the temperature onto the next
    // row at its column.
    decode("N0CALL>APRS:/092345z3150.00N/10230.00W_180/005g1E9t075r001p012h50b0132\r");
    EXPECT_EQ(row(17), "N0CALL     S   %1000000000.0");
    EXPECT_EQ(row(18), std::string(23, ' ') + " 75.0" + rest);
    EXPECT_EQ(node.state.lower_row, 19);
}

// Radio text never raises a fault and never puts values into the tables that do not fit them.
TEST_F(HeardBeacon, DamagedValuesLeaveTheTablesAlone) {
    struct Case {
        const char* name;
        std::string values;  // after "_180/005"
        bool booked;
        bool shown;
    };
    // "booked" means a station entry is made. "shown" means a row, a list line and a counted
    // beacon. A temperature or wind past 16 bits is not booked, and such a temperature is not
    // shown either. An oversized pressure is treated as missing.
    const Case cases[] = {
        {"temperature without digits", "g010t...", false, true},
        {"temperature cut off by a blank", "g010t   h50", false, true},
        {"temperature past 16 bits", "g010t1E9", false, false},
        {"wind past 16 bits", "g1E9t075", false, true},
        {"pressure past single precision", "g010t075b9E99", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.node.state.heard.entries[0] = {"N0CALL", 1, 0, "10:00", "10:00", 1};
        t.node.state.heard.count = 1;
        t.decode("N0CALL>APRS:/092345z3150.00N/10230.00W_180/005" + c.values + "\r");
        EXPECT_EQ(t.stations().count, c.booked ? 1 : 0);
        EXPECT_EQ(t.list_line(0).empty(), !c.shown);
        EXPECT_EQ(t.heard().entries[0].weather_beacons, c.shown ? 1 : 0);
        EXPECT_EQ(t.row(15).empty(), !c.shown);
    }
    // An entry already there keeps its values.
    decode(kExampleLine);
    // A damaged temperature leaves the booked low at 75, and the reading is still listed.
    decode("N0CALL>APRS:/092350z3150.00N/10230.00W_180/005g010t...\r");
    EXPECT_EQ(stations().entries[0].low_temperature, 75);
    EXPECT_EQ(list_line(0).substr(37, 6), " .... ");
}

}  // namespace
}  // namespace zephyx
