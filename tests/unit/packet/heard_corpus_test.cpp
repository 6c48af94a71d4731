// Real and published weather packets, as the TNC monitors them, through the
// whole receive path: each one alone, against what an independent parser made
// of it, then all of them in one stream.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "heard_fixture.h"
#include "packet/aprs_weather.h"

namespace zephyx {
namespace {

// A row of the corpus file: the packet as the TNC monitors it and what an
// independent parser decoded from it ("key=value ..." or NOT_DECODED ...).
struct CorpusRow {
    std::string packet;
    std::string independent;
};

// The rows after the heading: the first and third columns.
std::vector<CorpusRow> corpus_rows() {
    std::ifstream in(std::string(ZEPHYX_FIXTURES) + "/aprs/weather_packets.tsv");
    std::vector<CorpusRow> rows;
    std::string row;
    bool heading = true;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        if (heading) {
            heading = false;  // "packet  source  independent_decode  note"
            continue;
        }
        const std::size_t first = row.find('\t');
        const std::size_t second = row.find('\t', first + 1);
        const std::size_t third = row.find('\t', second + 1);
        rows.push_back({row.substr(0, first), row.substr(second + 1, third - second - 1)});
    }
    return rows;
}

struct Expected {
    const char* direction;
    const char* wind;  // the gust where there is one
    const char* temperature;
    const char* rain_hour;
    const char* rain;  // the first "p" or "P"
    float pressure;    // inches of mercury (millibars / 33.8639); 0: missing
    float humidity;    // percent; 0: missing
};

// The rows decoded, found by a text only they hold, with the values the decoder's
// rules give. Where these differ from the independent decodes: the direction is
// the 16-point scale of degrees / 1.4 (348 and 354 degrees give " N "), and a
// temperature or rain field of dots reads as the text it is.
const std::map<std::string, Expected> kDecoded = {
    {"_090/...g000", {" E ", "000", "066", "000", "000", 0, 0}},
    {"t-07r", {" SW", "005", "-07", "000", "000", 29.2347f, 50}},
    {"WM1X>", {" N ", "000", "027", "000", "000", 30.221f, 89}},
    {"n1otx>", {" N ", "014", "044", "000", "000", 29.7514f, 60}},
    {"KG6YVD-11>", {" N ", "000", "068", "000", "000", 29.7514f, 61}},
    {"HEBOWX>", {"WNW", "016", "041", "003", "044", 29.8312f, 100}},
    {"K6YG>", {" N ", "026", "064", "342", "389", 29.7278f, 38}},
    {"WX6HNX-14>", {" N ", "000", "057", "000", "000", 29.9168f, 75}},
    {"ROSLDG>", {" N ", "000", "053", "000", "000", 0, 92}},
    {"CA3DPI-13>", {" N ", "000", "078", "...", "...", 28.5555f, 62}},
    // Decoded for their destination of an APRS program.
    {"OH2GAX>", {"SSE", "005", "038", "000", "000", 29.8046f, 91}},
    {"E_068/001", {"ENE", "001", "033", "000", "020", 29.1166f, 98}},
    {"N2LBT-7>", {" N ", "000", "064", "000", "000", 29.905f, 53}},
    {"PATSY>", {" N ", "000", "077", "000", "000", 0, 100}},
    // The raw form, decoded by the count of the station heard.
    {":*7007600000000", {"SSE", "0000", " 62", "000", "000", 0, 0}},
};

// What must hold after any line: the tables within their sizes with their used
// entries first, and the frame rows as they were.
void expect_sound(const HeardNode& t, const std::vector<std::string>& frame) {
    const StationState& s = t.node.state;
    ASSERT_LE(s.heard.count, HeardStationTable::size);
    ASSERT_GE(s.heard.count, 0);
    ASSERT_LE(s.weather_stations.count, WeatherStationTable::size);
    ASSERT_GE(s.weather_stations.count, 0);
    for (int i = 0; i < HeardStationTable::size; ++i)
        EXPECT_EQ(s.heard.entries[static_cast<std::size_t>(i)].callsign.empty(),
                  i >= s.heard.count);
    for (int i = 0; i < WeatherStationTable::size; ++i)
        EXPECT_EQ(s.weather_stations.entries[static_cast<std::size_t>(i)].callsign.empty(),
                  i >= s.weather_stations.count);
    const int frame_rows[] = {13, 14, 23, 24, 25};
    for (std::size_t i = 0; i < frame.size(); ++i)
        EXPECT_EQ(t.row(frame_rows[i]), frame[i]) << "row " << frame_rows[i];
}

std::vector<std::string> frame_of(const HeardNode& t) {
    return {t.row(13), t.row(14), t.row(23), t.row(24), t.row(25)};
}

// The rows the three forms read keep the texts those forms give.
TEST(HeardCorpus, RowsOfTheThreeFormsReadAsBefore) {
    const std::vector<CorpusRow> rows = corpus_rows();
    const LocalTime now{2026, 6, 15, 10, 7, 30, 0};
    for (const auto& [marker, expected] : kDecoded) {
        SCOPED_TRACE(marker);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const CorpusRow& r) {
            return r.packet.find(marker) != std::string::npos;
        });
        ASSERT_NE(row, rows.end());
        std::string line = row->packet + "\r";
        const std::optional<HeardReading> r = read_heard_reading(line, now);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->direction, expected.direction);
        EXPECT_EQ(r->wind, expected.wind);
        EXPECT_EQ(r->temperature, expected.temperature);
        EXPECT_EQ(r->rain_hour, expected.rain_hour);
        EXPECT_EQ(r->rain, expected.rain);
        EXPECT_NEAR(r->pressure.value_or(0), expected.pressure, 0.001);
        EXPECT_NEAR(r->humidity.value_or(0), expected.humidity, 0.001);
    }
}

