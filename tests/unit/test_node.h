#pragma once
// A node on the fake platform, for unit tests of every subsystem.
#include <string>

#include "core/node.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {

struct TestNode {
    FakePlatform fake;
    Node node{fake.platform};

    // The TNC and station links the node opened (COM1 TNC, COM2 station by default).
    FakeSerialLink& tnc() { return fake.ports.link(node.config.tnc_port); }
    FakeSerialLink& station() {
        return fake.ports.link(node.config.tnc_port == "COM1" ? "COM2" : "COM1");
    }
    // Screen row as text, trailing blanks removed.
    std::string row(int r) const {
        std::string text = node.screen.row_text(r);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

// The station of the documented beacon example: the 15th at 14:35, wind 12, gust 18
// from 225, 85 F, no rain in the last hour, 12 hundredths today.
inline void set_example_station(TestNode& t) {
    t.fake.clock.set(1997, 6, 15, 14, 35, 20);
    Node& node = t.node;
    node.config.latitude = "3150.50N";
    node.config.longitude = "10225.30W";
    node.config.rain_gauge_factor = 100;
    node.state.sample.direction_degrees = "270";
    node.state.sample.wind_speed = 12;
    node.state.sample.temperature = 85;
    node.state.sample.rain_counter = 12;
    node.state.extremes.gust = 18;
    node.state.extremes.gust_direction = "225";
    node.state.extremes.high_temperature = 85;
    node.state.extremes.low_temperature = 60;
    node.state.beacon_text = "Test";
}

// A zphx.cfg as the setup writes it.
inline std::string config_file(const std::string& port = "COM1", const std::string& baud = "9600",
                               const std::string& log = "WX.LOG",
                               const std::string& call = "N0CALL") {
    return "\"TNC=" + port + "\"\r\n\"BAUDRATE=" + baud +
           "\"\r\n\"LATITUDE=4903.50N\"\r\n\"LONGITUDE=07201.75W\"\r\n\"Rain Gauge= 100\"\r\n"
           "\"KPH=N\"\r\n\"LOGFILE NAME=" +
           log + "\"\r\n\"Zephyx weather\"\r\n\"\"\r\n\"" + call + "\"\r\n";
}

}  // namespace zephyx
