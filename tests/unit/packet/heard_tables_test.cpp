/*
 * Tests the heard-station and weather-station tables. It covers counting received packet lines
 * into the heard table, evicting the least recently heard station, the two sorts, and the two
 * full-screen views compared row by row with golden files. It also covers the save and reload
 * through traf.zpx, RBEACON.ZPX and TBEACON.ZPX, and the reset. fill_heard builds tables whose
 * screen order differs from their stored order. pages_of drives a view by answering each key wait
 * from a script and keeps a picture of the screen at every wait, so each picture is one page.
 */
#include "packet/heard_tables.h"

#include <fstream>
#include <string>
#include <vector>

#include "fault_of.h"
#include "heard_fixture.h"

namespace zephyx {
namespace {

using HeardTables = HeardFixture;

// A screen golden file: the 25 rows, each between "|" bars; "#" lines are comments.
std::vector<std::string> golden_screen(const std::string& name) {
    // If the fixture file is missing, getline fails at once and the result is empty, so the
    // comparison fails instead of crashing.
    std::ifstream in(std::string(ZEPHYX_FIXTURES) + "/heard/" + name);
    std::vector<std::string> rows;
    std::string line;
    // Only lines longer than 2 that start with a bar are kept, with the first and last character
    // dropped: "|ab|" gives "ab". Every other line, such as a "#" comment, is skipped.
    while (std::getline(in, line))
        if (line.size() > 2 && line[0] == '|') rows.push_back(line.substr(1, line.size() - 2));
    return rows;
}

std::vector<std::string> screen_rows(const Node& node) {
    std::vector<std::string> rows;
    // Rows are numbered from 1, as row_text takes them.
    for (int r = 1; r <= Screen::rows; ++r) rows.push_back(node.screen.row_text(r));
    return rows;
}

std::string two_digits(int n) {
    // Only the last two decimal digits are kept: 7 gives "07", 48 gives "48", 105 gives "05".
    return std::string(1, static_cast<char>('0' + n / 10 % 10)) + static_cast<char>('0' + n % 10);
}

// Fills the table with n stations in reverse callsign order, so the screen must sort them.
void fill_heard(HeardStationTable& table, int n) {
    // Entry i holds station k = n - i, so entry 0 is STn and the last entry is ST01. For k = 48:
    // 48*37 = 1776, so packets are 777; weather beacons are 48 since 48 % 3 == 0; first heard is
    // "08:48", last heard is "10:58", and the flag is 0.
    for (int i = 0; i < n; ++i) {
        const int k = n - i;
        table.entries[static_cast<std::size_t>(i)] =
            HeardStation{"ST" + two_digits(k),
                         static_cast<std::int16_t>(k * 37 % 1000 + 1),
                         static_cast<std::int16_t>(k % 3 == 0 ? k : 0),
                         "08:" + two_digits(k),
                         "10:" + two_digits((k + 10) % 60),
                         static_cast<std::int16_t>(k % 3)};
    }
    // Only the count marks how many entries are used; entries from n onwards are left as they
    // were.
    table.count = static_cast<std::int16_t>(n);
}

// Runs a full view, taking a picture of the screen at each wait for a key and answering `keys`.
std::vector<std::vector<std::string>> pages_of(HeardNode& t, void (*view)(Node&),
                                               std::vector<std::string> keys) {
    std::vector<std::vector<std::string>> pages;
    // The fake keyboard calls this whenever it has no key. The screen is captured first, so page p
    // is answered by keys[p-1]. Once the script runs out, "x" is pressed to move the view on.
    t.fake.keyboard.on_empty = [&] {
        pages.push_back(screen_rows(t.node));
        const std::string key = pages.size() <= keys.size() ? keys[pages.size() - 1] : "x";
        t.fake.keyboard.press(key);
    };
    // A view that never waits for a key yields no pages.
    view(t.node);
    return pages;
}

// --- Counting ---

struct CountCase {
    const char* name;
    std::vector<std::string> lines;
    // The fields follow HeardStation's order. In these cases path_flag is 1 for a station heard
    // directly, 0 for one heard through or as a digipeater, and 2 after a GPS position.
    std::vector<HeardStation> expected;  // callsign, packets, weather beacons, first, last, flag
};

// Only the starred digipeater that comes first is counted with the source. A malformed source
// leaves the table empty, while a malformed digipeater drops only itself.
TEST(CountHeardStation, SourceAndDigipeaterByTheirRules) {
    const CountCase cases[] = {
        {"heard directly", {"N0CALL>APRS:hello\r"}, {{"N0CALL", 1, 0, "10:07", "10:07", 1}}},
        {"through a digipeater",
         {"N0CALL>APRS,N0DIGI*,WIDE:hello\r"},
         {{"N0CALL", 1, 0, "10:07", "10:07", 0}, {"N0DIGI", 1, 0, "10:07", "10:07", 0}}},
        {"relayed later keeps heard directly",
         {"N0CALL>APRS:hello\r", "N0CALL>APRS,N0DIGI*,WIDE:hello\r"},
         {{"N0CALL", 2, 0, "10:07", "10:07", 1}, {"N0DIGI", 1, 0, "10:07", "10:07", 0}}},
        {"first relaying digipeater only",
         {"N0CALL>APRS,WIDE1-1,N1DIG*,N2DIG*:hello\r"},
         {{"N0CALL", 1, 0, "10:07", "10:07", 0}, {"N1DIG", 1, 0, "10:07", "10:07", 0}}},
        {"GPS position", {"N0CALL>APRS:$GPGGA,1234\r"}, {{"N0CALL", 1, 0, "10:07", "10:07", 2}}},
        {"GPS position relayed for a known station",
         {"N0CALL>APRS:hello\r", "N0CALL>APRS,N0DIGI*:$GPGGA,1234\r"},
         {{"N0CALL", 2, 0, "10:07", "10:07", 2}, {"N0DIGI", 1, 0, "10:07", "10:07", 0}}},
        {"star after the source",
         {"N0CALL*>APRS:hello\r"},
         {{"N0CALL", 1, 0, "10:07", "10:07", 1}}},
        {"path with a slash loses two characters",
         {"N0CALL>APRS,N0DIGI*/V:hello\r"},
         {{"N0CALL", 1, 0, "10:07", "10:07", 0}, {"N0DIGI", 1, 0, "10:07", "10:07", 0}}},
        {"ten characters", {"N0CALLABCD>APRS:hello\r"}, {}},
        {"digit first", {"9M2AFR-1>APRS:hello\r"}, {}},
        {"small letter first", {"n1otx>APRS:hello\r"}, {}},
        {"source of one character", {"A>APRS:hello\r"}, {}},
        {"no colon", {"N0CALL>APRS hello\r"}, {}},
        // A relaying name that could be no callsign leaves the source counted alone.
        {"digipeater of ten characters",
         {"N0CALL>APRS,N0DIGIPEATR*:hello\r"},
         {{"N0CALL", 1, 0, "10:07", "10:07", 0}}},
        {"digipeater without a name",
         {"N0CALL>APRS,*:hello\r"},
         {{"N0CALL", 1, 0, "10:07", "10:07", 0}}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh node, so counts do not carry between cases. The lines of a
        // case are fed in order through current_line.
        HeardNode t;
        for (const std::string& line : c.lines) {
            t.node.state.tnc.current_line = line;
            count_heard_station(t.node);
        }
        // ASSERT_EQ returns from the whole test, so a count mismatch also skips the later cases,
        // but it prevents reading entries that were never filled.
        ASSERT_EQ(t.heard().count, static_cast<std::int16_t>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const HeardStation& got = t.heard().entries[i];
            const HeardStation& want = c.expected[i];
            EXPECT_EQ(got.callsign, want.callsign);
            EXPECT_EQ(got.packets, want.packets);
            EXPECT_EQ(got.weather_beacons, want.weather_beacons);
            EXPECT_EQ(got.first_heard, want.first_heard);
            EXPECT_EQ(got.last_heard, want.last_heard);
            EXPECT_EQ(got.path_flag, want.path_flag);
        }
    }
}

TEST_F(HeardTables, NothingIsCountedWhileAUserIsConnected) {
    // While connected is set, neither the heard table nor the weather table changes.
    node.state.connected = 1;
    node.state.tnc.current_line = "N0CALL>APRS:*410590000002A\r";
    count_heard_station(node);
    EXPECT_EQ(heard().count, 0);
    EXPECT_EQ(stations().count, 0);
}

TEST_F(HeardTables, RawReadingIsDecodedBeforeTheCount) {
    node.state.tnc.current_line = "N0CALL>APRS:*7007600000000\r";
    count_heard_station(node);
    ASSERT_EQ(stations().count, 1);
    EXPECT_EQ(stations().entries[0].high_temperature, 62);
    // The decoded reading also lands as the first line of the beacon list, stamped "151007".
    EXPECT_EQ(list_line(0), "151007   N0CALL    SSE 000    62      ....     000        ");
    EXPECT_EQ(heard().entries[0].callsign, "N0CALL");
    EXPECT_EQ(heard().entries[0].packets, 1);
    // The reading comes before the station's first count, so it is not counted for it.
    EXPECT_EQ(heard().entries[0].weather_beacons, 0);
}

TEST_F(HeardTables, LastHeardMovesAndFirstHeardStays) {
    node.state.tnc.current_line = "N0CALL>APRS:hello\r";
    count_heard_station(node);
    // Moving the clock to 11:42:05 changes only last_heard, which keeps hours and minutes.
    fake.clock.set(2026, 6, 15, 11, 42, 5);
    // Two more counts take packets from 32766 to 32767, and the second must not wrap the 16-bit
    // count.
    node.state.heard.entries[0].packets = 32766;
    for (int i = 0; i < 2; ++i) {
        node.state.tnc.current_line = "N0CALL>APRS:hello\r";
        count_heard_station(node);
    }
    EXPECT_EQ(heard().entries[0].first_heard, "10:07");
    EXPECT_EQ(heard().entries[0].last_heard, "11:42");
    EXPECT_EQ(heard().entries[0].packets, 32767);  // stops there
}

TEST_F(HeardTables, EightyNinthStationReplacesTheOneHeardLeastRecently) {
    // 88 entries fill the table: the count stays 88 after a new station. Entry 40 is k = 48 (ST48)
    // and entry 41 is k = 47 (ST47). Every other last_heard starts with "10:", so 09:59 is the
    // oldest.
    fill_heard(node.state.heard, 88);
    node.state.heard.entries[40].last_heard = "09:59";  // ST48, the oldest
    node.state.heard.entries[41].last_heard = "10:00";
    node.state.tnc.current_line = "W1AW>APRS:hello\r";
    count_heard_station(node);
    // The expected slots show the table ordered newest first, with the new station taking the last
    // slot from the oldest. ST50 also reads "10:00", since (50 + 10) % 60 = 0, so ST47 lands at 86
    // only if equal times keep their stored order.
    ASSERT_EQ(heard().count, 88);
    EXPECT_EQ(heard().entries[87].callsign, "W1AW");
    EXPECT_EQ(heard().entries[86].callsign, "ST47");
    for (const HeardStation& e : heard().entries) EXPECT_NE(e.callsign, "ST48");
    // The screen then lists them by callsign.
    sort_by_callsign(node);
    EXPECT_EQ(heard().entries[0].callsign, "ST01");
    EXPECT_EQ(heard().entries[87].callsign, "W1AW");
}

TEST_F(HeardTables, SortsKeepTheOrderOfEqualKeys) {
    auto& table = node.state.heard;
    table.entries[0] = {"B", 1, 0, "08:00", "10:00", 1};
    table.entries[1] = {"A", 2, 0, "08:00", "09:00", 1};
    table.entries[2] = {"C", 3, 0, "08:00", "10:00", 1};
    table.entries[3] = {"A", 4, 0, "08:00", "11:00", 1};
    table.count = 4;
    // Sorted newest first, A(11:00) leads and A(09:00) trails. B and C share 10:00 and keep their
    // stored order.
    evict_oldest(node);  // newest first; B before C as they stood
    std::string order;
    // The loop runs over every entry; unused entries have empty callsigns and add nothing to the
    // string.
    for (const HeardStation& e : table.entries) order += e.callsign;
    EXPECT_EQ(order, "ABCA");
    sort_by_callsign(node);  // the A of 11:00 stays before the A of 09:00
    EXPECT_EQ(table.entries[0].packets, 4);
    EXPECT_EQ(table.entries[1].packets, 2);
    EXPECT_EQ(table.entries[2].callsign, "B");
}

// --- The two full views ---

TEST(StationsHeardScreen, ThirtyStationsOnOnePage) {
    // Thirty stations take one page, so the single scripted key answers the only wait.
    HeardNode t;
    fill_heard(t.node.state.heard, 30);
    const auto pages = pages_of(t, show_stations_heard, {"x"});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], golden_screen("stations_heard_30.txt"));
}

// Fifty stations need two pages. The pages are compared with golden files, so the sort by callsign
// and the column layout are checked byte for byte.
TEST(StationsHeardScreen, FiftyStationsOnTwoPagesUnlessEscape) {
    HeardNode t;
    fill_heard(t.node.state.heard, 50);
    const auto pages = pages_of(t, show_stations_heard, {"x", "x"});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], golden_screen("stations_heard_50_page1.txt"));
    EXPECT_EQ(pages[1], golden_screen("stations_heard_50_page2.txt"));

    HeardNode escaped;
    fill_heard(escaped.node.state.heard, 50);
    // Escape at the first page's wait ends the view with no second page.
    EXPECT_EQ(pages_of(escaped, show_stations_heard, {"\x1b"}).size(), 1u);
    // With exactly 44 stations page 1 is full, so a second page (empty) follows.
    HeardNode full;
    fill_heard(full.node.state.heard, 44);
    EXPECT_EQ(pages_of(full, show_stations_heard, {"x", "x"}).size(), 2u);
}

