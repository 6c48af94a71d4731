// APRS weather that the three forms do not read, booked on a running node: the
// same table, lower-area line, list line, count and log, with dots for what
// a packet does not carry.
#include <optional>
#include <string>

#include "heard_fixture.h"
#include "packet/aprs_weather.h"

namespace zephyx {
namespace {

using HeardAprs = HeardFixture;

// A station without a time stamp, heard on the 15th at 10:07: 150 degrees,
// wind 2 gusting 4, 39 F, rain 0.01 in the last hour and 0.02 since midnight
// (P, though p comes after it), h00 = 100 %, 1012.5 mb = 29.90 inHg.
const std::string kNoStamp =
    "OH2RDP-1>BEACON-15,WIDE2-1,qAo,OH2MQK-1:"
    "=6030.35N/02443.91E_150/002g004t039r001P002p004h00b10125XRSW\r";

TEST_F(HeardAprs, IsShownListedBookedAndCounted) {
    feed(kNoStamp);
    // 150 / 1.4 = 107: "SSE"; the gust shown as the wind.
    EXPECT_EQ(row(15), "OH2RDP-1  SSE    4.0    39.0        29.90   100%     0.01/ 0.02");
    EXPECT_EQ(list_line(0), "151007   OH2RDP-1  SSE 004   039      29.89    002      100");
    ASSERT_EQ(stations().count, 1);
    const WeatherStation& w = stations().entries[0];
    EXPECT_EQ(w.callsign, "OH2RDP-1");
    EXPECT_EQ(w.low_temperature, 39);
    EXPECT_EQ(w.high_temperature, 39);
    EXPECT_EQ(w.high_wind, 4);
    EXPECT_EQ(w.low_stamp + w.high_stamp + w.high_wind_stamp, "151007151007151007");
    ASSERT_EQ(heard().count, 1);
    EXPECT_EQ(heard().entries[0].callsign, "OH2RDP-1");
    EXPECT_EQ(heard().entries[0].weather_beacons, 1);
    EXPECT_EQ(node.state.beacon_key, "DP-1");
    EXPECT_EQ(node.state.beacon_stamp, "151007");
    EXPECT_EQ(node.state.tnc.current_line, "");
}

TEST_F(HeardAprs, WhatAPacketLacksIsDotsAndNeverZero) {
    // No direction, wind, gust or rain: dots on the screen and in the list.
    feed(
        "SR2ATJ-13>APLRFD,WIDE2-1,qAR,SR2GG-10:@142105z5247.85N/01805.05E_.../...g...t042r..."
        "p...P...h77b10102 Pogoda w Pakosci\r");
    EXPECT_EQ(row(15), "SR2ATJ-13 ...   ....    42.0        29.83    77%     ..../ ....");
    EXPECT_EQ(list_line(0), "142105   SR2ATJ-13 ... ...   042      29.83    ...      77");
    ASSERT_EQ(stations().count, 1);
    EXPECT_EQ(stations().entries[0].high_wind_stamp, "");  // a wind not known, not 0 mph
    // A later wind, even calm, is the day's first.
    feed("SR2ATJ-13>APLRFD:@142110z5247.85N/01805.05E_000/000g000t040\r");
    EXPECT_EQ(stations().entries[0].high_wind, 0);
    EXPECT_EQ(stations().entries[0].high_wind_stamp, "142110");
    EXPECT_EQ(stations().entries[0].low_temperature, 40);

    // No temperature: listed and shown, and the day's low stays as it was.
    feed("SR2ATJ-13>APLRFD:!5247.85N/01805.05E_090/012g020h70\r");
    EXPECT_EQ(list_line(0).substr(0, 37), "151007   SR2ATJ-13  E  020   ...     ");
    EXPECT_EQ(stations().entries[0].low_temperature, 40);
    EXPECT_EQ(stations().entries[0].low_stamp, "142110");
    EXPECT_EQ(stations().entries[0].high_wind, 20);

    // A station first heard without temperature: its temperatures are not known yet.
    feed("E21TMW-3>APESPG:!1243.50N/10132.50E_270/005\r");
    ASSERT_EQ(stations().count, 2);
    const WeatherStation& w = stations().entries[1];
    EXPECT_EQ(w.low_stamp + w.high_stamp, "");
    EXPECT_EQ(w.high_wind, 5);
    feed("E21TMW-3>APESPG:@151008z1243.50N/10132.50E_270/005t-05\r");
    EXPECT_EQ(w.low_temperature, -5);
    EXPECT_EQ(w.high_temperature, -5);
}

TEST_F(HeardAprs, RepeatsTheDuplicateRule) {
    const std::string report = "W1AW>APX133:@092345z4903.50N/07201.75W_.../...t075\r";
    feed(report);
    feed(report);
    EXPECT_EQ(list_line(1), "");
    feed("N0CALL>APRS:@092345z4903.50N/07201.75W_180/005t060\r");  // read by the position form
    feed(report);
    EXPECT_EQ(list_line(0).substr(0, 13), "092345   W1AW");
    EXPECT_EQ(list_line(1).substr(0, 15), "092345   N0CALL");
}

TEST_F(HeardAprs, ObjectsAreBookedUnderTheirNames) {
    feed("N0CALL>APRS:;BRENDA   *092345z4903.50N/07201.75W_220/004g005t077\r");
    ASSERT_EQ(stations().count, 1);
    EXPECT_EQ(stations().entries[0].callsign, "BRENDA");
    EXPECT_EQ(list_line(0).substr(0, 19), "092345   BRENDA    ");
    EXPECT_EQ(heard().entries[0].weather_beacons, 0);  // the sender heard, the object not
}

TEST_F(HeardAprs, AboveTwoHundredIsBookedButNeitherShownNorListed) {
    feed("E25MVI-1>AESPG4:@142102z1346.01N\\10056.81E_000/000g000t201h00\r");
    EXPECT_EQ(stations().entries[0].high_temperature, 201);
    EXPECT_EQ(row(15), "");
    EXPECT_EQ(list_line(0), "");
}

// BEACON.LOG takes the line as received, comment and all, which the three
// forms would have cut at its first blank past column 20.
TEST_F(HeardAprs, BeaconLogTakesTheWholeLine) {
    node.state.beacon_log_on = -1;
    const std::string line =
        "N0CALL>APU25N,TCPIP*,qAC,T2TOKYO3:@011241z3558.58N/13629.67E_.../...g   t033r000p020"
        "P020b09860h98Oregon WMR100N Weather Station {UIV32N}";
    feed(line + "\r");
    EXPECT_EQ(list_line(0).substr(0, 30), "011241   N0CALL    ... ...   0");
    EXPECT_EQ(fake.files.contents("BEACON.LOG"),
              line.substr(0, 79) + "\r\n" + line.substr(79, 20) + "\r\n");
}

}  // namespace
}  // namespace zephyx
