/*
 * Builds the text weather report for a connected user from the station state: a date and time
 * line, temperature with optional wind chill, the day's highs and lows, wind and peak wind,
 * humidity and dew point, barometer, rain totals and the version. compose_weather_report prepares
 * the screen and the rain counter and then calls weather_report_lines. finish_weather_report
 * restores the screen after the report is sent.
 */
#include "beacon/weather_report.h"

#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "logs/history.h"
#include "station/station_record.h"
#include "station/update.h"

namespace zephyx {

std::vector<std::string> weather_report_lines(Node& node, bool year_to_date_known) {
    StationState& s = node.state;
    const WeatherSample& w = s.sample;
    OwnExtremes& x = s.extremes;
    // Gauge counts divided by this give inches: with factor 10, a count of 3 shows as 0.30.
    const float factor = node.config.rain_gauge_factor;
    // With speed unit "N" the dew point stays in Fahrenheit and the barometer uses inches;
    // otherwise Celsius and the metric reading divided by 10.
    const bool imperial = node.config.speed_unit == "N";
    std::vector<std::string> lines;

    const LocalTime now = node.platform.clock.now();
    lines.push_back(date_text(now) + std::string(12, ' ') + time_text(now).substr(0, 5));

    std::string temperature = format_picture("      TEMP ###.# F", w.temperature);
    // Wind chill is shown only below 50 F with wind above 4 mph; otherwise a single blank ends the
    // line.
    if (w.temperature < 50 && w.wind_speed > 4) {
        temperature += format_picture("   (Chill  ###)", w.wind_chill);
    } else {
        temperature += " ";
    }
    lines.push_back(temperature);
    lines.push_back(format_picture("        HI ###.#  ", x.high_temperature) + "    " +
                    x.high_time.substr(0, 5));
    lines.push_back(format_picture("        LO ###.#  ", x.low_temperature) + "    " +
                    x.low_time.substr(0, 5));
    lines.push_back("WIND   " + w.direction_text + format_picture(" ###.# MPH", w.wind_speed));

    // Changes the stored value: "N" becomes " N ", and an empty direction becomes two blanks.
    if (x.peak_wind_direction.size() < 3) x.peak_wind_direction = " " + x.peak_wind_direction + " ";
    lines.push_back("  HI   " + x.peak_wind_direction.substr(0, 3) +
                    format_picture(" ###.# MPH  ", x.peak_wind) + x.peak_wind_time.substr(0, 5));

    // A humidity of zero leaves out both the humidity and the dew point lines.
    if (w.humidity != 0) {
        lines.push_back(format_picture("    HUMID. ###.# %", w.humidity));
        float dew = dew_point(w.temperature, w.humidity);
        if (!imperial) dew = celsius_of(dew);
        lines.push_back(format_picture("  DEWPOINT ###.# ", dew));
    }
    if (w.barometer > 10) {
        lines.push_back(imperial ? format_picture(" BAROMETER  ##.##", w.barometer)
                                 : format_picture(" BAROMETER  ####.##", w.barometer_metric / 10));
    }

    const float today = rain_today(node);
    lines.push_back(format_picture("RAIN TODAY  ##.##", today / factor));
    if (s.rain.rain_last_hour > 0) {
        lines.push_back(format_picture(" THIS HOUR  ##.## ", s.rain.rain_last_hour / factor));
    }
    if (year_to_date_known) {
        // Month and year totals add today's rain to the stored totals, and are shown only when
        // YTD.DAT existed.
        lines.push_back(format_picture("     MONTH  ##.##", (today + s.rain.rain_month) / factor));
        lines.push_back(format_picture("      YEAR ###.##", (today + s.rain.rain_year) / factor));
    }
    lines.push_back("Zephyx " + s.version_text);
    return lines;
}

std::vector<std::string> compose_weather_report(Node& node) {
    const bool year_to_date_known = file_exists(node, "YTD.DAT") != 0;
    if (year_to_date_known) read_year_to_date(node);

    node.screen.set_print_area(1, 11);

    // The rain of today counts from the record as it stands now.
    if (!node.state.station_input.current_record.empty()) {
        node.state.sample.rain_counter =
            record_rain_counter(node.state.station_input.current_record);
    }
    return weather_report_lines(node, year_to_date_known);
}

void finish_weather_report(Node& node) {
    Screen& screen = node.screen;
    // The cursor is saved before drawing the status line and put back after the print area is
    // widened.
    const int row = screen.cursor_row();
    const int column = screen.cursor_column();
    draw_accesses(node);
    screen.set_print_area(1, 14);
    screen.locate(row, column);
    node.state.tnc.current_line.clear();
}

}  // namespace zephyx
