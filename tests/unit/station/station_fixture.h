#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/node.h"
#include "platform/fake/fake_platform.h"
#include "station/station_link.h"

namespace zephyx {

// A station record as a line read: lead character, kind, direction, then the
// hexadecimal fields for speed, temperature + 56, the extra field and rain.
inline std::string station_line(char kind, char direction, int speed_field, int temperature_f,
                                int rain_counts) {
    char text[32];
    std::snprintf(text, sizeof text, "x%c%c%02X%02X0000%04X", kind, direction,
                  static_cast<unsigned>(speed_field), static_cast<unsigned>(temperature_f + 56),
                  static_cast<unsigned>(rain_counts) & 0xFFFFu);
    return text;
}

// A node with the main screen up and the station link open on COM2.
class StationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake.clock.set(2026, 6, 15, 14, 35, 0);
        node.config.rain_gauge_factor = 100;
        node.station_port = "COM2";
        node.full_screen = true;
        node.screen.set_colour(7, 1);
        node.screen.set_print_area(15, 22);
        open_station_link(node);
    }

    FakeSerialLink& link() { return fake.ports.link("COM2"); }

    // Start-up input with `first` as the first whole record the station sends.
    void start_with(const std::string& first) {
        link().receive("00000012\r" + first + "\r");
        start_station_input(node);
    }

    FakePlatform fake;
    Node node{fake.platform};
};

}  // namespace zephyx
