#include "packet/heard_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"
#include "core/text_search.h"
#include "packet/heard_beacon.h"

namespace zephyx {

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr std::size_t kLongestCallsign = 9;
constexpr int kPageRows = 22;
constexpr int kPageEntries = 2 * kPageRows;
constexpr char kEscape = 27;
const std::string kBeaconFile = "TBEACON.ZPX";
const std::string kTrafficFile = "traf.zpx";
const std::string kWeatherFile = "RBEACON.ZPX";

// Passes over neighbouring entries, exchanging each pair that `before` says is
// out of order, until a pass exchanges none; entries with equal keys keep their order.
template <typename Before>
void exchange_sort(HeardStationTable& table, Before before) {
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::int16_t i = 0; i + 1 < table.count; ++i) {
            auto& first = table.entries[static_cast<std::size_t>(i)];
            auto& second = table.entries[static_cast<std::size_t>(i + 1)];
            if (before(second, first)) {
                std::swap(first, second);
                exchanged = true;
            }
        }
    }
}

// The name a station is counted under: at most 9 characters, a capital letter first.
bool countable(std::string_view name) {
    return !name.empty() && name.size() <= kLongestCallsign && name[0] >= 'A' && name[0] <= 'Z';
}

// Whether a ":*" stands at or after the line's first ":" (at `colon`): that one
// is looked at in place, and most lines hold no other.
bool holds_colon_star(std::string_view line, std::size_t colon) {
    for (std::size_t at = colon; at != npos; at = line.find(':', at + 1))
        if (at + 1 < line.size() && line[at + 1] == '*') return true;
    return false;
}

// What one line says about how its stations were heard.
struct HeardPath {
    bool relayed = false;  // a digipeater in the path marked "*"
    bool gps = false;      // a "$GPGGA," position
};

// The first two characters of a text as one word.
std::uint16_t two_characters(const char* text) {
    std::uint16_t word;
    std::memcpy(&word, text, sizeof word);
    return word;
}

// The entry counted under the name, or `used` when there is none.
HeardStation* find_name(HeardStation* first, HeardStation* used, std::string_view name) {
    // Every packet heard looks its stations up: the length and the first two
    // characters, compared as one word, sort out most entries.
    const std::size_t size = name.size();
    const char* const wanted = name.data();
    if (size < 2) {
        for (; first != used; ++first)
            if (first->callsign == name) return first;
        return used;
    }
    const std::uint16_t head = two_characters(wanted);
    for (; first != used; ++first) {
        if (first->callsign.size() != size) continue;
        const char* const have = first->callsign.data();
        if (two_characters(have) != head) continue;
        std::size_t i = 2;
        while (i < size && have[i] == wanted[i]) ++i;
        if (i == size) return first;
    }
    return used;
}

// One packet more for the name; a new name takes a free entry, or the place of
// the station heard least recently when the table is full.
void count_name(Node& node, std::string_view name, bool source, const HeardPath& path,
                const std::string& now) {
    HeardStationTable& table = node.state.heard;
    HeardStation* const used = table.entries.data() + table.count;
    HeardStation* const found = find_name(table.entries.data(), used, name);
    if (found != used) {
        count_up(found->packets);
        found->last_heard = now;
        if (!path.relayed) found->path_flag = 1;
        if (path.gps && source) found->path_flag = 2;  // also when relayed
        return;
    }
    if (table.count == HeardStationTable::size) {
        evict_oldest(node);
        table.count = HeardStationTable::size - 1;
    }
    const std::int16_t flag = path.relayed ? 0 : path.gps ? 2 : 1;
    table.entries[static_cast<std::size_t>(table.count++)] =
        HeardStation{std::string(name), 1, 0, now, now, flag};
}