// Which reader books a row: none, the three forms, or read_aprs_weather.
enum class Route { none, forms, aprs };

// The values compared with the independent decode.
enum Compared : unsigned {
    kDirection = 1,  // the 16-point compass text of wind_dir / 1.4
    kWind = 2,       // the wind shown (the gust where there is one), whole mph
    kTemperature = 4,
    kRainHour = 8,
    kRainMidnight = 16,  // the rain shown
    kHumidity = 32,
    kPressure = 64,  // inches of mercury to two places
};

struct RowCase {
    const char* marker;  // a text of the row's packet
    Route route;
    unsigned differs = 0;  // the values where the node and the independent decode differ
};

// Every row in the file's order. Where the node differs from the independent decode:
// - HEBOWX: the position form shows the first "p" or "P" as the rain (p044 before P017);
// - BRENDA: "b0990" has four digits, no pressure of the weather format (five), so none;
// - HS5SQI-2, VU3XUS-13: the damaged temperatures "t00-227" and "t00-235" end the
//   weather, so the humidity and pressure after them are not read either (the
//   independent decode takes the "00" in front as 0 F);
// - the three rows of source "A": a source of one character is no station, as in
//   the three forms and the stations-heard count;
// - N0CALL ":*7007600000000": the raw form of the U-II reads it, the independent parser not.
const RowCase kRows[] = {
    {"OH2RDP-1>", Route::aprs},
    {"OH2GAX>", Route::forms},
    {"E_068/001", Route::forms},
    {"E_.../...g001t033", Route::aprs},
    {"APJLSX", Route::aprs},
    {"E_.../...g   t033", Route::aprs},
    {"P080b09860", Route::aprs},
    {"MB7DS>", Route::aprs},
    {"WA2GUG>", Route::none},
    {"P080#456", Route::aprs},
    {"_12032359c...", Route::none},
    {"t033F-042", Route::aprs},
    {"s5.5.ABS", Route::none,
     kDirection | kWind | kTemperature | kRainHour | kRainMidnight | kHumidity | kPressure},
    {"s112g   t", Route::none, kDirection | kWind},
    {"s112g...t", Route::none, kDirection | kWind},
    {"W_g000t066", Route::aprs},
    {"W_090/...g000", Route::forms},
    {"N0CALL>APRS:_10090556c220s004g005t077r000", Route::aprs},
    {"W_220/004g005t077r000p000P000h50b09900", Route::aprs},
    {"W_220/004g005t077r000p000P000h50b.....", Route::aprs},
    {"t-07r", Route::forms},
    {"N0CALL>APRS:=/5L!!", Route::aprs},
    {"@092345z/5L!!", Route::aprs},
    {"BRENDA", Route::aprs, kPressure},
    {"P012Jim", Route::aprs},
    {"!!006B", Route::aprs},
    {":#50B75", Route::none},
    {":*7007600000000", Route::forms},
    {"WM1X>", Route::forms},
    {"n1otx>", Route::forms},
    {"n2cma>", Route::none},
    {"KK1W>", Route::aprs},
    {"N2LBT-7>", Route::forms},
    {"KG6YVD-11>", Route::forms},
    {"HEBOWX>", Route::forms, kRainMidnight},
    {"PATSY>", Route::forms},
    {"K6YG>", Route::forms},
    {"KF6ILA>", Route::aprs},
    {"WX6HNX-14>", Route::forms},
    {"W6LLL-15>", Route::aprs},
    {"SP9SVH-2>", Route::aprs},
    {"K4CCC-9>", Route::aprs},
    {"ELPASO>", Route::aprs},
    {"ROSLDG>", Route::forms},
    {"KB0KQA>", Route::aprs},
    {"CA3DPI-13>", Route::forms},
    {"LU2HT-1>", Route::aprs},
    {"E24BD>", Route::aprs},
    {"E25MVI-1>", Route::aprs},
    {"HS5SQI-2>", Route::aprs, kTemperature | kHumidity | kPressure},
    {"VU3XUS-13>", Route::aprs, kTemperature | kHumidity | kPressure},
    {"E25HML-13>", Route::aprs},
    {"SR2ATJ-13>", Route::aprs},
    {"YO8RBY-1>", Route::aprs},
    {"HS4OJL-1>", Route::aprs},
    {"9M2AFR-1>", Route::none},
    {"E21TMW-3>", Route::none},
    {"E24ORD-3>", Route::none},
    {"HS1IFU-13>", Route::aprs},
};

