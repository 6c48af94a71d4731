/*
 * Tests how the main screen is drawn: the fixed frame with its status row, the live readings with
 * their extremes, and the full views that take over the screen and hand it back. MainScreen owns a
 * fake platform and a node built on it, and starts the screen cleared as start-up leaves it. Its
 * rows are compared against golden files of glyphs and colours. LiveValues sets readings and draws
 * the frame first, then draws the live values over it.
 */
#include "console/main_screen.h"

#include <gtest/gtest.h>

#include "console/screen_text.h"
#include "core/node.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {
namespace {

using testing::read_golden;
using testing::row_colours;
using testing::row_glyphs;

// A node whose screen is as start-up leaves it before the first frame: the
// whole screen cleared in 7 on 1.
struct MainScreen : ::testing::Test {
    // The body runs after both members are built. fake is declared before node because node is
    // constructed from fake.platform, so that order must stay.
    MainScreen() {
        node.full_screen = true;
        node.screen.set_print_area(1, 25);
        node.screen.set_colour(7, 1);
        node.screen.clear_area();
    }
    // Glyphs and colours are compared separately so a failure shows which one differs. An empty or
    // missing file fails the assert instead of passing with no rows.
    void expect_golden(const std::string& name) {
        auto golden = read_golden(std::string(ZEPHYX_FIXTURES) + "/console/" + name);
        ASSERT_FALSE(golden.empty()) << name;
        for (const auto& [row, expected] : golden) {
            SCOPED_TRACE(name + " row " + std::to_string(row));
            EXPECT_EQ(row_glyphs(node.screen, row), expected.glyphs);
            EXPECT_EQ(row_colours(node.screen, row), expected.colours);
        }
    }
    FakePlatform fake;
    Node node{fake.platform};
};

// --- The frame ---

TEST_F(MainScreen, FrameInMilesPerHourWithBeaconOn) {
    StationState& s = node.state;
    s.message_waiting = 1;
    // -1 switches the beacon on; 3 units are shown as 15 minutes.
    s.beacon_on = -1;
    s.beacon_interval = 3;
    s.beacon_log_on = -1;
    s.wxnode_off = -1;
    s.accesses = 3;
    s.last_access_time = "14:02:11";
    draw_main_frame(node);
    expect_golden("main_frame_mph.txt");
}

TEST_F(MainScreen, FrameInMonitorModeWithKilometres) {
    node.config.speed_unit = "K";
    node.state.monitor_mode = 1;
    node.state.beacon_on = -1;  // monitor mode shows no beacon text at all
    node.state.beacon_interval = 3;
    node.state.updates_off = -1;
    draw_main_frame(node);
    expect_golden("main_frame_kph_monitor.txt");
}

TEST_F(MainScreen, BeaconOffErasesTheMinutesText) {
    node.state.beacon_on = -1;
    node.state.beacon_interval = 3;
    draw_main_frame(node);
    EXPECT_EQ(node.screen.row_text(24).substr(0, 20), "  BEACON  15 min.   ");
    // The OFF text is padded with blanks, so the old minutes text is overwritten and not left
    // behind.
    node.state.beacon_on = 0;
    draw_main_frame(node);
    EXPECT_EQ(node.screen.row_text(24).substr(0, 20), "  BEACON OFF        ");
}

TEST_F(MainScreen, FrameLeavesTheLowerAreaForPrintingInNormalColours) {
    draw_main_frame(node);
    EXPECT_EQ(node.screen.area_top(), 15);
    EXPECT_EQ(node.screen.area_bottom(), 22);
    // The frame leaves rows 15 to 22 for printing, with attribute 0x17.
    EXPECT_EQ(node.screen.attribute(), 0x17);
}

// --- The live values ---

struct LiveValues : MainScreen {
    LiveValues() {
        node.config.rain_gauge_factor = 100;
        WeatherSample& w = node.state.sample;
        w.direction_text = "NNW";
        w.wind_speed = 12;
        w.temperature = 45.3f;
        w.wind_chill = 38;
        w.barometer = 30.12f;
        w.humidity = 65;
        w.rain_counter = 1234;
        // Rain since the day's start is 1234 - 1200 = 34 counts at factor 100.
        node.state.rain.rain_day_start = 1200;
        OwnExtremes& e = node.state.extremes;
        e.high_temperature = 58.6f;
        e.high_time = "14:02:33";
        e.low_temperature = 31.2f;
        e.low_time = "06:15:00";
        e.peak_wind = 27;
        e.peak_wind_direction = "NNW";
        e.peak_wind_time = "13:45:12";
        node.state.lowest_chill = 25;
        node.state.lowest_chill_time = "07:00:10";
        draw_main_frame(node);
    }
};

TEST_F(LiveValues, FahrenheitAndMilesPerHour) {
    draw_live_values(node);
    expect_golden("live_values_fahrenheit.txt");
}

TEST_F(LiveValues, CelsiusAndKilometresPerHour) {
    node.config.speed_unit = "K";
    node.config.rain_gauge_factor = 10;
    node.state.show_fahrenheit = 0;
    WeatherSample& w = node.state.sample;
    w.direction_text = " NW";
    w.wind_speed = 3;
    w.temperature = 72.4f;
    w.barometer = 29.92f;
    w.humidity = 0;
    w.rain_counter = 50;
    node.state.rain.rain_day_start = 0;
    OwnExtremes& e = node.state.extremes;
    e.high_temperature = 86;
    e.high_time = "15:10:00";
    e.low_temperature = 50;
    e.low_time = "05:59:00";
    e.peak_wind = 27;  // shown as kept, like the live wind
    e.peak_wind_direction = "WSW";
    e.peak_wind_time = "12:00:00";
    node.state.lowest_chill = 70;
    draw_live_values(node);
    expect_golden("live_values_celsius.txt");
}

TEST_F(LiveValues, TemperatureAndChillFields) {
    struct Case {
        const char* name;
        float temperature;
        float wind;
        std::int16_t chill;
        std::int16_t show_fahrenheit;
        const char* expected;  // row 14 from column 24
    };
    // The chill is shown only below 51 degrees with wind above 4, so 52 degrees, or a wind of 4,
    // shows none. For Celsius, the Fahrenheit value is first rounded half to even, so 72.4 and
    // 72.5 both become 72, and (72 - 32) x 5 / 9 = 22.2 is shown as 22. In the same way 30 gives
    // -1.1, shown as -1, and a chill of 20 gives -6.7, shown as -7.
    const Case cases[] = {
        {"chill shown below 51 with wind above 4", 45.3f, 12, 38, -1, " 45.3/ 38 "},
        {"no chill at 52 degrees", 52, 12, 38, -1, " 52.0     "},
        {"no chill with a wind of 4", 50.9f, 4, 38, -1, " 50.9     "},
        {"Celsius, 72.4 is 22", 72.4f, 0, 0, 0, " 22c     "},
        {"Celsius, 72.5 rounds to 72 first", 72.5f, 0, 0, 0, " 22c     "},
        {"Celsius with a chill", 30, 10, 20, 0, " -1c/ -7c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node.state.sample.temperature = c.temperature;
        node.state.sample.wind_speed = c.wind;
        node.state.sample.wind_chill = c.chill;
        node.state.show_fahrenheit = c.show_fahrenheit;
        draw_live_values(node);
        std::string expected = c.expected;
        // row_text is indexed from 0, so substr(23) starts at column 24.
        EXPECT_EQ(node.screen.row_text(14).substr(23, expected.size()), expected);
    }
}

TEST_F(LiveValues, ShortTimesAreShownAsTheyAre) {
    node.state.extremes.high_time = "";
    node.state.extremes.peak_wind_time = "1:2";
    draw_live_values(node);
    // 58.6 is shown rounded to 59, and the empty high time leaves blanks after the @.
    EXPECT_EQ(node.screen.row_text(23).substr(1, 10),
              " 59 \xF8"
              "F @  ");
    EXPECT_EQ(node.screen.row_text(23).substr(60, 16), "NNW 27 MPH @ 1:2");
}

TEST_F(LiveValues, CursorStaysAndPrintingResumesOnRowsOneToTwentyFour) {
    // The cursor starts at row 17, column 9, inside the lower area. Drawing must leave it there
    // even though the print area ends at rows 1 to 24.
    node.screen.set_print_area(15, 22);
    node.screen.locate(17, 9);
    draw_live_values(node);
    EXPECT_EQ(node.screen.cursor_row(), 17);
    EXPECT_EQ(node.screen.cursor_column(), 9);
    EXPECT_EQ(node.screen.area_top(), 1);
    EXPECT_EQ(node.screen.area_bottom(), 24);
    EXPECT_EQ(node.screen.attribute(), 0x17);
}

// --- Full views ---

TEST_F(MainScreen, FullViewSavesAndGivesBackTheScreen) {
    draw_main_frame(node);
    node.screen.locate(18, 7);
    node.screen.write_text(16, 1, "before the view", 0x17);
    CellBuffer before;
    // The cells before the view, kept to compare with those after close_full_view.
    node.screen.save(before);

    open_full_view(node);
    EXPECT_EQ(node.screen.area_top(), 1);
    EXPECT_EQ(node.screen.area_bottom(), 25);
    node.screen.clear_area();
    node.screen.print_line("the view");
    node.state.pending_key = "x";
    // Closing puts the saved cells back and drops the key left pending by the view.
    close_full_view(node);

    CellBuffer after;
    node.screen.save(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(node.state.pending_key, "");
    // The cursor position returns only with restore_print_area, not with the close.
    restore_print_area(node);
    EXPECT_EQ(node.screen.cursor_row(), 18);
    EXPECT_EQ(node.screen.cursor_column(), 7);
}

TEST_F(MainScreen, RestorePrintAreaFollowsTheSavedRow) {
    struct Case {
        int row;
        int top;
        int bottom;
    };
    // A saved row of 13 or less gives an area of rows 1 to 13, and a row of 14 or more gives rows
    // 15 to 22. The cursor returns to the saved row even when that row lies outside the area, as
    // with 14.
    for (Case c : {Case{1, 1, 13}, Case{13, 1, 13}, Case{14, 15, 22}, Case{20, 15, 22}}) {
        SCOPED_TRACE(c.row);
        node.screen.locate(c.row, 5);
        open_full_view(node);
        restore_print_area(node);
        EXPECT_EQ(node.screen.area_top(), c.top);
        EXPECT_EQ(node.screen.area_bottom(), c.bottom);
        EXPECT_EQ(node.screen.cursor_row(), c.row);
        EXPECT_EQ(node.screen.cursor_column(), 5);
    }
}

TEST_F(MainScreen, UpdateHistoryShowsTheHeadingAndTwentyLines) {
    for (int i = 0; i < 20; ++i)
        node.state.history.lines[static_cast<std::size_t>(i)] = "line " + std::to_string(i + 1);
    // An empty history line still takes its row and leaves it blank (row 6 here); the lines below
    // it do not move up.
    node.state.history.lines[4] = "";
    // Text on row 22 before the view shows that the view clears that row too.
    node.screen.write_text(22, 1, "left from before", 0x17);
    fake.keyboard.press("k");
    open_full_view(node);
    show_update_history(node);
    EXPECT_EQ(node.screen.row_text(1),
              std::string("DT/TIME     WIND        TEMP   BAROM      RAIN      HUMIDITY") +
                  std::string(20, ' '));
    EXPECT_EQ(node.screen.row_text(2).substr(0, 7), "line 1 ");
    EXPECT_EQ(node.screen.row_text(6), std::string(80, ' '));
    EXPECT_EQ(node.screen.row_text(21).substr(0, 8), "line 20 ");
    EXPECT_EQ(node.screen.row_text(22), std::string(80, ' '));
    EXPECT_TRUE(fake.keyboard.keys.empty());  // the key ended the view
}

}  // namespace
}  // namespace zephyx