// The digipeater that relayed the line: the first element of the path that ends
// with "*", taken without it. The path is the text before the first ":" (at
// `colon`), less its last two characters when it holds a "/", less the source and its ">".
std::optional<std::string_view> digipeater_of(std::string_view line, std::size_t colon,
                                              std::size_t source_length) {
    std::string_view path = line.substr(0, colon);
    if (path.find('/') != npos) path.remove_suffix(std::min<std::size_t>(2, path.size()));
    path.remove_prefix(std::min(source_length + 1, path.size()));
    // Each "*" in turn: the first one that ends an element ends the digipeater.
    for (std::size_t star = path.find('*'); star != npos; star = path.find('*', star + 1)) {
        if (star + 1 < path.size() && path[star + 1] != ',') continue;
        std::size_t start = star;
        while (start > 0 && path[start - 1] != ',') --start;
        return path.substr(start, star - start);
    }
    return std::nullopt;
}

// Page rows: entries 1-22 on the left half, 23-44 on the right, of the page starting at `first`.
// One entry: the callsign with "*" (heard directly) or "#" (with a position), the
// packets and the weather beacons, the first and the last time heard.
int draw_heard_page(Node& node, int first) {
    Screen& screen = node.screen;
    const Screen::Batch batch = screen.batch();
    screen.set_print_area(1, Screen::rows);
    screen.clear_area();
    const std::uint8_t colours = screen.attribute();
    const HeardStationTable& table = node.state.heard;
    int shown = 0;
    for (; shown < kPageEntries; ++shown) {
        const std::size_t index = static_cast<std::size_t>(first + shown);
        if (index >= table.entries.size() || table.entries[index].callsign.empty()) break;
        const HeardStation& e = table.entries[index];
        const bool right = shown >= kPageRows;
        const int row = shown % kPageRows + 1;
        const char* mark = e.path_flag == 1 ? "*" : e.path_flag == 2 ? "#" : "";
        std::string packets = right ? format_print(e.packets) : format_picture("####", e.packets);
        if (e.weather_beacons != 0) packets += format_picture(" (###)", e.weather_beacons);
        screen.write_text(row, right ? 40 : 1, e.callsign + mark, colours);
        screen.write_text(row, right ? 51 : 11, packets, colours);
        screen.write_text(row, right ? 62 : 22, e.first_heard, colours);
        screen.write_text(row, right ? 70 : 30, e.last_heard, colours);
    }
    screen.write_text(23, 1, "Stations heard.                        Press Any key...", colours);
    return shown;
}

// Clears the screen for a page of a full view: the whole screen in the current colours.
void clear_page(Screen& screen) {
    screen.set_print_area(1, Screen::rows);
    screen.clear_area();
}

// True when the file was last written today (year, month and day).
bool written_today(Node& node, const std::string& name) {
    int month = -1, day = 0, year = 0;
    file_date(node, name, month, day, year);
    const LocalTime now = node.platform.clock.now();
    return month == now.month && day == now.day && year == now.year;
}

// TBEACON.ZPX: one item per list line, until an empty item, the end or 20 lines.
void load_beacon_lines(Node& node) {
    if (!file_exists(node, kBeaconFile)) return;
    TextReader reader{node.platform.files.read_all(kBeaconFile)};
    for (std::size_t i = 0; i < BeaconLineList::size; ++i) {
        if (at_end_of_file(reader)) return;
        std::string item = read_item(reader);
        if (item.empty()) return;
        set_beacon_line(node.state.beacon_lines, i, std::move(item));
    }
}

// traf.zpx: the own station's extremes, then one record per station heard:
//   high temperature, its time, peak wind, its time, its direction, low temperature, its time
//   "N0CALL",12,3,"08:15","10:42",1   callsign, packets, weather beacons, first, last, path flag
void load_traffic(Node& node, TextReader& reader) {
    OwnExtremes read = node.state.extremes;
    read_item(reader, read.high_temperature);
    read_item(reader, read.high_time);
    read_item(reader, read.peak_wind);
    read_item(reader, read.peak_wind_time);
    read_item(reader, read.peak_wind_direction);
    read_item(reader, read.low_temperature);
    read_item(reader, read.low_time);
    node.state.extremes = read;

    HeardStationTable& table = node.state.heard;
    while (table.count < HeardStationTable::size && !at_end_of_file(reader)) {
        HeardStation e;
        read_item(reader, e.callsign);
        read_item(reader, e.packets);
        read_item(reader, e.weather_beacons);
        read_item(reader, e.first_heard);
        read_item(reader, e.last_heard);
        read_item(reader, e.path_flag);
        if (e.callsign.empty()) return;  // the used entries have callsigns
        table.entries[static_cast<std::size_t>(table.count++)] = std::move(e);
    }
}

