#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "packet/command_server.h"
#include "packet/tnc_link.h"
#include "test_node.h"

namespace zephyx {

// A WxNode with a user connected, the TNC link open on the fake COM1 and the
// station's record at hand (//TIME opens the data log anew with it).
struct CommandFixture : ::testing::Test {
    TestNode t;
    Node& node = t.node;
    StationState& s = node.state;

    CommandFixture() {
        t.fake.clock.set(2026, 6, 15, 10, 7, 30);
        s.connected = 1;
        s.start_stamp = "06-15-2026   09:00:00";
        s.connect_log.entries[0] = "N0CALL [06/15/26 09:59:00]\r";
        s.station_input.current_record = "?*41C5D00000012";
        node.config.log_name = "WX.LOG";
        open_tnc_link(node);
    }

    // Hands a received line to the server as the TNC link does at its carriage return.
    void serve(const std::string& line) {
        s.tnc.current_line = line;
        s.tnc.last_char = "\r";
        serve_command_line(node, line);
    }
    std::string sent() { return t.tnc().written; }
};

// The bytes of lines sent to the TNC, each ended by one carriage return.
inline std::string as_sent(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r";
    return bytes;
}

// The lines of what was sent, split at every carriage return.
inline std::vector<std::string> sent_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\r') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

}  // namespace zephyx