TEST(AllBeaconsScreen, LinesThenHighsAndLows) {
    HeardNode t;
    auto& s = t.node.state;
    // k runs 3, 2, 1 into slots 0, 1, 2. For k = 3 the line is "092303   W3ABC     S  003   053
    // 29.91    012      50".
    for (int k = 3; k >= 1; --k) {
        const std::string line = "0923" + two_digits(k) + "   W" + std::to_string(k) +
                                 "ABC     S  0" + two_digits(k) + "   0" + two_digits(50 + k) +
                                 "      29.91    012      50";
        set_beacon_line(s.beacon_lines, static_cast<std::size_t>(3 - k), line);
    }
    // The second field is the low temperature, the seventh is the high-wind stamp and the last is
    // the location, as the reload test reads them back.
    s.weather_stations.entries[0] = {"N0CALL", 48, "101412", 77,
                                     "101604", 12, "101535", "HILLTOP ABOVE THE RIVER"};
    s.weather_stations.entries[1] = {"W1AW-13", -5, "150102", 103, "151430", 101, "150955", ""};
    // Stations heard without wind, and without temperature: no stamp, dots.
    s.weather_stations.entries[2] = {"OH2RDP-1", 39, "151007", 41, "151012", 0, "", ""};
    s.weather_stations.entries[3] = {"E21TMW-3", 0, "", 0, "", 5, "151009", ""};
    s.weather_stations.count = 4;
    // Escape on the lines page still leads to the highs-and-lows page, and "x" answers that page.
    const auto pages = pages_of(t, show_all_beacons, {"\x1b", "x"});
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], golden_screen("all_beacons_lines.txt"));
    EXPECT_EQ(pages[1], golden_screen("all_beacons_highs_lows.txt"));
}