// RBEACON.ZPX: one record per weather station.
//   "N0WXSTN",48,"101412",77,"101604",12,"101535","HILLTOP"
//   callsign, low, its stamp, high, its stamp, high wind, its stamp, location
void load_weather_stations(Node& node, TextReader& reader) {
    WeatherStationTable& table = node.state.weather_stations;
    while (table.count < WeatherStationTable::size && !at_end_of_file(reader)) {
        WeatherStation e;
        read_item(reader, e.callsign);
        read_item(reader, e.low_temperature);
        read_item(reader, e.low_stamp);
        read_item(reader, e.high_temperature);
        read_item(reader, e.high_stamp);
        read_item(reader, e.high_wind);
        read_item(reader, e.high_wind_stamp);
        read_item(reader, e.location);
        if (e.callsign.empty()) return;
        table.entries[static_cast<std::size_t>(table.count++)] = std::move(e);
    }
}

}  // namespace

bool count_heard_station(Node& node) {
    StationState& s = node.state;
    if (s.connected) return false;
    const std::string& line = s.tnc.current_line;
    // A source longer than a callsign is not counted: its ">" is sought no further.
    const std::size_t gt = find_near(line, '>', kLongestCallsign + 1);
    if (gt == npos || gt < 2) return false;
    const std::size_t colon = line.find(':');
    if (colon == npos || colon < 1) return false;
    std::string_view source(line.data(), gt);
    if (source.back() == '*') source.remove_suffix(1);
    if (!countable(source)) return false;

    // ":*" first: it is rare, and "APRS" is sought letter "A" after letter "A".
    const std::size_t aprs = holds_colon_star(line, colon) ? line.find("APRS") : npos;
    const bool tried = aprs != npos && aprs >= 1;
    // Copied when the decoder below may cut the line it stands in.
    char source_text[kLongestCallsign];
    if (tried) {
        std::copy(source.begin(), source.end(), source_text);
        source = std::string_view(source_text, source.size());
    }
    const bool raw = tried && decode_heard_beacon(node);

    // The decoder may have cut the line: the path is read from what is left.
    const std::optional<std::string_view> digipeater =
        digipeater_of(line, tried ? line.find(':') : colon, source.size());
    const HeardPath path{digipeater.has_value(), line.find("$GPGGA,") != npos};
    const std::string now = hours_minutes_text(node.platform.clock.now());
    count_name(node, source, true, path, now);
    // A digipeater is counted under the rules of a source's name.
    if (digipeater && countable(*digipeater)) count_name(node, *digipeater, false, path, now);
    return raw;
}

void evict_oldest(Node& node) {
    exchange_sort(node.state.heard, [](const HeardStation& a, const HeardStation& b) {
        return a.last_heard > b.last_heard;
    });
}

void sort_by_callsign(Node& node) {
    exchange_sort(node.state.heard, [](const HeardStation& a, const HeardStation& b) {
        return a.callsign < b.callsign;
    });
}

void show_stations_heard(Node& node) {
    sort_by_callsign(node);
    if (draw_heard_page(node, 0) < kPageEntries) {
        wait_any_key(node);
        return;
    }
    if (wait_any_key(node) == std::string(1, kEscape)) return;
    draw_heard_page(node, kPageEntries);
    wait_any_key(node);
}

