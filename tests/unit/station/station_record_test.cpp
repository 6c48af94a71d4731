/*
 * Tests decode_station_record and its helpers compass_point and wind_chill_of on a StationTest
 * node. A record holds a lead character, kind, direction character, then hexadecimal speed,
 * temperature + 56, an extra field and a 16-bit rain counter, as station_line builds it. Decoding
 * fills node.state.sample and current_record and updates the own extremes and the lowest chill
 * with times from the clock. Implausible readings are rejected; poll_station_link then skips one
 * record and decodes the next, and after three rejections in a row the previous reading is kept.
 */
#include <string>

#include "platform/fault.h"
#include "station/station_fixture.h"
#include "station/station_record.h"

namespace zephyx {
namespace {

// The hash divisor as float 1.55 widened to double, so EXPECT_EQ sees the exact value in use.
constexpr double kHashDivisor = static_cast<double>(1.55f);

// --- Fields, direction table, speed conversion and wind chill ---

TEST_F(StationTest, DecodesRecordFields) {
    struct Case {
        const char* name;
        std::string record;
        double divisor;
        const char* direction_text;
        const char* direction_degrees;
        float wind_speed;
        float temperature;
        float rain_counter;
        int wind_chill;
    };
    // The previous reading: degrees "270" and chill 7 show what is kept.
    const Case cases[] = {
        {"star record", "x*41C5D00000012", 1.0, " E ", "090", 28, 37, 18, 9},
        {"hash record from a hash station", "x#41C5D00000012", kHashDivisor, " E ", "090", 18, 37,
         18, 16},
        {"hash record from a star station", "x#41C5D00000012", 1.0, " E ", "090", 28, 37, 18, 9},
        {"lower-case direction is shown as itself", "x*a1C5D00000012", 1.0, "a", "270", 28, 37, 18,
         9},
        {"lower-case hex digits", "x*F1c5d0000001a", 1.0, "NNW", "338", 28, 37, 26, 9},
        {"coldest temperature", "x*0000000000000", 1.0, " N ", "360", 0, -56, 0, 21},
        {"speed 100 is accepted", "x*C645D00000000", 1.0, " W ", "270", 100, 37, 0, 12},
        {"negative rain counter", "x*81C5D0000FFFF", 1.0, " S ", "180", 28, 37, -1, 9},
        {"most negative rain counter", "x*81C5D00008000", 1.0, " S ", "180", 28, 37, -32768, 9},
        {"51 F keeps the last chill", "x*41C6B00000000", 1.0, " E ", "090", 28, 51, 0, 7},
        {"50 F computes the chill", "x*41C6A00000000", 1.0, " E ", "090", 28, 50, 0, 29},
        {"short record reads empty fields as 0", "x*4", 1.0, " E ", "090", 0, -56, 0, 21},
        {"record as polled keeps its carriage return", "x*21C5D00000012\r", 1.0, " NE", "045", 28,
         37, 18, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from degrees "270" and chill 7, so a direction character with no
        // compass point, like "a", shows as itself and leaves 270, and 51 F keeps chill 7 while 50
        // F computes 29. Speed 0x64 = 100 passes, rain 0xFFFF and 0x8000 read as signed -1 and
        // -32768, the fields "x*4" lacks read as 0 (temperature -56), and any carriage return
        // stays in the stored record.
        node.state.sample.direction_degrees = "270";
        node.state.sample.wind_chill = 7;
        // A hash record's speed is divided, 28 to 18, only under the hash divisor; a "*" divisor
        // of 1 leaves it at 28.
        node.state.station_input.speed_divisor = c.divisor;
        decode_station_record(node, c.record);
        const WeatherSample& w = node.state.sample;
        EXPECT_EQ(w.direction_text, c.direction_text);
        EXPECT_EQ(w.direction_degrees, c.direction_degrees);
        EXPECT_EQ(w.wind_speed, c.wind_speed);
        EXPECT_EQ(w.temperature, c.temperature);
        EXPECT_EQ(w.rain_counter, c.rain_counter);
        EXPECT_EQ(w.wind_chill, c.wind_chill);
        EXPECT_EQ(node.state.station_input.current_record, c.record);
    }
}

TEST(StationRecord, DirectionTableCoversTheSixteenPoints) {
    const std::string characters = "0123456789ABCDEF";
    const char* texts[] = {" N ", "NNE", " NE", "ENE", " E ", "ESE", " SE", "SSE",
                           " S ", "SSW", " SW", "WSW", " W ", "WNW", " NW", "NNW"};
    const char* degrees[] = {"360", "023", "045", "068", "090", "113", "135", "158",
                             "180", "203", "225", "248", "270", "293", "315", "338"};
    // The digits 0 to F map in order to the sixteen points from north, in steps of 22.5 degrees
    // rounded half up (67.5 to 068), with north given as 360.
    for (std::size_t i = 0; i < characters.size(); ++i) {
        SCOPED_TRACE(characters[i]);
        const CompassPoint* point = compass_point(characters[i]);
        ASSERT_NE(point, nullptr);
        EXPECT_STREQ(point->text, texts[i]);
        EXPECT_STREQ(point->degrees, degrees[i]);
    }
    // Lower-case hex digits, other letters, blank, NUL and carriage return have no point.
    for (char other : {'a', 'f', 'G', ' ', '\0', '\r'}) EXPECT_EQ(compass_point(other), nullptr);
}

TEST(StationRecord, WindChillFollowsTheClassicFormula) {
    struct Case {
        float wind_mph;
        float temperature_f;
        int chill;
    };
    // 0.0817 x (3.71 sqrt(v) + 5.81 - 0.25 v) x (t - 91.4) + 91.4, worked by hand.
    const Case cases[] = {
        {28, 37, 9},     // 9.44
        {18, 37, 16},    // 15.62
        {12, 37, 22},    // 21.79
        {0, 37, 66},     // 65.58
        {0, -56, 21},    // 21.43
        {28, 50, 29},    // 29.02
        {100, 37, 12},   // 11.80
        {28, -56, -131}  // -130.68
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wind_mph << " mph, " << c.temperature_f << " F");
        // The formula is rounded to the nearest integer: 9.44 gives 9, 15.62 gives 16 and -130.68
        // gives -131.
        EXPECT_EQ(wind_chill_of(c.wind_mph, c.temperature_f), c.chill);
    }
}

// --- Plausibility: rejected records are replaced by a fresh one ---
// The replacement is the record after the next one, taken as the stream brings
// it: nothing waits for it, so keys and the TNC are served meanwhile.

TEST_F(StationTest, RejectedRecordIsReplacedWithoutWaitingAndReachesNoExtreme) {
    struct Case {
        const char* name;
        std::string rejected;
    };
    // Temperature 0xFF - 56 = 199, speed 0x65 = 101 and hash speed 0xA0 = 160 over 1.55 are all
    // too high, while speed 100 passes in the decoding test.
    const Case cases[] = {
        {"temperature FF is 199 F", "x*464FF00000012"},
        {"speed 65 is 101 mph", "x*4655D00000012"},
        {"hash speed above 100 after division", "x#4A05D00000012"},  // floor(160/1.55)=103
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node.state.extremes = OwnExtremes{};
        node.state.station_input = StationInput{};
        // A measured length lets the poll below cut records; the divisor has no effect on the "*"
        // records that follow.
        node.state.station_input.record_length = 15;
        node.state.station_input.speed_divisor = kHashDivisor;
        link().input.clear();
        const double before = fake.clock.steady_seconds();
        decode_station_record(node, c.rejected);
        // Rejecting must not block: the fake steady clock is unchanged.
        EXPECT_EQ(fake.clock.steady_seconds(), before) << "the rejection waited";

        // After the rejection the first record (rain 1) is skipped and the second is taken:
        // direction C is west, speed 10, 0x57 - 56 = 31 F, rain 32.
        link().receive("x*41C5D00000001\rx*C0A5700000020\r");
        poll_station_link(node);
        const WeatherSample& w = node.state.sample;
        EXPECT_EQ(w.direction_text, " W ");
        EXPECT_EQ(w.wind_speed, 10);
        EXPECT_EQ(w.temperature, 31);
        EXPECT_EQ(w.rain_counter, 32);
        EXPECT_EQ(node.state.station_input.current_record, "x*C0A5700000020\r");
        // Only the accepted reading reached the extremes; neither the rejected values nor the
        // skipped record's 28 mph and 37 F did.
        const OwnExtremes& x = node.state.extremes;
        EXPECT_EQ(x.high_temperature, 31);
        EXPECT_EQ(x.low_temperature, 31);
        EXPECT_EQ(x.peak_wind, 10);
        EXPECT_EQ(x.gust, 10);
        EXPECT_EQ(x.gust_direction, "270");
    }
}

TEST_F(StationTest, ThreeRejectedRecordsInARowKeepThePreviousReading) {
    node.state.station_input.record_length = 15;
    node.state.station_input.speed_divisor = 1.0;
    decode_station_record(node, "x*41C5D00000012");
    const OwnExtremes before = node.state.extremes;
    // First rejection; the stream then brings a skipped record, a second rejection, another skip
    // and a third rejection.
    decode_station_record(node, "x*464FF00000015");
    link().receive("x*41C5D00000001\rx*464FF00000013\rx*41C5D00000002\rx*4655D00000014\r");
    poll_station_link(node);

    // After the third rejection the accepted record's reading and current_record remain, and no
    // extreme moved.
    const WeatherSample& w = node.state.sample;
    EXPECT_EQ(w.direction_text, " E ");
    EXPECT_EQ(w.wind_speed, 28);
    EXPECT_EQ(w.temperature, 37);
    EXPECT_EQ(w.rain_counter, 18);
    EXPECT_EQ(node.state.station_input.current_record, "x*41C5D00000012");
    EXPECT_EQ(node.state.extremes.high_temperature, before.high_temperature);
    EXPECT_EQ(node.state.extremes.peak_wind, before.peak_wind);
    // After the third rejection the count starts again: the next record is taken.
    link().receive("x*C0A5700000020\r");
    poll_station_link(node);
    EXPECT_EQ(node.state.sample.temperature, 31);
}

TEST_F(StationTest, SecondRejectionStillGetsAThirdChance) {
    node.state.station_input.record_length = 15;
    node.state.station_input.speed_divisor = 1.0;
    decode_station_record(node, "x*464FF00000015");
    // Rejection, skip, second rejection, skip, then the fourth record is accepted: 31 F and rain
    // 32.
    link().receive("x*41C5D00000001\rx*464FF00000013\rx*41C5D00000002\rx*C0A5700000020\r");
    poll_station_link(node);
    EXPECT_EQ(node.state.sample.temperature, 31);
    EXPECT_EQ(node.state.sample.rain_counter, 32);
}

TEST_F(StationTest, SilentStationAfterARejectionIsATimeOut) {
    node.state.station_input.record_length = 15;
    node.state.station_input.speed_divisor = 1.0;
    decode_station_record(node, "x*41C5D00000012");
    decode_station_record(node, "x*464FF00000015");
    // 19 seconds after the rejection the awaited record may still come; at 21 the poll must raise
    // fault 24.
    fake.clock.advance(19);
    poll_station_link(node);  // still within the time the two records may take
    fake.clock.advance(2);
    try {
        poll_station_link(node);
        FAIL() << "expected a device time-out";
    } catch (const Fault& f) {
        EXPECT_EQ(f.number, 24);
    }
    // The time-out keeps the earlier reading, and the next poll does not raise it again.
    EXPECT_EQ(node.state.sample.temperature, 37);
    EXPECT_EQ(node.state.station_input.current_record, "x*41C5D00000012");
    poll_station_link(node);  // reported once
}

// --- Own extremes record by record ---

TEST_F(StationTest, ExtremesCarryTheirTimes) {
    node.state.station_input.speed_divisor = 1.0;
    fake.clock.set(2026, 6, 15, 9, 5, 7);
    // East, 20 mph, 40 F: the first record sets every extreme, stamping the peak wind with seconds
    // and compass text, the gust with degrees, and the temperatures with hours and minutes only.
    decode_station_record(node, station_line('*', '4', 20, 40, 0));
    const OwnExtremes& x = node.state.extremes;
    EXPECT_EQ(x.peak_wind, 20);
    EXPECT_EQ(x.peak_wind_time, "09:05:07");
    EXPECT_EQ(x.peak_wind_direction, " E ");
    EXPECT_EQ(x.gust, 20);
    EXPECT_EQ(x.gust_direction, "090");
    EXPECT_EQ(x.high_temperature, 40);
    EXPECT_EQ(x.high_time, "09:05");
    EXPECT_EQ(x.low_temperature, 40);
    EXPECT_EQ(x.low_time, "09:05");

    // Weaker wind and the same temperature change nothing.
    fake.clock.set(2026, 6, 15, 9, 6, 0);
    // Direction 8 is south at 10 mph, below the peak.
    decode_station_record(node, station_line('*', '8', 10, 40, 0));
    EXPECT_EQ(x.peak_wind_time, "09:05:07");
    EXPECT_EQ(x.gust_direction, "090");
    EXPECT_EQ(x.high_time, "09:05");
    EXPECT_EQ(x.low_time, "09:05");

    // An equalled peak is stamped again with the full time and its direction.
    fake.clock.set(2026, 6, 15, 9, 7, 30);
    // Direction C is west at 20 mph, equal to the peak, and 45 F, a new high.
    decode_station_record(node, station_line('*', 'C', 20, 45, 0));
    EXPECT_EQ(x.peak_wind, 20);
    EXPECT_EQ(x.peak_wind_time, "09:07:30");
    EXPECT_EQ(x.peak_wind_direction, " W ");
    EXPECT_EQ(x.gust_direction, "090");  // the gust needs a higher speed
    EXPECT_EQ(x.high_temperature, 45);
    EXPECT_EQ(x.high_time, "09:07");
    EXPECT_EQ(x.low_temperature, 40);
}

TEST_F(StationTest, LowestChillKeepsTheDaysLowestWithEnoughWind) {
    struct Step {
        const char* name;
        int speed;
        int temperature;
        float lowest;
        const char* time;
    };
    // Chills by the formula: (10, 30) -> 16, (4, 0) -> 0, (20, 30) -> 4,
    // (30, 40) -> 13, (28, 60) not computed.
    const Step steps[] = {
        {"first chill with wind", 10, 30, 16, "10:00:00"},
        {"no wind above 4: not counted", 4, 0, 16, "10:00:00"},
        {"a lower chill", 20, 30, 4, "10:02:00"},
        {"a higher chill", 30, 40, 4, "10:02:00"},
        {"warm: no chill", 28, 60, 4, "10:02:00"},
    };
    node.state.station_input.speed_divisor = 1.0;
    int minute = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        fake.clock.set(2026, 6, 15, 10, minute++, 0);
        // The lowest chill moves only when a chill is computed at 50 F or colder, the wind is
        // above 4 mph and the chill is lower than the stored one; its time carries seconds.
        decode_station_record(node, station_line('*', '0', s.speed, s.temperature, 0));
        EXPECT_EQ(node.state.lowest_chill, s.lowest);
        EXPECT_EQ(node.state.lowest_chill_time, s.time);
    }
}

TEST_F(StationTest, RecordTellsTheRainOfTheLastHourBelowOneIsZero) {
    node.state.station_input.speed_divisor = 1.0;
    node.state.rain.rain_last_hour = 0.5f;
    // Decoding sets a last-hour rain below 1 to 0 and leaves whole values such as 3 as they are.
    decode_station_record(node, "x*41C5D00000012");
    EXPECT_EQ(node.state.rain.rain_last_hour, 0);
    node.state.rain.rain_last_hour = 3;
    decode_station_record(node, "x*41C5D00000012");
    EXPECT_EQ(node.state.rain.rain_last_hour, 3);
}

}  // namespace
}  // namespace zephyx
