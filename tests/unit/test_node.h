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