void show_all_beacons(Node& node) {
    Screen& screen = node.screen;
    {
        const Screen::Batch batch = screen.batch();  // released before the wait
        clear_page(screen);
        const std::uint8_t colours = screen.attribute();
        screen.write_text(1, 1, "DT/TIME  CALL      WIND      TEMP     BAROM   RAIN    HUMIDITY",
                          colours);
        int row = 2;
        for (std::size_t i = 0; i < BeaconLineList::size; ++i)
            screen.write_text(row++, 1, beacon_line(node.state.beacon_lines, i), colours);
    }
    wait_any_key(node);
    {
        const Screen::Batch batch = screen.batch();
        clear_page(screen);
        const std::uint8_t colours = screen.attribute();
        screen.write_text(1, 1, "TODAY'S HIGHS and LOWS:", colours);
        screen.write_text(2, 1, "CALL      -------- TEMPS ----------         -- WIND --", colours);
        int row = 3;
        for (const WeatherStation& e : node.state.weather_stations.entries) {
            if (e.callsign.empty()) continue;
            auto hours_minutes = [](const std::string& stamp) {
                return stamp.size() > 4 ? stamp.substr(stamp.size() - 4) : stamp;
            };
            // A value without a stamp was never heard (a station that sent no
            // temperature, or no wind): dots in its place.
            auto value = [](std::int16_t number, const std::string& stamp) {
                return stamp.empty() ? std::string("...") : format_picture("###", number);
            };
            screen.write_text(row, 1, e.callsign, colours);
            screen.write_text(row, 11, value(e.low_temperature, e.low_stamp), colours);
            screen.write_text(row, 16, hours_minutes(e.low_stamp), colours);
            screen.write_text(row, 25, value(e.high_temperature, e.high_stamp), colours);
            screen.write_text(row, 30, hours_minutes(e.high_stamp), colours);
            screen.write_text(row, 44, value(e.high_wind, e.high_wind_stamp), colours);
            screen.write_text(row, 49, hours_minutes(e.high_wind_stamp), colours);
            screen.write_text(row, 60, e.location.substr(0, 19), colours);
            ++row;
        }
    }
    wait_any_key(node);
}

void load_heard_tables(Node& node) {
    load_beacon_lines(node);
    if (!file_exists(node, kTrafficFile)) {
        // Only a traffic file of another day keeps the weather stations out.
    } else if (written_today(node, kTrafficFile)) {
        TextReader reader{node.platform.files.read_all(kTrafficFile)};
        load_traffic(node, reader);
    } else {
        return;
    }
    if (file_exists(node, kWeatherFile) && written_today(node, kWeatherFile)) {
        TextReader reader{node.platform.files.read_all(kWeatherFile)};
        load_weather_stations(node, reader);
    }
}

void save_heard_tables(Node& node) {
    const StationState& s = node.state;
    FileSystem& files = node.platform.files;

    std::string lines;
    for (std::size_t i = 0; i < BeaconLineList::size; ++i)
        if (const std::string& line = beacon_line(node.state.beacon_lines, i); !line.empty())
            lines += line + "\r\n";
    files.replace(kBeaconFile, lines);

    const OwnExtremes& x = s.extremes;
    std::string traffic =
        format_written({x.high_temperature, x.high_time, x.peak_wind, x.peak_wind_time,
                        x.peak_wind_direction, x.low_temperature, x.low_time});
    for (const HeardStation& e : s.heard.entries) {
        if (e.callsign.empty()) continue;
        traffic += format_written(
            {e.callsign, e.packets, e.weather_beacons, e.first_heard, e.last_heard, e.path_flag});
    }
    files.replace(kTrafficFile, traffic);

    // Without a first weather station the file of an earlier run stays as it is.
    if (s.weather_stations.entries[0].callsign.empty()) return;
    std::string stations;
    for (const WeatherStation& e : s.weather_stations.entries) {
        if (e.callsign.empty()) continue;
        stations += format_written({e.callsign, e.low_temperature, e.low_stamp, e.high_temperature,
                                    e.high_stamp, e.high_wind, e.high_wind_stamp, e.location});
    }
    files.replace(kWeatherFile, stations);
}

void reset_heard_tables(Node& node) {
    node.state.heard = HeardStationTable{};
    node.state.weather_stations = WeatherStationTable{};
}

}  // namespace zephyx