// A value of the independent decode, or none.
std::optional<double> independent(const CorpusRow& row, const std::string& key) {
    const std::string find = key + "=";
    std::size_t at = row.independent.find(find);
    while (at != std::string::npos && at > 0 && row.independent[at - 1] != ' ')
        at = row.independent.find(find, at + 1);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(row.independent.c_str() + at + find.size(), nullptr);
}

// The whole number a text of the reading holds, or none when it holds no digit.
std::optional<long> held_number(const std::string& text) {
    if (text.find_first_of("0123456789") == std::string::npos) return std::nullopt;
    return std::strtol(text.c_str(), nullptr, 10);
}

template <typename T>
std::optional<long> whole(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    return std::lround(*value);
}

std::optional<long> hundredths(const std::optional<float>& value) {
    if (!value) return std::nullopt;
    return std::lround(*value * 100);
}

// Each row alone through the TNC link: a row of no route books nothing; a row
// of a route books that reader's reading, whose values agree with the
// independent decode wherever it has them, except where the table says not.
TEST(HeardCorpus, EveryRowAgainstTheIndependentDecode) {
    const std::vector<CorpusRow> rows = corpus_rows();
    ASSERT_EQ(rows.size(), std::size(kRows));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CorpusRow& row = rows[i];
        const RowCase& c = kRows[i];
        SCOPED_TRACE("row " + std::to_string(i + 1) + ": " + row.packet);
        ASSERT_NE(row.packet.find(c.marker), std::string::npos) << c.marker;
        HeardNode t;
        t.node.state.beacon_log_on = -1;
        const std::vector<std::string> frame = frame_of(t);
        std::vector<std::string> lower;
        for (int r = 15; r <= 22; ++r) lower.push_back(t.row(r));
        t.feed(row.packet + "\r");
        expect_sound(t, frame);

        int listed = 0;
        for (std::size_t i = 0; i < BeaconLineList::size; ++i)
            listed += !beacon_line(t.node.state.beacon_lines, i).empty();
        if (c.route == Route::none) {
            EXPECT_EQ(listed, 0);
            EXPECT_EQ(t.stations().count, 0);
            EXPECT_FALSE(t.fake.files.exists("BEACON.LOG"));
            for (const HeardStation& e : t.heard().entries) EXPECT_EQ(e.weather_beacons, 0);
            for (int r = 15; r <= 22; ++r)
                EXPECT_EQ(t.row(r), lower[static_cast<std::size_t>(r - 15)]);
            continue;
        }
        ASSERT_EQ(listed, 1);
        std::optional<HeardReading> reading;
        std::optional<AprsWeather> weather;
        std::string line = row.packet + "\r";
        if (c.route == Route::forms) {
            reading = read_heard_reading(line, t.fake.clock.now());
        } else {
            weather = read_aprs_weather(line);
            if (weather) reading = heard_reading_of(*weather, t.fake.clock.now());
        }
        ASSERT_TRUE(reading.has_value());
        // The node booked this reading: its list line starts with its values.
        std::string callsign = reading->callsign;
        callsign.resize(std::max<std::size_t>(callsign.size(), 10), ' ');
        const std::string start = reading->stamp + "   " + callsign + reading->direction + " " +
                                  reading->wind.substr(reading->wind.size() - 3) + "   " +
                                  reading->temperature;
        EXPECT_EQ(t.list_line(0).substr(0, start.size()), start);
        if (row.independent.find("_DECODED") != std::string::npos) continue;

        auto compare = [&](Compared field, const char* name, auto node_value,
                           auto independent_value) {
            if (!independent_value) return;
            const bool agrees = node_value && *node_value == *independent_value;
            EXPECT_EQ(agrees, (c.differs & field) == 0) << name;
        };
        const std::optional<double> degrees = independent(row, "wind_dir");
        compare(kDirection, "direction", std::optional<std::string>(reading->direction),
                degrees ? std::optional<std::string>(compass_text(std::round(*degrees / 1.4)))
                        : std::nullopt);
        const std::optional<double> gust = independent(row, "gust");
        const std::optional<double> speed = independent(row, "wind_speed");
        compare(kWind, "wind shown", held_number(reading->wind), whole(gust ? gust : speed));
        if (weather) {
            // The values read apart from what is shown: the sustained wind and the gust.
            compare(kWind, "sustained wind", whole(weather->wind_mph), whole(speed));
            compare(kWind, "gust", whole(weather->gust_mph), whole(gust));
        }
        compare(kTemperature, "temperature", held_number(reading->temperature),
                whole(independent(row, "temp_f")));
        compare(kRainHour, "rain last hour", held_number(reading->rain_hour),
                whole(independent(row, "rain_1h")));
        compare(kRainMidnight, "rain since midnight", held_number(reading->rain),
                whole(independent(row, "rain_midnight")));
        compare(kHumidity, "humidity", whole(reading->humidity),
                whole(independent(row, "humidity")));
        const std::optional<double> millibars = independent(row, "pressure_mb");
        compare(kPressure, "pressure", hundredths(reading->pressure),
                millibars ? std::optional<long>(std::lround(*millibars / 33.8639 * 100))
                          : std::nullopt);
    }
}

TEST(HeardCorpus, AllPacketsInOneStream) {
    HeardNode t;
    t.node.state.beacon_log_on = -1;
    const std::vector<std::string> frame = frame_of(t);
    for (const CorpusRow& row : corpus_rows()) t.feed(row.packet + "\r");
    expect_sound(t, frame);
    // A packet holding "//" is heard as well: VU3XUS-13's comment has a link.
    bool heard_with_link = false;
    for (const HeardStation& e : t.heard().entries) heard_with_link |= e.callsign == "VU3XUS-13";
    EXPECT_TRUE(heard_with_link);
    EXPECT_NE(t.fake.files.contents("BEACON.LOG"), "");
}

}  // namespace
}  // namespace zephyx
