/*
 * Unit tests call run_update through update_with, which stores a record as the station's current
 * record and runs one update, then check the node's state and screen. The fixture sets the record
 * length to 15 and the speed divisor to 1.0 before each test. The tests cover the twelve-slot rain
 * ring and its last-hour sum, the change mask bits, the twenty-line history, the columns of the
 * update line in the lower screen area, the dew point and the day resets. State carries over
 * between calls inside one test, so the order of calls decides each expected value.
 */
#include <string>

#include "station/station_fixture.h"
#include "station/update.h"

namespace zephyx {
namespace {

// Sets the station's current record and runs one update.
void update_with(Node& node, const std::string& record) {
    // The record has to be in place before run_update reads it; each call advances the rain ring,
    // the history and the lower screen row.
    node.state.station_input.current_record = record;
    run_update(node);
}

class UpdateTest : public StationTest {
  protected:
    void SetUp() override {
        StationTest::SetUp();
        // Every record built by station_line or written out in these tests is 15 characters long,
        // matching this length.
        node.state.station_input.record_length = 15;
        node.state.station_input.speed_divisor = 1.0;
    }
};

// --- Rain ring ---

TEST_F(UpdateTest, BooksTheRainSinceThePreviousUpdate) {
    node.state.rain.rain_at_last_update = 100;
    struct Step {
        int counter;
        float booked;
        bool rain_bit;
        float last_hour;
    };
    // Trace from a previous count of 100: 100 books 0 with bit 8 clear; 103 books 3, sets bit 8
    // and gives a last hour of 3; 103 again books 0 and clears bit 8, while slot 0 still holds 3.
    const Step steps[] = {{100, 0, false, 0}, {103, 3, true, 3}, {103, 0, false, 3}};
    // After the first update the ring index reads 1, so the value just booked is at ring position
    // slot - 1.
    int slot = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(slot);
        update_with(node, station_line('*', '4', 10, 40, s.counter));
        EXPECT_EQ(node.state.rain.rain_ring_index, slot);
        EXPECT_EQ(node.state.rain.rain_ring[static_cast<std::size_t>(slot - 1)], s.booked);
        EXPECT_EQ((node.state.change.bits & 8) != 0, s.rain_bit);
        EXPECT_EQ(node.state.rain.rain_last_hour, s.last_hour);
        EXPECT_EQ(node.state.rain.rain_at_last_update, s.counter);
        ++slot;
    }
}

// Twelve slots hold the last hour. The 4 counts booked by update 1 stay in the sum until update 13
// wraps the index back to 1 and overwrites that slot with 0.
TEST_F(UpdateTest, RainLeavesTheLastHourAfterTwelveUpdates) {
    node.state.rain.rain_at_last_update = 10;
    update_with(node, station_line('*', '4', 10, 40, 14));
    EXPECT_EQ(rain_last_hour(node), 4);
    for (int update = 2; update <= 13; ++update) {
        SCOPED_TRACE(update);
        update_with(node, station_line('*', '4', 10, 40, 14));
        EXPECT_EQ(node.state.rain.rain_ring_index, update <= 12 ? update : 1);
        EXPECT_EQ(rain_last_hour(node), update <= 12 ? 4 : 0);
    }
}

// The ring keeps the raw -7, but the last-hour sum is floored at zero: 2 - 7 = -5 shows as 0, and
// 2 - 7 + 6 = 1 shows as 1.
TEST_F(UpdateTest, CounterGoingBackNeverShowsNegativeRain) {
    node.state.rain.rain_at_last_update = 50;
    update_with(node, station_line('*', '4', 10, 40, 52));  // +2
    update_with(node, station_line('*', '4', 10, 40, 45));  // -7
    EXPECT_EQ(node.state.rain.rain_ring[1], -7);
    EXPECT_EQ(rain_last_hour(node), 0);
    update_with(node, station_line('*', '4', 10, 40, 51));  // +6: sum 1
    EXPECT_EQ(rain_last_hour(node), 1);
}

// Today is the counter minus the day start, 118 - 100 = 18. The month and year add that to their
// totals: 250 + 18 = 268 and 1200 + 18 = 1218.
TEST_F(UpdateTest, RainTotalsForTheReports) {
    node.state.rain.rain_day_start = 100;
    node.state.rain.rain_month = 250;
    node.state.rain.rain_year = 1200;
    node.state.rain.rain_at_last_update = 118;
    update_with(node, station_line('*', '4', 10, 40, 118));
    EXPECT_EQ(rain_today(node), 18);
    EXPECT_EQ(rain_month_to_date(node), 268);
    EXPECT_EQ(rain_year_to_date(node), 1218);
}

// --- Change mask ---

TEST_F(UpdateTest, ChangeMaskNamesWhatChangedSinceThePreviousUpdate) {
    node.state.rain.rain_at_last_update = 18;
    // This priming update makes the "nothing" case compare against the same readings, so the mask
    // starts from zero.
    update_with(node, station_line('*', '4', 12, 37, 18));
    struct Case {
        const char* name;
        std::string record;
        float humidity;
        float barometer;
        int bits;
    };
    // Each case changes one more field than the case before it. The bits are direction 64, speed
    // 32, temperature 16, rain 8, barometer 4 and humidity 2. Humidity and barometer come from the
    // sample rather than from the record.
    const Case cases[] = {
        {"nothing", station_line('*', '4', 12, 37, 18), 0, 0, 0},
        {"direction", station_line('*', '5', 12, 37, 18), 0, 0, 64},
        {"speed", station_line('*', '5', 13, 37, 18), 0, 0, 32},
        {"temperature", station_line('*', '5', 13, 36, 18), 0, 0, 16},
        {"rain", station_line('*', '5', 13, 36, 19), 0, 0, 8},
        {"barometer", station_line('*', '5', 13, 36, 19), 0, 29.92f, 4},
        {"humidity", station_line('*', '5', 13, 36, 19), 55, 29.92f, 2},
        {"everything", station_line('*', '6', 14, 35, 21), 60, 30.01f, 64 + 32 + 16 + 8 + 4 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node.state.sample.humidity = c.humidity;
        node.state.sample.barometer = c.barometer;
        update_with(node, c.record);
        EXPECT_EQ(node.state.change.bits, c.bits);
    }
}

TEST_F(UpdateTest, UpdateClearsTheAnsweredQuery) {
    // The flag uses -1 for true; one update must reset it to 0.
    node.state.query_answered = -1;
    update_with(node, station_line('*', '4', 12, 37, 0));
    EXPECT_EQ(node.state.query_answered, 0);
}

// --- Update line and history ---

TEST_F(UpdateTest, HistoryLineHasTheDocumentedLayout) {
    node.state.rain.rain_at_last_update = 15;
    // The previous count of 15 against a counter of 18 books 3 counts, which the line shows as "3/
    // 18".
    update_with(node, "x*40C5D00000012");  // E, 12 mph, 37 F, counter 18
    ASSERT_EQ(node.state.history.count, 1);
    EXPECT_EQ(node.state.history.lines[0],
              "14:35:00     E   12     37     0.00      3/ 18         0");
}

TEST_F(UpdateTest, HistoryLineBarometerAlwaysHasTwoDecimalsRoom) {
    struct Case {
        float barometer;
        const char* text;
    };
    // Whatever the number of whole digits, the text from column 30 must be the barometer with two
    // decimals followed by five blanks.
    const Case cases[] = {{0, " 0.00"}, {30, " 30.00"}, {29.9f, " 29.90"}, {29.92f, " 29.92"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        node.state.sample.barometer = c.barometer;
        update_with(node, "x*40C5D00000012");
        const std::string& line = node.state.history.lines[node.state.history.count - 1];
        EXPECT_EQ(line.substr(30, std::string(c.text).size() + 5), std::string(c.text) + "     ");
    }
}

// Twenty-one updates at 10:00 through 10:20 overflow the twenty lines, so the 10:00 line is
// dropped and the lines run from 10:01 to 10:20.
TEST_F(UpdateTest, HistoryKeepsTheLastTwentyLines) {
    for (int i = 0; i < 21; ++i) {
        fake.clock.set(2026, 6, 15, 10, i, 0);
        update_with(node, "x*40C5D00000012");
    }
    const UpdateHistory& h = node.state.history;
    EXPECT_EQ(h.count, 20);
    EXPECT_EQ(h.lines[0].substr(0, 8), "10:01:00");
    EXPECT_EQ(h.lines[19].substr(0, 8), "10:20:00");
}

TEST_F(UpdateTest, UpdateLineItemsStandAtTheirColumns) {
    node.state.rain.rain_at_last_update = 15;
    update_with(node, "x*40C5D00000012");
    // At 37 F and 12 mph the chill shows as 22 F. Four dots stand for the unset barometer and
    // humidity. With a gauge factor of 100 the 3 and 18 counts read 0.03 and 0.18 in.
    const std::string expected = std::string(10, ' ') + " E " + "  " + " 12.0  " + " " + " 37.0" +
                                 "/ 22 F " + " " + "...." + "     " + "...." + "  " +
                                 "  0.03/ 0.18 in." + "   " + "14:35:00" + "  ";
    EXPECT_EQ(node.screen.row_text(15), expected);
    EXPECT_EQ(node.state.lower_row, 16);
}

TEST_F(UpdateTest, UpdateLineShowsBarometerAndHumidityWhenKnown) {
    // The metric value 10132 appears as 1013.2 once speed_unit is "M". That second update writes
    // row 16 because the first one took row 15.
    node.state.sample.barometer = 29.92f;
    node.state.sample.barometer_metric = 10132;
    node.state.sample.humidity = 55;
    update_with(node, "x*40C7200000000");  // 58 F: no chill
    std::string row = node.screen.row_text(15);
    EXPECT_EQ(row.substr(23, 12), " 58.0       ");
    EXPECT_EQ(row.substr(36, 5), "29.92");
    EXPECT_EQ(row.substr(44, 7), " 55.0% ");

    node.config.speed_unit = "M";
    update_with(node, "x*40C7200000000");
    row = node.screen.row_text(16);
    EXPECT_EQ(row.substr(36, 6), "1013.2");
}

TEST_F(UpdateTest, UpdateLineShowsTheChillOnlyInColdWind) {
    struct Case {
        int temperature;
        int speed;
        const char* field;  // columns 29-35
    };
    // Chill of 49 F in 5 mph: 0.0817 x (3.71 x 2.236 + 5.81 - 1.25) x (49 - 91.4) + 91.4 = 47.
    const Case cases[] = {{49, 4, "       "}, {49, 5, "/ 47 F "}, {50, 10, "       "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.temperature << " F, " << c.speed << " mph");
        // Clearing the area and resetting the lower row makes each case write its line to row 15.
        node.screen.clear_area();
        node.state.lower_row = 0;
        update_with(node, station_line('*', '4', c.speed, c.temperature, 0));
        EXPECT_EQ(node.screen.row_text(15).substr(28, 7), c.field);
    }
}

// Ten lines start at row 15, but only rows 15 to 21 are used, so the area scrolls: the lower row
// stays at 22, row 15 holds 10:03 and row 21 holds 10:09. Row 12 sits above the area and must stay
// untouched.
TEST_F(UpdateTest, UpdateLinesScrollTheLowerAreaOnly) {
    node.screen.write_text(12, 1, "MONITOR", node.screen.attribute());
    for (int i = 0; i < 10; ++i) {
        fake.clock.set(2026, 6, 15, 10, i, 0);
        update_with(node, "x*40C5D00000012");
    }
    EXPECT_EQ(node.state.lower_row, 22);
    EXPECT_EQ(node.screen.row_text(21).substr(70, 8), "10:09:00");
    EXPECT_EQ(node.screen.row_text(15).substr(70, 8), "10:03:00");
    EXPECT_EQ(node.screen.row_text(12).substr(0, 7), "MONITOR");
    EXPECT_EQ(node.screen.row_text(22), std::string(80, ' '));
}

TEST_F(UpdateTest, UpdatesOffStillBooksRainButPrintsNothing) {
    // With updates off, rain is still booked and bit 8 still set, but nothing goes to the history
    // or the screen.
    node.state.updates_off = -1;
    node.state.rain.rain_at_last_update = 15;
    update_with(node, "x*40C5D00000012");
    EXPECT_EQ(node.state.rain.rain_ring[0], 3);
    EXPECT_EQ(node.state.change.bits & 8, 8);
    EXPECT_EQ(node.state.history.count, 0);
    EXPECT_EQ(node.screen.row_text(15), std::string(80, ' '));
}

// --- Dew point ---

TEST(DewPoint, FollowsThePolynomial) {
    // 68 F and 50 %: c = 20, x = 0.5, d = 9.284, 48.71 F.
    EXPECT_NEAR(dew_point(68, 50), 48.71f, 0.01f);
    // Saturated air: the dew point is the temperature.
    EXPECT_NEAR(dew_point(50, 100), 50.0f, 0.001f);
    // The saturated case also holds below freezing.
    EXPECT_NEAR(dew_point(-4, 100), -4.0f, 0.001f);
}

// --- Day resets ---

TEST_F(UpdateTest, EndOfDayResetStartsTheExtremesAgain) {
    // The reset at 23:55 puts the values back to their start sentinels but keeps the high and low
    // times and the peak direction. The next record at 23:56 then sets the high, the low and the
    // peak afresh.
    fake.clock.set(2026, 6, 15, 14, 0, 0);
    decode_station_record(node, station_line('*', '4', 20, 70, 0));
    fake.clock.set(2026, 6, 15, 23, 55, 0);
    end_of_day_reset(node);
    const OwnExtremes& x = node.state.extremes;
    // A high of -56 and a low of 100 make the first reading replace both.
    EXPECT_EQ(x.high_temperature, -56);
    EXPECT_EQ(x.low_temperature, 100);
    EXPECT_EQ(x.peak_wind, 0);
    EXPECT_EQ(x.peak_wind_time, "");
    EXPECT_EQ(x.high_time, "14:00");
    EXPECT_EQ(x.low_time, "14:00");
    EXPECT_EQ(x.peak_wind_direction, " E ");

    fake.clock.set(2026, 6, 15, 23, 56, 0);
    decode_station_record(node, station_line('*', '8', 3, 65, 0));
    EXPECT_EQ(x.high_temperature, 65);
    EXPECT_EQ(x.high_time, "23:56");
    EXPECT_EQ(x.low_temperature, 65);
    EXPECT_EQ(x.low_time, "23:56");
    EXPECT_EQ(x.peak_wind, 3);
    EXPECT_EQ(x.peak_wind_time, "23:56:00");
}

// The reset moves the day start to the current counter of 18. The next update books 0 instead of
// -18 and leaves bit 8 clear. The last hour keeps the 2 in slot 0. A later counter of 21 then
// books 3, giving 3 for today and 5 for the last hour.
TEST_F(UpdateTest, NewDayStartsTheRainFromZero) {
    // Yesterday: 18 counts booked, 2 of them in the last hour.
    node.state.rain.rain_at_last_update = 16;
    update_with(node, station_line('*', '4', 10, 40, 18));
    ASSERT_EQ(rain_last_hour(node), 2);

    fake.clock.set(2026, 6, 16, 0, 0, 1);
    new_day_rain_reset(node);
    run_update(node);
    EXPECT_EQ(node.state.rain.rain_day_start, 18);
    EXPECT_EQ(rain_today(node), 0);
    EXPECT_EQ(node.state.rain.rain_ring[1], 0);  // not -18
    EXPECT_EQ(node.state.change.bits & 8, 0);
    EXPECT_EQ(rain_last_hour(node), 2);

    update_with(node, station_line('*', '4', 10, 40, 21));
    EXPECT_EQ(rain_today(node), 3);
    EXPECT_EQ(node.state.rain.rain_ring[2], 3);
    EXPECT_EQ(rain_last_hour(node), 5);
}

// Unlike end_of_day_reset, this also clears the times and the peak direction, and it sets the
// lowest chill back to 70.
TEST_F(UpdateTest, NewDayResetClearsTheExtremesAndTheLowestChill) {
    decode_station_record(node, station_line('*', '4', 20, 30, 0));
    ASSERT_LT(node.state.lowest_chill, 50);
    new_day_reset(node);
    const OwnExtremes& x = node.state.extremes;
    EXPECT_EQ(x.high_temperature, -56);
    EXPECT_EQ(x.high_time, "");
    EXPECT_EQ(x.low_temperature, 100);
    EXPECT_EQ(x.low_time, "");
    EXPECT_EQ(x.peak_wind, 0);
    EXPECT_EQ(x.peak_wind_time, "");
    EXPECT_EQ(x.peak_wind_direction, "");
    EXPECT_EQ(node.state.lowest_chill, 70);
    EXPECT_EQ(node.state.lowest_chill_time, "");
}

}  // namespace
}  // namespace zephyx
