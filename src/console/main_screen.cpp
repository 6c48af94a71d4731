/*
 * Draws the main screen's fixed parts: bars on rows 13 and 14, the headings, the status line on
 * row 24 and the version line on row 25. It also writes the live weather values on rows 14 and 23.
 * Text goes out through Screen::write_text in the current colour attribute. Screen::set_print_area
 * moves the cursor to the area's top, so callers keep the cursor in node.saved_row and
 * node.saved_column, and restore_print_area puts it back. open_full_view and close_full_view save
 * and restore the whole screen around pages that use all 25 rows.
 */
#include "console/main_screen.h"

#include <string>

#include "console/screen_utils.h"
#include "core/formats.h"
#include "core/node.h"

namespace zephyx {

namespace {

// Screen rows of the main screen's fixed parts.
constexpr int kHeaderRow = 13;
constexpr int kLiveRow = 14;
constexpr int kExtremesRow = 23;
constexpr int kStatusRow = 24;
constexpr int kVersionRow = 25;

constexpr std::uint8_t kBarCharacter = 219;
constexpr char kDegreeSign = '\xF8';  // code page 437

// True when the configured speed unit is "N"; this picks the MPH and Fahrenheit texts, otherwise
// KPH and Celsius.
bool miles_per_hour(const Node& node) {
    return node.config.speed_unit == "N";
}

// The first five characters of a time text ("hh:mm"); shorter texts as they are.
std::string hours_minutes(const std::string& time) {
    return time.substr(0, 5);
}

// A temperature of row 23 with its time: degrees Fahrenheit, or converted to
// Celsius with the single-precision factors of 5/9 and 160/9.
std::string extreme_temperature(const Node& node, float fahrenheit, const std::string& time) {
    std::string picture = std::string("### ") + kDegreeSign;
    if (miles_per_hour(node))
        return format_picture(picture + "F @ ", fahrenheit) + hours_minutes(time);
    return format_picture(picture + "C @ ", celsius_of(fahrenheit)) + hours_minutes(time);
}

// Writes a text at the cursor position given, in the current print colours,
// without moving the cursor or scrolling.
void put_text(Screen& screen, int row, int column, const std::string& text) {
    screen.write_text(row, column, text, screen.attribute());
}

}  // namespace

void draw_main_frame(Node& node) {
    Screen& screen = node.screen;
    const Screen::Batch batch = screen.batch();  // the frame reaches the terminal whole
    const StationState& s = node.state;
    screen.set_print_area(1, 25);
    screen.set_colour(7, 1);
    // Colour 7 on 1 gives attribute 0x17. Row 14 gets only the bar here; its values come from
    // draw_live_values.
    screen.fill(kHeaderRow, 1, Screen::columns, kBarCharacter, screen.attribute());
    screen.fill(kLiveRow, 1, Screen::columns, kBarCharacter, screen.attribute());

    screen.set_colour(0, 7);
    std::string headings = miles_per_hour(node)
                               ? "  WIND (MPH)   TEMP/CHILL   BAROM   HUMID        RAIN"
                               : "  WIND (KPH)   TEMP/CHILL   BAROM   HUMID        RAIN";
    // The first eight columns show MSG while message_waiting is 1; otherwise blanks erase an
    // earlier MSG.
    put_text(screen, kHeaderRow, 1, (s.message_waiting == 1 ? " MSG    " : "        ") + headings);
    // Row 23 is only blanked here; draw_live_values writes its extremes.
    screen.fill(kExtremesRow, 1, Screen::columns, ' ', screen.attribute());

    screen.set_colour(7, 1);
    // Monitor mode replaces the beacon text. Otherwise any nonzero beacon_on, such as the -1 from
    // beacon_dialog, shows the interval in minutes, five per stored unit.
    if (s.monitor_mode == 1) {
        put_text(screen, kStatusRow, 1, "MONITOR MODE");
    } else {
        // The blanks after "OFF" erase an earlier minutes text.
        std::string beacon =
            s.beacon_on ? format_picture("### min.", 5 * s.beacon_interval) : "OFF        ";
        put_text(screen, kStatusRow, 1, "  BEACON " + beacon);
    }
    // Column 34 holds an asterisk while the beacon log is on.
    put_text(screen, kStatusRow, 34, s.beacon_log_on ? "*" : " ");
    put_text(screen, kStatusRow, 36, std::string("UPDATE ") + (s.updates_off ? "OFF" : " ON"));
    put_text(screen, kStatusRow, 68, std::string("WxNODE ") + (s.wxnode_off ? "OFF" : " ON"));

    const std::string& version = s.version_text;
    // Only the last four characters of the version text are shown, so "1.2.34" appears as "2.34";
    // shorter texts appear whole.
    std::string version_tail = version.size() > 4 ? version.substr(version.size() - 4) : version;
    put_text(screen, kVersionRow, 1, "Zephyx II ver " + version_tail);
    put_text(screen, kVersionRow, 62, "Press ALT+q to quit");
    draw_accesses(node);

    // Leaves print area 15-22 with the cursor at row 15, column 1; callers that need the old
    // cursor put it back themselves.
    screen.set_print_area(15, 22);
}

void draw_live_values(Node& node) {
    Screen& screen = node.screen;
    const Screen::Batch batch = screen.batch();  // rows 14 and 23 reach the terminal together
    const StationState& s = node.state;
    const WeatherSample& sample = s.sample;
    const OwnExtremes& extremes = s.extremes;
    // The cursor is saved because each set_print_area below moves it to the area's top.
    int row = screen.cursor_row();
    int column = screen.cursor_column();

    screen.set_print_area(22, 25);
    screen.set_colour(0, 7);
    put_text(screen, kExtremesRow, 2,
             extreme_temperature(node, extremes.high_temperature, extremes.high_time));
    put_text(screen, kExtremesRow, 20,
             extreme_temperature(node, extremes.low_temperature, extremes.low_time));
    // The lowest chill is shown only below 50; otherwise 15 blanks erase an earlier one.
    if (s.lowest_chill < 50)
        put_text(screen, kExtremesRow, 40,
                 extreme_temperature(node, s.lowest_chill, s.lowest_chill_time));
    else
        put_text(screen, kExtremesRow, 40, std::string(15, ' '));
    // The peak is shown as kept, in the unit of the live wind on row 14: a
    // tenth of it would show a day's peak below the wind blowing now.
    std::string peak =
        format_picture(miles_per_hour(node) ? "### MPH" : "### KPH", extremes.peak_wind);
    put_text(screen, kExtremesRow, 61,
             extremes.peak_wind_direction + peak + " @ " + hours_minutes(extremes.peak_wind_time));

    screen.set_print_area(12, 15);
    // Wind direction text, then the speed to one decimal.
    put_text(screen, kLiveRow, 11,
             sample.direction_text + "  " + format_picture("###.#", sample.wind_speed));

    std::string temperature;
    // The Celsius path converts the temperature's int16 form.
    if (s.show_fahrenheit)
        temperature = format_picture("###.#", sample.temperature);
    else
        temperature = format_picture(" ##c", fahrenheit_to_celsius(to_int16(sample.temperature)));
    // Wind chill is added only below 51 degrees with wind above 4; otherwise five blanks erase an
    // earlier "/### " or "/###c".
    if (sample.temperature < 51 && sample.wind_speed > 4)
        temperature += s.show_fahrenheit
                           ? format_picture("/### ", sample.wind_chill)
                           : format_picture("/###c", fahrenheit_to_celsius(sample.wind_chill));
    else
        temperature += "     ";
    put_text(screen, kLiveRow, 24, temperature);

    put_text(screen, kLiveRow, 37, format_picture("##.##", sample.barometer));
    // A humidity of 0 (not available) leaves the field as it was.
    if (sample.humidity > 0)
        put_text(screen, kLiveRow, 45, format_picture("###.#%", sample.humidity));
    // Rain since the day began is the counter minus its day-start value, divided by the gauge
    // factor: counter 150, start 100 and factor 100 give 0.50.
    float rain_today = sample.rain_counter - s.rain.rain_day_start;
    put_text(screen, kLiveRow, 57,
             format_picture("##.##", rain_today / node.config.rain_gauge_factor));

    // Back to colour 7 on 1 and print area 1-24, then the saved cursor, so printing resumes where
    // it was.
    screen.set_colour(7, 1);
    screen.set_print_area(1, 24);
    screen.locate(row, column);
}

void show_update_history(Node& node) {
    Screen& screen = node.screen;
    {
        const Screen::Batch batch = screen.batch();  // released before the wait
        // Every row is blanked cell by cell, because clear_area would blank only the current print
        // area.
        for (int row = 1; row <= Screen::rows; ++row)
            screen.fill(row, 1, Screen::columns, ' ', screen.attribute());
        screen.locate(1, 1);
        screen.print_line("DT/TIME     WIND        TEMP   BAROM      RAIN      HUMIDITY");
        for (const std::string& line : node.state.history.lines) screen.print_line(line);
    }
    wait_any_key(node);
}

void open_full_view(Node& node) {
    // The cursor is saved before set_print_area moves it; the screen image is then saved for
    // close_full_view to restore.
    node.saved_row = node.screen.cursor_row();
    node.saved_column = node.screen.cursor_column();
    node.screen.set_print_area(1, 25);
    save_screen(node);
}

void close_full_view(Node& node) {
    restore_screen(node);
    node.state.pending_key.clear();
    // The frame is redrawn after the restore and leaves print area 15-22; the saved cursor is not
    // put back here.
    draw_main_frame(node);
}

void draw_accesses(Node& node) {
    const StationState& s = node.state;
    // Written in the current colour attribute, so callers set colours first; draw_main_frame calls
    // it with 7 on 1.
    put_text(node.screen, kVersionRow, 25,
             "Accesses:" + format_print(s.accesses) + " Last at " + s.last_access_time);
}

void redraw_status_lines(Node& node, bool with_live_values) {
    node.saved_row = node.screen.cursor_row();
    node.saved_column = node.screen.cursor_column();
    // draw_main_frame moves the cursor, which is why it was saved just above.
    draw_main_frame(node);
    if (with_live_values) draw_live_values(node);
    restore_print_area(node);
}

void restore_print_area(Node& node) {
    // A saved row above the live row (14) belonged to the upper area 1-13, and any other to the
    // lower area 15-22. Row 10 gives 1-13; row 23 gives 15-22.
    if (node.saved_row < kLiveRow)
        node.screen.set_print_area(1, 13);
    else
        node.screen.set_print_area(15, 22);
    // Located after the area is set, because set_print_area moves the cursor to the area's top.
    node.screen.locate(node.saved_row, node.saved_column);
}

}  // namespace zephyx
