/*
 * Tests send_weather_report against a fixed example: the fixture fills the sample, extremes, rain
 * counts, station record and YTD.DAT, and the report must reach the TNC line by line, each line
 * ending in a carriage return. The report takes the rain counter from the current station record,
 * reads the month and year counts from YTD.DAT, and divides counts by the rain gauge factor. It
 * adds lines for wind chill, humidity, dew point, barometer and hourly rain only when they apply.
 * It also writes the access count on row 25, empties the TNC line and leaves the print area at
 * rows 1-14.
 */
#include "packet/weather_transmit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "packet/tnc_link.h"
#include "platform/fault.h"
#include "test_node.h"

namespace zephyx {
namespace {

// Each line gets a carriage return after it, as send_line frames it.
std::string as_sent(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r";
    return bytes;
}

// The documented example: imperial units, no humidity or barometer, factor
// 100, YTD.DAT with 150 and 1200 counts, 18 counts today, 3 in the last hour.
struct ReportTest : ::testing::Test {
    TestNode t;
    Node& node = t.node;

    void SetUp() override {
        t.fake.clock.set(1997, 6, 15, 14, 35, 42);
        node.config.rain_gauge_factor = 100;
        node.config.speed_unit = "N";
        WeatherSample& w = node.state.sample;
        w.direction_text = " E ";
        w.direction_degrees = "090";
        w.wind_speed = 28;
        w.temperature = 37;
        w.wind_chill = 9;
        w.rain_counter = 18;
        OwnExtremes& x = node.state.extremes;
        x.high_temperature = 41;
        x.high_time = "06:10";
        x.low_temperature = 30;
        x.low_time = "03:55";
        x.peak_wind = 35;
        x.peak_wind_time = "11:02:17";
        x.peak_wind_direction = "NNE";
        // Rain counter 0x0012 = 18 in characters 12-15.
        node.state.station_input.current_record = "x*41C5D00000012";
        node.state.rain.rain_last_hour = 3;
        // The first number is the month's count and the second the year's.
        t.fake.files.put("YTD.DAT", " 150 \r\n 1200 \r\n");
        node.state.accesses = 3;
        node.state.last_access_time = "14:02:11";
        open_tnc_link(node);
    }

