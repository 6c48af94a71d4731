#pragma once
#include <gtest/gtest.h>

#include <string>

#include "console/main_screen.h"
#include "packet/heard_beacon.h"
#include "tnc_fixture.h"

namespace zephyx {

// A running node as the heard-station work sees it: TNC link open, main frame
// drawn, own callsign MYCALL, the clock at 10:07:30 on 06-15-2026.
struct HeardNode : TncNode {
    HeardNode() {
        fake.clock.set(2026, 6, 15, 10, 7, 30);
        node.config.callsign = "MYCALL   ";
        node.full_screen = true;
        draw_main_frame(node);
    }
    // Decodes a line as the TNC's current line.
    void decode(const std::string& line) {
        node.state.tnc.current_line = line;
        decode_heard_beacon(node);
    }
    const WeatherStationTable& stations() const { return node.state.weather_stations; }
    const HeardStationTable& heard() const { return node.state.heard; }
    const std::string& list_line(std::size_t i) { return beacon_line(node.state.beacon_lines, i); }
};

struct HeardFixture : ::testing::Test, HeardNode {};

// The data model's example of the position form, as the TNC ends it.
inline const std::string kExampleLine =
    "N0CALL>APRS,WIDE:/092345z3150.00N/10230.00W_180/005g010t075r001p012P010h50b0132\r";

}  // namespace zephyx
