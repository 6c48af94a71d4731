#include "common/station_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zephyx::sim {
namespace {

// --- record layout ---

TEST(SimStationRecord, ComposesTheFieldsInTheirPlaces) {
    struct Case {
        const char* name;
        StationValues values;
        RecordForm form;
        std::string expected;
    };
    const Case cases[] = {
        // East, 28 mph, 37 F (5D = 93 = 37 + 56), rain 18 counts (12 hex).
        {"star record", {4, 28, 37, 18, 0}, {'x', RecordKind::star, false}, "x*41C5D00000012\r"},
        // 18 mph in a "#" record: 18 x 1.55 = 27.9, raised to 28 = 1C.
        {"hash record", {4, 18, 37, 18, 0}, {'x', RecordKind::hash, false}, "x#41C5D00000012\r"},
        {"lead and lower case",
         {15, 171, 60, 0xBEEF, 0xABCD},
         {'!', RecordKind::star, true},
         "!*fab74abcdbeef\r"},
        // Temperature -56 is the field 00; 199 is FF; beyond that the field stays at its ends.
        {"coldest", {0, 0, -56, 0, 0}, {'!', RecordKind::star, false}, "!*0000000000000\r"},
        {"field FF", {0, 0, 199, 0, 0}, {'!', RecordKind::star, false}, "!*000FF00000000\r"},
        {"below the field", {0, 0, -80, 0, 0}, {'!', RecordKind::star, false}, "!*0000000000000\r"},
        {"speed above the field",
         {0, 300, 0, 0, 0},
         {'!', RecordKind::star, false},
         "!*0FF3800000000\r"},
        // The rain counter and the extra field are 16 bits and wrap.
        {"rain wraps",
         {8, 0, 0, 0x10001, 0x12345},
         {'!', RecordKind::star, false},
         "!*8003823450001\r"},
        {"direction wraps", {17, 0, 0, 0, 0}, {'!', RecordKind::star, false}, "!*1003800000000\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compose_station_record(c.values, c.form), c.expected);
    }
}

TEST(SimStationRecord, HashSpeedReadsBackAsTheSpeed) {
    // A reader divides a "#" speed by the single-precision 1.55 and drops the fraction.
    const double divisor = static_cast<double>(1.55f);
    for (int mph = 0; mph <= 164; ++mph) {
        SCOPED_TRACE(mph);
        const int raw = speed_field_value(mph, RecordKind::hash);
        EXPECT_EQ(static_cast<int>(std::floor(raw / divisor)), mph);
        EXPECT_LE(raw, 255);
    }
    EXPECT_EQ(speed_field_value(101, RecordKind::hash), 157);
    EXPECT_EQ(speed_field_value(101, RecordKind::star), 101);
    EXPECT_EQ(speed_field_value(-3, RecordKind::star), 0);
}

// --- compass points ---

TEST(SimStationRecord, ParsesCompassNamesAndDegrees) {
    struct Case {
        const char* text;
        std::optional<int> point;
    };
    const Case cases[] = {
        {"N", 0},
        {"nne", 1},
        {" E ", 4},
        {"SSW", 9},
        {"NNW", 15},
        {"0", 0},
        {"90", 4},
        {"100", 4},
        {"348.75", 0},
        {"360", 0},
        {"225", 10},
        {"-1", std::nullopt},
        {"361", std::nullopt},
        {"NORTH", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_compass_point(c.text), c.point);
    }
}

}  // namespace
}  // namespace zephyx::sim
