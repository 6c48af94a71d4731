/*
 * Checks that read_aprs_weather turns one received TNC line into an AprsWeather, or into nothing.
 * expect_forms and expect_values compare each parsed field with a Values record, where kNone marks
 * a field the reading must not hold. The tests cover position, object, item, compressed,
 * positionless and data-logger packets, the loose order of the letter fields, lines that must give
 * no weather, and the node's own compose_beacon output heard back.
 */
#include "packet/aprs_weather.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "beacon/weather_beacon.h"
#include "test_node.h"

namespace zephyx {
namespace {

// No expected reading uses this value, so a held value can never be mistaken for an absent one.
constexpr int kNone = -10000;  // a value the reading does not hold

// The values a reading holds; kNone where it holds none.
struct Values {
    int direction = kNone;  // degrees
    // Float, unlike most fields, because converted speeds such as 41.7 mph are compared within
    // 0.05.
    float wind = kNone;     // mph
    int gust = kNone;
    int temperature = kNone;
    int rain_hour = kNone;
    int rain_day = kNone;
    int rain_midnight = kNone;
    int humidity = kNone;
    // Tenths as sent, so b09900 is expected as 990.0 and b10132 as 1013.2; compared within 0.01.
    float pressure = kNone;  // millibars
};

// Turns an empty optional into kNone and a held one into float, so int and float fields compare
// the same way; the float's precision is enough for every kNone and small whole value used here.
template <typename T>
float held(const std::optional<T>& value) {
    return value ? static_cast<float>(*value) : static_cast<float>(kNone);
}

// The streamed name shows which field failed, since every field is checked even after one differs.
void expect_values(const AprsWeather& w, const Values& v) {
    EXPECT_EQ(held(w.direction_degrees), v.direction) << "direction";
    // Only wind and pressure allow a tolerance; every other field must match exactly, e.g. 77
    // against 77.0f.
    EXPECT_NEAR(held(w.wind_mph), v.wind, 0.05) << "wind";
    EXPECT_EQ(held(w.gust_mph), v.gust) << "gust";
    EXPECT_EQ(held(w.temperature_f), v.temperature) << "temperature";
    EXPECT_EQ(held(w.rain_hour), v.rain_hour) << "rain last hour";
    EXPECT_EQ(held(w.rain_day), v.rain_day) << "rain last 24 hours";
    EXPECT_EQ(held(w.rain_midnight), v.rain_midnight) << "rain since midnight";
    EXPECT_EQ(held(w.humidity_percent), v.humidity) << "humidity";
    EXPECT_NEAR(held(w.pressure_mb), v.pressure, 0.01) << "pressure";
}

// One packet body and the reading it must give.
struct FormCase {
    const char* name;
    std::string text;  // after "N0CALL>APRS:"
    // The name the reading is filed under; for objects and items it is their name, not the source
    // before ">".
    const char* callsign;
    // Empty when the packet carries no time; otherwise the digits kept, e.g. "092345" from
    // "092345z" but "2345" from "234517h".
    const char* stamp;
    Values values;
};

// Each case is traced by name; an ASSERT failure returns from this helper, so one unparsed case
// stops the cases after it.
void expect_forms(const std::vector<FormCase>& cases) {
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The "\r" stands for the carriage return that ends a line from the TNC.
        const std::optional<AprsWeather> w = read_aprs_weather("N0CALL>APRS:" + c.text + "\r");
        ASSERT_TRUE(w.has_value());
        EXPECT_EQ(w->callsign, c.callsign);
        EXPECT_EQ(w->stamp, c.stamp);
        expect_values(*w, c.values);
    }
}

// Positions, objects and items with the weather symbol: the weather starts
// where the position ends, with or without a time stamp.
TEST(AprsWeather, PositionsWithTheWeatherSymbol) {
    // The wind after "_" is direction/speed; "..." means none, so ".../..." gives only the later
    // fields.
    expect_forms({
        {"without time stamp",
         "!4903.50N/07201.75W_220/004g005t077r000p000P000h50b09900wRSW",
         "N0CALL",
         "",
         {.direction = 220,
          .wind = 4,
          .gust = 5,
          .temperature = 77,
          .rain_hour = 0,
          .rain_day = 0,
          .rain_midnight = 0,
          .humidity = 50,
          .pressure = 990.0f}},
        {"without time stamp, messaging, overlay",
         "=4903.50NS07201.75W_090/010t050",
         "N0CALL",
         "",
         {.direction = 90, .wind = 10, .temperature = 50}},
        {"day, hour and minute in UTC",
         "@092345z4903.50N/07201.75W_.../...g001t033",
         "N0CALL",
         "092345",
         {.gust = 1, .temperature = 33}},
        {"local day, hour and minute, as this node sends",
         "/092345/4903.50N/07201.75W_180/005g010t075",
         "N0CALL",
         "092345",
         {.direction = 180, .wind = 5, .gust = 10, .temperature = 75}},
        {"time of day only",
         "@234517h4903.50N/07201.75W_180/005t075",
         "N0CALL",
         "2345",
         {.direction = 180, .wind = 5, .temperature = 75}},
        {"position ambiguity",
         "!4903.  N\\07201.  W_180/005t075",
         "N0CALL",
         "",
         {.direction = 180, .wind = 5, .temperature = 75}},
        {"no wind after the symbol",
         "@092345z4903.50N/07201.75W_g000t066r000p000...dUII",
         "N0CALL",
         "092345",
         {.gust = 0, .temperature = 66, .rain_hour = 0, .rain_day = 0}},
        // Course 88 degrees, speed 1.08^47 - 1 = 36.23 knots.
        {"compressed, the wind in course and speed",
         "=/5L!!<*e7_7P[g005t077r000p000P000h50b09900wRSW",
         "N0CALL",
         "",
         {.direction = 88,
          .wind = 41.7f,
          .gust = 5,
          .temperature = 77,
          .rain_hour = 0,
          .rain_day = 0,
          .rain_midnight = 0,
          .humidity = 50,
          .pressure = 990.0f}},
        {"compressed with a time stamp",
         "@092345z/5L!!<*e7_7P[g005t077",
         "N0CALL",
         "092345",
         {.direction = 88, .wind = 41.7f, .gust = 5, .temperature = 77}},
        {"compressed with a range, the wind after it",
         "=/6d9G70,R_{;C322/000g000t017",
         "N0CALL",
         "",
         {.direction = 322, .wind = 0, .gust = 0, .temperature = 17}},
        {"compressed without course",
         "=/5L!!<*e7_ !Tg005t077",
         "N0CALL",
         "",
         {.gust = 5, .temperature = 77}},
        {"compressed with an altitude",
         "=/5L!!<*e7_7P1g005t077",
         "N0CALL",
         "",
         {.gust = 5, .temperature = 77}},
        {"object, under its name",
         ";BRENDA   *092345z4903.50N/07201.75W_220/004g005t077",
         "BRENDA",
         "092345",
         {.direction = 220, .wind = 4, .gust = 5, .temperature = 77}},
        {"object of one character",
         ";R        *092345z4903.50N/07201.75W_.../...t077",
         "R",
         "092345",
         {.temperature = 77}},
        {"item, under its name",
         ")AIDV#2!4903.50N/07201.75W_220/004g005t077",
         "AIDV#2",
         "",
         {.direction = 220, .wind = 4, .gust = 5, .temperature = 77}},
    });
}

// The positionless stamp MMDDhhmm drops its month: "10090556" gives "090556". The data-logger
// cases trace through the hex fields, e.g. 0x66 = 102, 102 × 360 / 256 ≈ 143.4, kept as 143; 0x210
// = 528 tenths of km/h, 52.8 km/h ≈ 32.8 mph; 0x13D = 317 tenths, 31.7 F, expected as 32.
TEST(AprsWeather, PositionlessWeatherAndTheDataLogger) {
    expect_forms({
        {"positionless: MMDDhhmm, then c and s",
         "_10090556c220s004g005t077r001p002P003h50b09900",
         "N0CALL",
         "090556",
         {.direction = 220,
          .wind = 4,
          .gust = 5,
          .temperature = 77,
          .rain_hour = 1,
          .rain_day = 2,
          .rain_midnight = 3,
          .humidity = 50,
          .pressure = 990.0f}},
        // Fields of 4 hexadecimal digits: wind 0x210 tenths of km/h (the minute's
        // average, field 12), direction 0x66 of 256, 0x13D tenths of F, pressure
        // 0x2871 tenths of mb, rain since midnight 0x120 hundredths (field 11).
        {"data logger",
         "!!00000066013D000028710166--------0158053201200210",
         "N0CALL",
         "",
         {.direction = 143,
          .wind = 32.8f,
          .temperature = 32,
          .rain_midnight = 288,
          .pressure = 1035.3f}},
        // Three fields only: wind 0x64 tenths of km/h (field 1), direction 8 of 256, 25.0 F.
        {"data logger, short",
         "!!0064000800FA",
         "N0CALL",
         "",
         {.direction = 11, .wind = 6.2f, .temperature = 25}},
        {"data logger without temperature",
         "!!00000080----00000000000002D0",
         "N0CALL",
         "",
         {.direction = 180, .wind = 0, .humidity = 72}},
    });
    // Read again alone because Values has no inside temperature field.
    const std::optional<AprsWeather> logger =
        read_aprs_weather("N0CALL>APRS:!!00000066013D000028710166--------0158053201200210");
    ASSERT_TRUE(logger.has_value());
    // 0x0166 = 358 tenths, 35.8 F, from the sixth four-digit field.
    EXPECT_NEAR(held(logger->inside_f), 35.8f, 0.01);
}

// After the wind the fields come in any order, each a letter and its value.
TEST(AprsWeather, FieldsInAnyOrder) {
    // Every case starts with the positionless stamp "_10090556", so the stamp is always "090556"
    // and only the fields after it differ.
    auto fields = [](const char* name, const char* text, Values v) {
        return FormCase{name, std::string("_10090556") + text, "N0CALL", "090556", v};
    };
    // In these cases, a field the reader cannot take ends reading, and fields already read are
    // kept, e.g. "b0990" lacks the fifth digit, so h50 after it is lost; "t00-227" stops after c,
    // s and g. A repeated letter keeps its first value, and "h00" means 100 %.
    expect_forms({
        fields("any order", "t077g005h50c220s004P012b10132",
               {.direction = 220,
                .wind = 4,
                .gust = 5,
                .temperature = 77,
                .rain_midnight = 12,
                .humidity = 50,
                .pressure = 1013.2f}),
        fields("dots and blanks for what a station lacks", "c...s...g   t077r   p...P...h..b.....",
               {.temperature = 77}),
        fields("h00 is 100 %", "c220s004t077h00",
               {.direction = 220, .wind = 4, .temperature = 77, .humidity = 100}),
        fields(
            "humidity in three digits", "c220s004t077h097b10014",
            {.direction = 220, .wind = 4, .temperature = 77, .humidity = 97, .pressure = 1001.4f}),
        fields("temperature -5", "c220s004t-5r001",
               {.direction = 220, .wind = 4, .temperature = -5, .rain_hour = 1}),
        fields("temperature -05", "c220s004t-05r001",
               {.direction = 220, .wind = 4, .temperature = -5, .rain_hour = 1}),
        fields("temperature -15", "c220s004t-15",
               {.direction = 220, .wind = 4, .temperature = -15}),
        fields("snow, luminosity and the rain counter on the way", "t077s5.5L500l123#456s010h50",
               {.temperature = 77, .humidity = 50}),
        fields("a pressure of four digits ends the fields", "t077b0990h50", {.temperature = 77}),
        fields("a pressure of zero is none", "t077b00000h50", {.temperature = 77, .humidity = 50}),
        fields("the largest pressure", "t077b99999h50",
               {.temperature = 77, .humidity = 50, .pressure = 9999.9f}),
        fields("a damaged value ends the fields", "c000s000g000t00-227h00b07530",
               {.direction = 0, .wind = 0, .gust = 0}),
        fields("a letter that starts no field ends them", "t077Xh50", {.temperature = 77}),
        fields("a comment glued to the last field", "t077h98Oregon",
               {.temperature = 77, .humidity = 98}),
        fields("a direction past 360 is none", "c400s004t077", {.wind = 4, .temperature = 77}),
        fields("the first of a repeated letter", "t077t050", {.temperature = 77}),
    });
}

// Each of these lines is rejected by the reader: another symbol than "_", a weather-like comment,
// a direction with no speed, killed objects and items ("_" where "*" or "!" belongs), a source of
// one character, a header without ">" before ":", and the empty line.
TEST(AprsWeather, NoWeatherInOtherText) {
    // The two data-logger lines here are rejected by the reader as well, "!!00" among them.
    const char* lines[] = {
        "N0CALL>APRS:!4903.50N/07201.75W>220/004g005t077",  // another symbol
        "N0CALL>APRS:!1243.50N/10132.50E_SAB_WX T=31 H=100%",
        "N0CALL>APRS:@142104z1528.97N/10219.68E_PHG2280 Rx Igate",
        "N0CALL>APRS:_12032359c...s...g...t...r...p...P...h..b.....#...Os...L...",
        "N0CALL>APRS:!4903.50N/07201.75W_220/...",  // a direction alone
        "N0CALL>APRS:_42204.57N/07401.85W#PHG1010/ GRN WX",
        "N0CALL>APRS:@212127z43.2333n/77.1w_338/002g001t025P000h65b10208",
        "N0CALL>APRS:@261701z=302.36N/10142.41E_000/000g000t098",
        "N0CALL>APRS:@0923x5z4903.50N/07201.75W_220/004g005t077",
        "N0CALL>APRS:;BRENDA   _092345z4903.50N/07201.75W_220/004g005t077",  // killed
        "N0CALL>APRS:)AIDV#2_4903.50N/07201.75W_220/004g005t077",            // killed
        "N0CALL>APRS:*7007600000000",
        "N0CALL>APRS:#50B7500820082",
        "N0CALL>APRS:!!00",
        "A>B:_10090556c220s004g005t077",  // a source of one character
        "N0CALL>APRS_10090556c220s004g005t077",
        "N0CALL:APRS>_10090556c220s004g005t077",
        "",
    };
    // Each line is traced so a failing one is named in the report.
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(read_aprs_weather(line).has_value());
    }
    // The TNC's prompt before a line is no part of the source.
    const std::optional<AprsWeather> w = read_aprs_weather("cmd:N0CALL>APRS:_10090556c220s004");
    // Everything up to the prompt's ":" is dropped, and the source is read from what follows.
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(w->callsign, "N0CALL");
}

