/*
 * Carries out the periodic update over the shared station state. It decodes the current record
 * again, compares the sample with the values the last update saw to build a change mask, and books
 * rain into a twelve-slot ring whose sum is the last hour's rain. Unless updates are switched off,
 * it then prints a line in the scrolling lower screen area and appends a line to the history. The
 * day's rain is the counter less its value at day start, and the month and year totals add that to
 * stored totals. The reset functions restore the starting values the extremes are compared
 * against.
 */
#include "station/update.h"

#include <algorithm>
#include <cmath>

#include "console/main_screen.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "station/station_link.h"
#include "station/station_record.h"

namespace zephyx {

namespace {

// Change-mask bits.
constexpr std::uint8_t kDirectionChanged = 64;
// Each flag is its own bit, so a mask can hold any mix of changes.
constexpr std::uint8_t kSpeedChanged = 32;
constexpr std::uint8_t kTemperatureChanged = 16;
constexpr std::uint8_t kRainChanged = 8;
constexpr std::uint8_t kBarometerChanged = 4;
constexpr std::uint8_t kHumidityChanged = 2;

// The lower print area, where the update lines scroll.
constexpr int kLowerTop = 15;
// Rows 15 to 22 inclusive; the print area is narrowed to them before each line.
constexpr int kLowerBottom = 22;

// What the day's extremes start from; a first reading replaces both.
constexpr float kHighStart = -56;
// Any reading below 100 F replaces the low start.
constexpr float kLowStart = 100;
// A chill is only worked out below 51 F, so in most cases a computed chill falls below this start.
constexpr float kLowestChillStart = 70;

// Pads `text` with blanks to `width` characters (longer texts stay whole).
std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Continues the screen line at `column` (on the next line when already past it).
void print_at(Screen& screen, int column, const std::string& text) {
    screen.tab_to(column);
    screen.print(text);
}

// Rain is not compared here; book_rain supplies its bit. Only the barometer's previous value is
// stored here; the other previous values are stored by run_update after the mask is built.
std::uint8_t change_bits(StationState& s) {
    const WeatherSample& w = s.sample;
    ChangeMask& c = s.change;
    std::uint8_t bits = 0;
    if (w.direction_text != c.previous_direction_text) bits |= kDirectionChanged;
    if (w.wind_speed != c.previous_wind_speed) bits |= kSpeedChanged;
    if (w.temperature != c.previous_temperature) bits |= kTemperatureChanged;
    if (w.humidity != c.previous_humidity) bits |= kHumidityChanged;
    if (w.barometer != c.previous_barometer) {
        bits |= kBarometerChanged;
        c.previous_barometer = w.barometer;
    }
    return bits;
}

// Books the rain since the previous update into the next ring slot.
bool book_rain(Node& node) {
    RainTally& r = node.state.rain;
    // Cycles 1..12: from 0 or 12 it goes to 1, and from 5 to 6, so the slot used is index - 1,
    // from 0 to 11.
    r.rain_ring_index = static_cast<std::int16_t>(r.rain_ring_index % 12 + 1);
    float& slot = r.rain_ring[static_cast<std::size_t>(r.rain_ring_index - 1)];
    const float today = rain_today(node);
    const bool changed = today != r.rain_at_last_update;
    // Example: 40 counts booked before and 43 now puts 3 in the slot; with no change the slot gets
    // 0, overwriting what was booked 12 updates ago.
    slot = changed ? today - r.rain_at_last_update : 0;
    r.rain_at_last_update = today;
    float sum = 0;
    for (float counts : r.rain_ring) sum += counts;
    // A slot can hold a negative difference when today's rain goes down, but the hour's total is
    // not shown below 0.
    r.rain_last_hour = std::max(sum, 0.0f);
    return changed;
}

void print_update_line(Node& node, const std::string& now) {
    const StationState& s = node.state;
    const WeatherSample& w = s.sample;
    const auto gauge = static_cast<float>(node.config.rain_gauge_factor);
    Screen& screen = node.screen;

    screen.set_print_area(kLowerTop, kLowerBottom);
    screen.set_colour(7, 1);
    // lower_row is where the previous line left the cursor; 0 or less starts at the top of the
    // area.
    screen.locate(std::max<int>(s.lower_row, kLowerTop), 1);
    print_at(screen, 11, w.direction_text);
    print_at(screen, 16, format_picture("###.#  ", s.extremes.gust));
    print_at(screen, 24, format_picture("###.#", w.temperature));
    // The chill follows the temperature directly, with no tab, and only in the cold with more than
    // 4 mph of wind.
    if (w.temperature < 50 && w.wind_speed > 4)
        screen.print(format_picture("/### F ", wind_chill_of(w.wind_speed, w.temperature)));
    // A barometer of 10 or less is shown as dots.
    if (w.barometer > 10) {
        print_at(screen, 37,
                 node.config.speed_unit == "N" ? format_picture("##.##", w.barometer)
                                               : format_picture("####.#", w.barometer_metric / 10));
    } else {
        print_at(screen, 37, "....");
    }
    if (w.humidity != 0)
        print_at(screen, 45, format_picture("###.#% ", w.humidity));
    else
        print_at(screen, 46, "....");
    // Dividing by the gauge factor turns gauge counts into inches.
    print_at(screen, 52,
             format_picture("  #.##/", s.rain.rain_last_hour / gauge) +
                 format_picture("##.## in.", rain_today(node) / gauge));
    print_at(screen, 71, now);
    screen.new_line();
    // Capped at the bottom row, so the next line starts there and the area scrolls.
    node.state.lower_row = static_cast<std::int16_t>(std::min(screen.cursor_row(), kLowerBottom));
}

// The barometer as the history screen shows it, always with two decimals' room.
std::string barometer_text(float barometer) {
    std::string text = format_plain(barometer);
    // Texts shorter than 4 get ".00", length 4 gets ".0" and length 5 gets "0", so "30" becomes
    // "30.00"; longer texts are kept as they are.
    if (text.size() < 4)
        text += ".00";
    else if (text.size() == 4)
        text += ".0";
    else if (text.size() == 5)
        text += "0";
    return text;
}

void add_history_line(Node& node, const std::string& now) {
    const WeatherSample& w = node.state.sample;
    std::string line = now + "    ";
    line += w.direction_text + " ";
    line += padded(format_plain(w.wind_speed), 7);
    line += padded(format_plain(w.temperature), 7);
    line += barometer_text(w.barometer);
    line += "     ";
    line += padded(
        format_plain(node.state.rain.rain_last_hour) + "/" + format_plain(rain_today(node)), 14);
    line += format_plain(w.humidity);

    UpdateHistory& h = node.state.history;
    // Once full, the ring is rotated left by one, dropping the oldest line, and the newest line
    // goes last, so lines stay oldest first.
    if (h.count >= static_cast<std::int16_t>(h.lines.size())) {
        std::rotate(h.lines.begin(), h.lines.begin() + 1, h.lines.end());
        h.lines.back() = std::move(line);
    } else {
        h.lines[static_cast<std::size_t>(h.count)] = std::move(line);
        ++h.count;
    }
}

}  // namespace

void run_update(Node& node) {
    StationState& s = node.state;
    // Without a first record there is no reading to take stock of yet.
    if (!s.station_input.current_record.empty())
        decode_station_record(node, s.station_input.current_record);
    std::uint8_t bits = change_bits(s);
    s.query_answered = 0;
    if (book_rain(node)) bits |= kRainChanged;
    // Stored only after the mask is built, so the next update compares against this one.
    s.change.previous_direction_text = s.sample.direction_text;
    s.change.previous_wind_speed = s.sample.wind_speed;
    s.change.previous_temperature = s.sample.temperature;
    s.change.previous_humidity = s.sample.humidity;
    s.change.bits = bits;
    if (s.updates_off == 0) {
        const std::string now = time_text(node.platform.clock.now());
        print_update_line(node, now);
        add_history_line(node, now);
    }
    draw_live_values(node);
}

void end_of_day_reset(Node& node) {
    OwnExtremes& x = node.state.extremes;
    x.high_temperature = kHighStart;
    x.low_temperature = kLowStart;
    x.peak_wind = 0;
    // The high and low times, the peak direction and the lowest chill are left as they are;
    // new_day_reset clears them.
    x.peak_wind_time.clear();
}

void new_day_rain_reset(Node& node) {
    RainTally& r = node.state.rain;
    // The day's rain reads 0 at once, as rain_today is the counter less this start.
    r.rain_day_start = node.state.sample.rain_counter;
    // The new day has booked nothing yet; keeping the old day's total here
    // would book its negative into the first slot of the new day.
    r.rain_at_last_update = 0;
}

void new_day_reset(Node& node) {
    OwnExtremes& x = node.state.extremes;
    x.high_temperature = kHighStart;
    x.high_time.clear();
    x.peak_wind = 0;
    x.peak_wind_time.clear();
    x.peak_wind_direction.clear();
    x.low_temperature = kLowStart;
    x.low_time.clear();
    node.state.lowest_chill = kLowestChillStart;
    node.state.lowest_chill_time.clear();
}

float dew_point(float temperature, float humidity) {
    // x is the humidity deficit as a fraction: at 100% it is 0, so d equals c and the result is c
    // converted back as c * 1.8 + 32.
    const float c = celsius_of(temperature);
    const float x = 1 - 0.01f * humidity;
    const auto cube = static_cast<float>(std::pow((0.007f * c + 2.5f) * x, 3));
    const auto x14 = static_cast<float>(std::pow(x, 14));
    const float d = c - x * (0.114f * c + 14.55f) - cube - (0.117f * c + 15.9f) * x14;
    return d * 1.8f + 32;
}

float rain_today(const Node& node) {
    // Example: counter 1250 with a day start of 1200 gives 50 counts.
    return node.state.sample.rain_counter - node.state.rain.rain_day_start;
}

float rain_last_hour(const Node& node) {
    return node.state.rain.rain_last_hour;
}

float rain_month_to_date(const Node& node) {
    // rain_month holds the earlier days; today's rain is added live.
    return rain_today(node) + node.state.rain.rain_month;
}

float rain_year_to_date(const Node& node) {
    return rain_today(node) + node.state.rain.rain_year;
}

}  // namespace zephyx