    // With factor 100, today's 18 counts give 0.18 and the hour's 3 give 0.03, month 150 + 18 =
    // 168 gives 1.68, and year 1200 + 18 = 1218 gives 12.18.
    const std::vector<std::string> example = {
        "06-15-1997            14:35",
        "      TEMP  37.0 F   (Chill    9)",
        "        HI  41.0      06:10",
        "        LO  30.0      03:55",
        "WIND    E   28.0 MPH",
        "  HI   NNE  35.0 MPH  11:02",
        "RAIN TODAY   0.18",
        " THIS HOUR   0.03 ",
        "     MONTH   1.68",
        "      YEAR  12.18",
        "Zephyx Ver 9.1 ",
    };
};

TEST_F(ReportTest, SendsTheDocumentedExampleByteForByte) {
    send_weather_report(node);
    EXPECT_EQ(t.tnc().written, as_sent(example));
    // The stored totals are the file's numbers without today's 18 added.
    EXPECT_EQ(node.state.rain.rain_month, 150);
    EXPECT_EQ(node.state.rain.rain_year, 1200);
}

TEST_F(ReportTest, TakesTheRainCounterFromTheCurrentRecord) {
    // The report overwrites sample.rain_counter with the record's value.
    node.state.sample.rain_counter = 0;  // the record says 18
    send_weather_report(node);
    EXPECT_EQ(node.state.sample.rain_counter, 18);
    EXPECT_EQ(t.tnc().written, as_sent(example));
}

TEST_F(ReportTest, ShowsTheConnectCountAndEmptiesTheTncLine) {
    node.state.tnc.current_line = "//WX\r";
    send_weather_report(node);
    // From column 25 onward, row 25 shows the count and time set in SetUp.
    EXPECT_EQ(t.row(25).substr(24), "Accesses: 3  Last at 14:02:11");
    EXPECT_EQ(node.state.tnc.current_line, "");
    EXPECT_EQ(node.screen.area_top(), 1);
    EXPECT_EQ(node.screen.area_bottom(), 14);
}

// Each case changes the example and names the lines that differ.
TEST_F(ReportTest, VariantsOfTheExample) {
    struct Case {
        const char* name;
        std::function<void(TestNode&)> change;
        std::vector<std::string> expected;
    };
    // Replacements use the example's indices, removals run highest first so earlier ones don't
    // shift (the list must be ascending), and inserts apply in order, so two inserts at 6 leave
    // the second above the first: HUMID. before DEWPOINT.
    auto with = [this](std::vector<std::pair<std::size_t, std::string>> replaced,
                       std::vector<std::size_t> removed = {},
                       std::vector<std::pair<std::size_t, std::string>> inserted = {}) {
        std::vector<std::string> lines = example;
        for (auto& [index, text] : replaced) lines[index] = text;
        for (auto it = removed.rbegin(); it != removed.rend(); ++it)
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*it));
        for (auto& [index, text] : inserted)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index), text);
        return lines;
    };
    // Factor 10 gives 18 / 10 = 1.80, 3 / 10 = 0.30, 168 / 10 = 16.80 and 1218 / 10 = 121.80; a
    // year of (99990 + 18) / 100 = 1000.08 is too wide for its field and is printed after a '%'.
    const std::vector<Case> cases = {
        {"chill shown at 49 with wind 5",
         [](TestNode& n) {
             // In these cases chill appears only below 50 with wind of at least 5: 49 with wind 5
             // shows it, 50 or wind 4 drops it.
             n.node.state.sample.temperature = 49;
             n.node.state.sample.wind_speed = 5;
         },
         with({{1, "      TEMP  49.0 F   (Chill    9)"}, {4, "WIND    E    5.0 MPH"}})},
        {"no chill at 50", [](TestNode& n) { n.node.state.sample.temperature = 50; },
         with({{1, "      TEMP  50.0 F "}})},
        {"no chill with wind 4", [](TestNode& n) { n.node.state.sample.wind_speed = 4; },
         with({{1, "      TEMP  37.0 F "}, {4, "WIND    E    4.0 MPH"}})},
        {"no THIS HOUR line without rain in the last hour",
         [](TestNode& n) { n.node.state.rain.rain_last_hour = 0; }, with({}, {7})},
        {"no MONTH and YEAR lines without YTD.DAT", [](TestNode& n) { n.fake.files.files.clear(); },
         with({}, {8, 9})},
        {"no peak yet: two blanks for the direction",
         [](TestNode& n) {
             n.node.state.extremes.peak_wind_direction.clear();
             n.node.state.extremes.peak_wind = 0;
             n.node.state.extremes.peak_wind_time.clear();
         },
         with({{5, "  HI        0.0 MPH  "}})},
        {"one-letter direction padded",
         [](TestNode& n) { n.node.state.extremes.peak_wind_direction = "N"; },
         with({{5, "  HI    N   35.0 MPH  11:02"}})},
        {"metric without humidity or barometer is the same report",
         [](TestNode& n) { n.node.config.speed_unit = "K"; }, example},
        {"humidity and dew point, imperial",
         [](TestNode& n) {
             // 68 F at 50 % gives a dew point of 48.7 in imperial.
             n.node.state.sample.temperature = 68;
             n.node.state.sample.humidity = 50;
         },
         with({{1, "      TEMP  68.0 F "}}, {},
              {{6, "  DEWPOINT  48.7 "}, {6, "    HUMID.  50.0 %"}})},
        {"humidity and dew point, metric",
         [](TestNode& n) {
             n.node.config.speed_unit = "K";
             // In metric the same sample gives (48.7 - 32) * 5 / 9 ≈ 9.3.
             n.node.state.sample.temperature = 68;
             n.node.state.sample.humidity = 50;
         },
         with({{1, "      TEMP  68.0 F "}}, {},
              {{6, "  DEWPOINT   9.3 "}, {6, "    HUMID.  50.0 %"}})},
        {"barometer, imperial", [](TestNode& n) { n.node.state.sample.barometer = 29.92f; },
         with({}, {}, {{6, " BAROMETER  29.92"}})},
        {"barometer, metric",
         [](TestNode& n) {
             n.node.config.speed_unit = "K";
             n.node.state.sample.barometer = 29.92f;
             // barometer_metric 10132 is shown as 1013.20.
             n.node.state.sample.barometer_metric = 10132;
         },
         with({}, {}, {{6, " BAROMETER  1013.20"}})},
        {"barometer of 10 or less not shown",
         [](TestNode& n) { n.node.state.sample.barometer = 10; }, example},
        {"rain factor 10", [](TestNode& n) { n.node.config.rain_gauge_factor = 10; },
         with({{6, "RAIN TODAY   1.80"},
               {7, " THIS HOUR   0.30 "},
               {8, "     MONTH  16.80"},
               {9, "      YEAR 121.80"}})},
        {"a year total too large for its field",
         [](TestNode& n) { n.fake.files.put("YTD.DAT", " 150 \r\n 99990 \r\n"); },
         with({{9, "      YEAR %1000.08"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case copies the example's state into a new node, but not accesses or
        // last_access_time; the link opens before the change, so a case can clear files on an open
        // node.
        TestNode fresh;
        fresh.fake.clock.time = t.fake.clock.time;
        fresh.fake.files.files = t.fake.files.files;
        fresh.node.config = node.config;
        fresh.node.state.sample = node.state.sample;
        fresh.node.state.extremes = node.state.extremes;
        fresh.node.state.station_input.current_record = node.state.station_input.current_record;
        fresh.node.state.rain = node.state.rain;
        open_tnc_link(fresh.node);
        c.change(fresh);
        send_weather_report(fresh.node);
        EXPECT_EQ(fresh.tnc().written, as_sent(c.expected));
    }
}

TEST_F(ReportTest, WithoutYearToDateFileTheTotalsInMemoryStay) {
    // Without YTD.DAT the totals in memory are neither read nor reset.
    t.fake.files.files.clear();
    node.state.rain.rain_month = 77;
    node.state.rain.rain_year = 88;
    send_weather_report(node);
    EXPECT_EQ(node.state.rain.rain_month, 77);
    EXPECT_EQ(node.state.rain.rain_year, 88);
}

TEST_F(ReportTest, YearToDateFileWithOneNumberIsAFileError) {
    t.fake.files.put("YTD.DAT", " 150 \r\n");
    try {
        send_weather_report(node);
        ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
        EXPECT_EQ(fault.number, 62);  // input past the end of the file
    }
    // The file is read before any line is sent, so the fault leaves the TNC output empty.
    EXPECT_EQ(t.tnc().written, "");
}

TEST_F(ReportTest, EmptyPeakDirectionGrowsByTwoBlanksPerReport) {
    node.state.extremes.peak_wind_direction.clear();
    send_weather_report(node);
    // Each report appends two blanks to the stored direction, so it grows from 0 to 2 to 4
    // characters.
    EXPECT_EQ(node.state.extremes.peak_wind_direction, "  ");
    send_weather_report(node);
    EXPECT_EQ(node.state.extremes.peak_wind_direction, "    ");
    EXPECT_NE(t.tnc().written.find("  HI        35.0 MPH  11:02\r"), std::string::npos);
}

}  // namespace
}  // namespace zephyx