// Every beacon this node transmits, heard back, gives the values that went in.
TEST(AprsWeather, ReadsBackTheNodesOwnBeacons) {
    // set changes the example station before its beacon is composed; values is what the heard
    // beacon must give.
    struct Case {
        const char* name;
        std::function<void(Node&)> set;
        Values values;
    };
    const Case cases[] = {
        {"calm",
         [](Node& n) {
             // Zero wind and zero gust must come back as 0, not as missing fields.
             n.state.sample.wind_speed = 0;
             n.state.extremes.gust = 0;
         },
         {.direction = 225,
          .wind = 0,
          .gust = 0,
          .temperature = 85,
          .rain_hour = 0,
          .rain_day = 12}},
        {"gusts",
         [](Node&) {},
         {.direction = 225,
          .wind = 12,
          .gust = 18,
          .temperature = 85,
          .rain_hour = 0,
          .rain_day = 12}},
        {"t-05",
         [](Node& n) { n.state.sample.temperature = -5; },
         {.direction = 225,
          .wind = 12,
          .gust = 18,
          .temperature = -5,
          .rain_hour = 0,
          .rain_day = 12}},
        {"p999",
         [](Node& n) {
             // The expected rain over the day is 999 for this counter, the most a three-digit
             // field can carry.
             n.state.sample.rain_counter = 1500;
             n.state.rain.rain_last_hour = 7;
         },
         {.direction = 225,
          .wind = 12,
          .gust = 18,
          .temperature = 85,
          .rain_hour = 7,
          .rain_day = 999}},
        {"H+L text",
         [](Node& n) { n.state.beacon_text = "H+L"; },
         {.direction = 225,
          .wind = 12,
          .gust = 18,
          .temperature = 85,
          .rain_hour = 0,
          .rain_day = 12}},
        {"no direction yet",
         [](Node& n) {
             // With both directions empty, the beacon must still parse and give every field but
             // direction.
             n.state.extremes.gust_direction.clear();
             n.state.sample.direction_degrees.clear();
         },
         {.wind = 12, .gust = 18, .temperature = 85, .rain_hour = 0, .rain_day = 12}},
    };
    // A fresh TestNode per case keeps one case's changes out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        set_example_station(t);
        Node& node = t.node;
        // Set before c.set so that the "H+L text" case can replace it.
        node.state.beacon_text = "Hi there";
        c.set(node);
        const std::string beacon = compose_beacon(node);
        // A digipeater path after the destination must not stop the header from being read.
        const std::optional<AprsWeather> w = read_aprs_weather("MYCALL>APRS,WIDE1-1:" + beacon);
        ASSERT_TRUE(w.has_value()) << beacon;
        // The same stamp in every case, as set_example_station fixes the clock.
        EXPECT_EQ(w->stamp, "151435");
        expect_values(*w, c.values);
    }
}

}  // namespace
}  // namespace zephyx