// --- Files ---

TEST_F(HeardTables, SaveAndLoadGiveBackEightyEightStations) {
    auto& s = node.state;
    fill_heard(s.heard, 88);
    // The quote and the comma check that callsigns are quoted and that inner quotes are doubled in
    // the file.
    s.heard.entries[5].callsign = "N0\"Q,X";  // a quote and a comma inside the callsign
    s.weather_stations.entries[0] = {"N0WXSTN", 48, "101412", 77,
                                     "101604",  12, "101535", "HILLTOP"};
    s.weather_stations.entries[1] = {"W1\"AW", -5, "150102", 3, "150103", 0, "150104", "A, B"};
    s.weather_stations.count = 2;
    set_beacon_line(s.beacon_lines, 0, "151007   N0CALL    SSE 000    62");
    set_beacon_line(s.beacon_lines, 1, "092345   N0CALL     S  010   075");
    s.extremes.high_temperature = 81.5f;
    s.extremes.high_time = "14:02:11";
    s.extremes.peak_wind = 23;
    s.extremes.peak_wind_time = "13:30:00";
    s.extremes.peak_wind_direction = "WNW";
    s.extremes.low_temperature = -3.5f;
    s.extremes.low_time = "05:10:20";
    save_heard_tables(node);
    // The 56 characters span the extremes record (high, its time, peak wind, its time, direction,
    // low, its time) and the first three characters of the first heard record.
    EXPECT_EQ(fake.files.contents("traf.zpx").substr(0, 56),
              "81.5,\"14:02:11\",23,\"13:30:00\",\"WNW\",-3.5,\"05:10:20\"\r\n\"ST");
    // Strings are quoted, inner quotes are doubled and commas inside quotes stay. Each record ends
    // with CR LF.
    EXPECT_EQ(fake.files.contents("RBEACON.ZPX"),
              "\"N0WXSTN\",48,\"101412\",77,\"101604\",12,\"101535\",\"HILLTOP\"\r\n"
              "\"W1\"\"AW\",-5,\"150102\",3,\"150103\",0,\"150104\",\"A, B\"\r\n");
    // Beacon lines are written unquoted, one per CR LF, and only the lines that are set.
    EXPECT_EQ(fake.files.contents("TBEACON.ZPX"),
              "151007   N0CALL    SSE 000    62\r\n092345   N0CALL     S  010   075\r\n");

    HeardNode restarted;
    // A fresh node given a copy of the written files stands for a restart.
    restarted.fake.files.files = fake.files.files;
    load_heard_tables(restarted.node);
    StationState& r = restarted.node.state;
    ASSERT_EQ(r.heard.count, 88);
    for (std::size_t i = 0; i < 88; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.heard.entries[i].callsign, s.heard.entries[i].callsign);
        EXPECT_EQ(r.heard.entries[i].packets, s.heard.entries[i].packets);
        EXPECT_EQ(r.heard.entries[i].weather_beacons, s.heard.entries[i].weather_beacons);
        EXPECT_EQ(r.heard.entries[i].first_heard, s.heard.entries[i].first_heard);
        EXPECT_EQ(r.heard.entries[i].last_heard, s.heard.entries[i].last_heard);
        EXPECT_EQ(r.heard.entries[i].path_flag, s.heard.entries[i].path_flag);
    }
    ASSERT_EQ(r.weather_stations.count, 2);
    EXPECT_EQ(r.weather_stations.entries[1].callsign, "W1\"AW");
    EXPECT_EQ(r.weather_stations.entries[1].low_temperature, -5);
    EXPECT_EQ(r.weather_stations.entries[1].location, "A, B");
    EXPECT_EQ(r.weather_stations.entries[0].high_wind_stamp, "101535");
    EXPECT_EQ(beacon_line(r.beacon_lines, 0), beacon_line(s.beacon_lines, 0));
    EXPECT_EQ(beacon_line(r.beacon_lines, 1), beacon_line(s.beacon_lines, 1));
    // Only the lines that were saved come back; the next slot stays empty.
    EXPECT_EQ(beacon_line(r.beacon_lines, 2), "");
    EXPECT_EQ(r.extremes.high_temperature, 81.5f);
    EXPECT_EQ(r.extremes.peak_wind_direction, "WNW");
    EXPECT_EQ(r.extremes.low_temperature, -3.5f);
    EXPECT_EQ(r.extremes.low_time, "05:10:20");
}

