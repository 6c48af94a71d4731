// Real and published weather packets, as the TNC monitors them, through the
// whole receive path: each one alone, then all of them in one stream.
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "heard_fixture.h"

namespace zephyx {
namespace {

// The packets of the corpus file: the first column of every row after the heading.
std::vector<std::string> corpus_packets() {
    std::ifstream in(std::string(ZEPHYX_FIXTURES) + "/aprs/weather_packets.tsv");
    std::vector<std::string> packets;
    std::string row;
    bool heading = true;
    while (std::getline(in, row)) {
        if (row.empty() || row[0] == '#') continue;
        if (heading) {
            heading = false;  // "packet  source  independent_decode"
            continue;
        }
        packets.push_back(row.substr(0, row.find('\t')));
    }
    return packets;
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

TEST(HeardCorpus, EachPacketAloneDecodesByTheRules) {
    const std::vector<std::string> packets = corpus_packets();
    ASSERT_EQ(packets.size(), 59u);
    std::size_t decoded = 0;
    for (const std::string& packet : packets) {
        SCOPED_TRACE(packet);
        HeardNode t;
        const std::vector<std::string> frame = frame_of(t);
        t.feed(packet + "\r");
        expect_sound(t, frame);

        const Expected* expected = nullptr;
        for (const auto& [marker, values] : kDecoded)
            if (packet.find(marker) != std::string::npos) expected = &values;
        int listed = 0;
        for (const std::string& line : t.node.state.beacon_lines.lines) listed += !line.empty();
        EXPECT_EQ(listed, expected ? 1 : 0);
        if (!expected) continue;
        ++decoded;

        std::string line = packet + "\r";
        const std::optional<HeardReading> r = read_heard_reading(line, t.fake.clock.now());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->direction, expected->direction);
        EXPECT_EQ(r->wind, expected->wind);
        EXPECT_EQ(r->temperature, expected->temperature);
        EXPECT_EQ(r->rain_hour, expected->rain_hour);
        EXPECT_EQ(r->rain, expected->rain);
        EXPECT_NEAR(r->pressure.value_or(0), expected->pressure, 0.001);
        EXPECT_NEAR(r->humidity.value_or(0), expected->humidity, 0.001);
    }
    EXPECT_EQ(decoded, kDecoded.size());
}

TEST(HeardCorpus, AllPacketsInOneStream) {
    HeardNode t;
    t.node.state.beacon_log_on = -1;
    const std::vector<std::string> frame = frame_of(t);
    for (const std::string& packet : corpus_packets()) t.feed(packet + "\r");
    expect_sound(t, frame);
    // A packet holding "//" is heard as well: VU3XUS-13's comment has a link.
    bool heard_with_link = false;
    for (const HeardStation& e : t.heard().entries) heard_with_link |= e.callsign == "VU3XUS-13";
    EXPECT_TRUE(heard_with_link);
    EXPECT_NE(t.fake.files.contents("BEACON.LOG"), "");
}

}  // namespace
}  // namespace zephyx