TEST_F(HeardTables, WeatherFileIsKeptWhenNoStationWasDecoded) {
    // The old weather file survives because the weather table is empty. The traffic and beacon
    // files are still rewritten.
    fake.files.put("RBEACON.ZPX", "\"OLD\",1,\"\",1,\"\",1,\"\",\"\"\r\n");
    save_heard_tables(node);
    EXPECT_EQ(fake.files.contents("RBEACON.ZPX"), "\"OLD\",1,\"\",1,\"\",1,\"\",\"\"\r\n");
    // With nothing recorded, the extremes are saved as a high of -100 and a low of 100.
    EXPECT_EQ(fake.files.contents("traf.zpx"), "-100,\"\",0,\"\",\"\",100,\"\"\r\n");
    EXPECT_EQ(fake.files.contents("TBEACON.ZPX"), "");
}

// The day's files load only when written today; the beacon lines always.
TEST(LoadHeardTables, OnlyTodaysFilesAreLoaded) {
    struct Case {
        const char* name;
        LocalTime traffic_written;  // year, month, day
        LocalTime weather_written;
        bool traffic_present;
        bool heard_loaded;
        bool weather_loaded;
    };
    // today matches the clock set below to 2026-06-15. Only the year, month and day of a file's
    // modification time decide whether it is loaded.
    const LocalTime today{2026, 6, 15, 8, 0, 0, 0};
    const Case cases[] = {
        {"both today", today, today, true, true, true},
        {"the 15th of last month", {2026, 5, 15, 8, 0, 0, 0}, today, true, false, false},
        {"the 15th of last year", {2025, 6, 15, 8, 0, 0, 0}, today, true, false, false},
        {"traffic yesterday", {2026, 6, 14, 23, 0, 0, 0}, today, true, false, false},
        {"weather yesterday", today, {2026, 6, 14, 23, 0, 0, 0}, true, true, false},
        {"no traffic file", today, today, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.fake.clock.set(2026, 6, 15, 10, 7, 30);
        auto& files = t.fake.files;
        files.put("TBEACON.ZPX", "line one\r\nline two\r\n");
        if (c.traffic_present) {
            files.put("traf.zpx",
                      "70,\"12:00:00\",5,\"11:00:00\",\" N \",40,\"06:00:00\"\r\n"
                      "\"N0CALL\",12,3,\"08:15\",\"10:42\",1\r\n");
            files.set_modified("traf.zpx", c.traffic_written);
        }
        files.put("RBEACON.ZPX",
                  "\"N0WXSTN\",48,\"101412\",77,\"101604\",12,\"101535\",\"HILL\"\r\n");
        files.set_modified("RBEACON.ZPX", c.weather_written);
        load_heard_tables(t.node);
        StationState& s = t.node.state;
        // The beacon lines load in every case, whatever the dates.
        EXPECT_EQ(beacon_line(s.beacon_lines, 1), "line two");
        EXPECT_EQ(s.heard.count, c.heard_loaded ? 1 : 0);
        // The extremes come from the traffic file, so they load together with the heard table.
        // Otherwise they keep the -100 default.
        EXPECT_EQ(s.extremes.high_temperature, c.heard_loaded ? 70.0f : -100.0f);
        EXPECT_EQ(s.weather_stations.count, c.weather_loaded ? 1 : 0);
    }
}

TEST(LoadHeardTables, BeaconLinesStopAtAnEmptyItemOrTwenty) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a comma starts a new line", "a,b\r\nc\r\n", {"a", "b", "c"}},
        {"an empty item ends", "a\r\n\r\nc\r\n", {"a"}},
        {"blanks around items go", "  a  \r\n", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.fake.files.put("TBEACON.ZPX", c.file);
        load_heard_tables(t.node);
        for (std::size_t i = 0; i < 20; ++i)
            EXPECT_EQ(t.list_line(i), i < c.lines.size() ? c.lines[i] : "");
    }
    HeardNode many;
    std::string file;
    for (int i = 0; i < 25; ++i) file += "line " + std::to_string(i) + "\r\n";
    many.fake.files.put("TBEACON.ZPX", file);
    load_heard_tables(many.node);
    EXPECT_EQ(many.list_line(19), "line 19");
}

// A damaged file is a fault; what was read whole before it stays, and the count says so.
TEST(LoadHeardTables, DamagedFileKeepsTheEntriesReadWhole) {
    struct Case {
        const char* name;
        std::string traffic;
        int fault;
        int heard;
    };
    const std::string extremes = "70,\"12:00:00\",5,\"11:00:00\",\" N \",40,\"06:00:00\"\r\n";
    // The records must be read whole: a cut record or an out-of-range field raises the expected
    // fault code. A record with an empty callsign ends the table with no fault, so the record
    // after it is never read.
    const std::string one = "\"N0CALL\",12,3,\"08:15\",\"10:42\",1\r\n";
    const Case cases[] = {
        {"cut inside a record", extremes + one + "\"W1AW\",12,3", 62, 1},
        {"a count past 16 bits", extremes + one + "\"W1AW\",99999,3,\"08:15\",\"10:42\",1\r\n", 6,
         1},
        {"cut inside the extremes", "70,\"12:00:00\",5", 62, 0},
        {"a record without a callsign ends the table",
         extremes + one + "\"\",1,0,\"\",\"\",0\r\n" + one, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeardNode t;
        t.fake.files.put("traf.zpx", c.traffic);
        // fault_of runs the load and returns the fault code it raised, or 0 when none was raised.
        EXPECT_EQ(fault_of([&] { load_heard_tables(t.node); }), c.fault);
        EXPECT_EQ(t.heard().count, c.heard);
        // Only the entries counted are filled; a partly read record leaves no callsign behind.
        for (std::size_t i = 0; i < 88; ++i)
            EXPECT_EQ(t.heard().entries[i].callsign.empty(), static_cast<int>(i) >= c.heard);
    }
}

TEST_F(HeardTables, ResetEmptiesTheTablesAndKeepsTheLines) {
    fill_heard(node.state.heard, 30);
    // The decoded example both fills the weather table and puts a line beginning "092345   N0CALL"
    // into the beacon list.
    decode(kExampleLine);
    // Both tables lose every field, not just their counts, while the beacon list stays as it was.
    reset_heard_tables(node);
    EXPECT_EQ(heard().count, 0);
    EXPECT_EQ(heard().entries[0].callsign, "");
    EXPECT_EQ(heard().entries[0].packets, 0);
    EXPECT_EQ(stations().count, 0);
    EXPECT_EQ(stations().entries[0].callsign, "");
    EXPECT_EQ(stations().entries[0].high_temperature, 0);
    EXPECT_EQ(list_line(0).substr(0, 15), "092345   N0CALL");
}

}  // namespace
}  // namespace zephyx
