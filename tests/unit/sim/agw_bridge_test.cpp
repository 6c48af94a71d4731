#include "common/agw_bridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

using namespace std::string_literals;
using namespace std::chrono_literals;

constexpr std::time_t wall = 1'700'000'000;
const SteadyTime start{};

// A frame as the fake Direwolf reads it, in one comparable text: kind, calls, PID and data.
std::string shown(const AgwFrame& frame) {
    return std::string(1, frame.kind) + "|" + frame.call_from + "|" + frame.call_to + "|" +
           std::to_string(frame.pid) + "|" + frame.data;
}

// Direwolf's side of the AGW connection: reads what the bridge sent, sends frames to it.
struct FakeDirewolf {
    AgwBridge& bridge;
    SteadyTime now = start;

    std::vector<std::string> take_frames() {
        AgwReader reader;
        feed_agw(reader, bridge.to_agw);
        bridge.to_agw.clear();
        std::vector<std::string> frames;
        AgwFrame frame;
        while (read_agw_frame(reader, frame) == AgwRead::frame) frames.push_back(shown(frame));
        EXPECT_TRUE(reader.pending.empty());
        return frames;
    }

    bool send(char kind, const std::string& from, const std::string& to,
              const std::string& data = "", uint8_t pid = 0) {
        return bridge_from_agw(bridge, encode_agw_frame({0, kind, pid, from, to, data}), wall, now);
    }
};

std::string take_output(AgwBridge& bridge) {
    return std::exchange(bridge.tnc.output, {});
}

std::vector<std::string> take_log(AgwBridge& bridge) {
    std::vector<std::string> lines;
    for (const TncEvent& event : bridge.log)
        lines.push_back(event.kind + "|" + event.peer + "|" + event.text);
    bridge.log.clear();
    return lines;
}

// A bridge whose node has opened the line and sent MYCALL, with Direwolf there.
AgwBridge ready_bridge(const std::string& init = "MYCALL N0DEMO\r") {
    AgwBridge bridge;
    bridge.server = "localhost:8000";
    bridge.tnc.settings.stamp = false;
    tnc_peer_arrived(bridge.tnc);
    bridge_from_node(bridge, init, wall, start);
    bridge_agw_up(bridge);
    bridge.tnc.output.clear();
    bridge.log.clear();
    return bridge;
}

// One AX.25 address field: six characters shifted left by a bit, then the SSID byte with the H
// bit (relayed) and the E bit (last address).
std::string address(const std::string& call, int ssid, bool repeated = false, bool last = false) {
    std::string out;
    for (size_t i = 0; i < 6; ++i)
        out += static_cast<char>(static_cast<unsigned char>(i < call.size() ? call[i] : ' ') << 1);
    out += static_cast<char>((repeated ? 0x80 : 0) | 0x60 | (ssid << 1) | (last ? 1 : 0));
    return out;
}

// The data of a raw ('K') frame heard on channel 0.
std::string raw(const std::string& frame) {
    return "\0"s + frame;
}

const std::string via_wide = "\x02WIDE1-1\0\0\0WIDE2-1\0\0\0"s;

// --- registration ---

TEST(SimAgwBridge, RawFramesOnAndTheNodesCallRegistered) {
    AgwBridge bridge;
    bridge.server = "localhost:8000";
    FakeDirewolf direwolf{bridge};
    bridge_agw_up(bridge);
    // MYCALL unknown yet: only the raw frames are switched on.
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"k|||0|"}));
    bridge_from_node(bridge, "MYCALL N0DEMO\r", wall, start);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"X|N0DEMO||0|"}));
    bridge_from_node(bridge, "MY K1ABC-7\rMYCALL K1ABC-7\r", wall, start);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"x|N0DEMO||0|", "X|K1ABC-7||0|"}));
    // A call Direwolf refuses is shown once, on a line of its own.
    take_output(bridge);
    EXPECT_TRUE(direwolf.send('X', "K1ABC-7", "", "\0"s));
    EXPECT_EQ(take_output(bridge),
              "\r[bridge] Direwolf did not register K1ABC-7: connects to it will not reach the "
              "node\r");
    // On a new connection both are sent again.
    bridge_agw_lost(bridge, "end of stream");
    bridge_agw_up(bridge);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"k|||0|", "X|K1ABC-7||0|"}));
}

// --- UI frames ---

TEST(SimAgwBridge, ConverseLinesGoOutAsUiFrames) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.take_frames();
    bridge_from_node(bridge, "K\r@150000z/beacon\r\x03\r", wall, start);
    bridge_from_node(bridge, "UNPROTO APRS VIA WIDE1-1,WIDE2-1\rK\r:N0CALL   :ack1\r\x03\r", wall,
                     start);
    EXPECT_EQ(direwolf.take_frames(),
              (std::vector<std::string>{"M|N0DEMO|CQ|240|@150000z/beacon",
                                        "V|N0DEMO|APRS|240|" + via_wide + ":N0CALL   :ack1"}));
    EXPECT_EQ(take_log(bridge),
              (std::vector<std::string>{"UNPROTO|CQ|@150000z/beacon",
                                        "UNPROTO|APRS VIA WIDE1-1,WIDE2-1|:N0CALL   :ack1"}));
}

TEST(SimAgwBridge, FramesHeardBecomeMonitoredLines) {
    struct Case {
        const char* what;
        std::string frame;
        std::string output;
    };
    const std::string ui = "\x03\xF0"s;
    const Case cases[] = {
        {"heard directly",
         address("APRS", 0) + address("W1AW", 0, false, true) + ui + "_10090556c220",
         "W1AW>APRS:_10090556c220\r"},
        {"the last relaying digipeater starred",
         address("APRS", 0) + address("W1AW", 0) + address("RELAY", 0, true) +
             address("WIDE2", 2, true) + address("WIDE2", 1, false, true) + ui + "x",
         "W1AW>APRS,RELAY,WIDE2-2*,WIDE2-1:x\r"},
        {"bytes as they came",
         address("APRS", 0) + address("W1AW", 0, false, true) + ui +
             "72\xF8"
             "F\x03\x1B[2J",
         "W1AW>APRS:72\xF8"
         "F\x03\x1B[2J\r"},
        {"a frame longer than any line of the node",
         address("APRS", 0) + address("W1AW", 0, false, true) + ui + std::string(1500, 'a'),
         "W1AW>APRS:" + std::string(1500, 'a') + "\r"},
        {"an information field that ends its line itself",
         address("APRS", 0) + address("W1AW", 0, false, true) + ui + "text\r", "W1AW>APRS:text\r"},
        {"an I frame of two other stations",
         address("K1ABC", 0) + address("W1AW", 0, false, true) + "\x22\xF0" + "hi\r",
         "W1AW>K1ABC:hi\r"},
        {"an I frame of the node's connection",
         address("N0DEMO", 0) + address("W1AW", 0, false, true) + "\x22\xF0" + "//WX\r", ""},
        {"a SABM", address("N0DEMO", 0) + address("W1AW", 0, false, true) + "\x3F", ""},
        {"the node's own frame, not relayed",
         address("APRS", 0) + address("N0DEMO", 0) + address("WIDE1", 1, false, true) + ui + "x",
         ""},
        {"the node's own frame relayed",
         address("APRS", 0) + address("N0DEMO", 0) + address("WIDE1", 1, true, true) + ui + "x",
         "N0DEMO>APRS,WIDE1-1*:x\r"},
        {"no frame", "\x01\x02\x03"s, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AgwBridge bridge = ready_bridge();
        FakeDirewolf direwolf{bridge};
        EXPECT_TRUE(direwolf.send('K', "W1AW", "APRS", raw(c.frame)));
        // The prompt stands before it, so a monitored line starts with a line end.
        EXPECT_EQ(take_output(bridge), c.output.empty() ? "" : "\r" + c.output);
    }
    // MONITOR OFF: nothing heard is shown.
    AgwBridge bridge = ready_bridge("MYCALL N0DEMO\rMONITOR OFF\r");
    FakeDirewolf direwolf{bridge};
    EXPECT_TRUE(direwolf.send('K', "W1AW", "APRS", raw(cases[0].frame)));
    EXPECT_EQ(take_output(bridge), "");
}

// --- connections ---

TEST(SimAgwBridge, StationConnectsExchangesDataAndDisconnects) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.take_frames();
    EXPECT_TRUE(direwolf.send('C', "W1AW", "N0DEMO", "*** CONNECTED To Station W1AW\r\0"s));
    EXPECT_EQ(take_output(bridge), "\r*** CONNECTED to W1AW\r");
    EXPECT_EQ(bridge.tnc.mode, TncMode::converse);
    // Its data reaches the node as it came, split or not.
    EXPECT_TRUE(direwolf.send('D', "W1AW", "N0DEMO", "//W", agw_text_pid));
    EXPECT_TRUE(direwolf.send('D', "W1AW", "N0DEMO", "X\r", agw_text_pid));
    EXPECT_EQ(take_output(bridge), "//WX\r");
    // The node's lines go back to it, each with its carriage return.
    bridge_from_node(bridge, "06-15-2026 10:01\rWIND NNE 12.0 MPH\r", wall, start);
    EXPECT_EQ(direwolf.take_frames(),
              (std::vector<std::string>{"D|N0DEMO|W1AW|240|06-15-2026 10:01\r",
                                        "D|N0DEMO|W1AW|240|WIND NNE 12.0 MPH\r"}));
    EXPECT_EQ(take_log(bridge), (std::vector<std::string>{"CONN|W1AW|06-15-2026 10:01",
                                                          "CONN|W1AW|WIND NNE 12.0 MPH"}));
    // Data of another station, or to another call, is not the node's.
    EXPECT_TRUE(direwolf.send('D', "K1ABC", "N0DEMO", "not ours\r", agw_text_pid));
    EXPECT_TRUE(direwolf.send('D', "W1AW", "K1ABC", "not ours\r", agw_text_pid));
    EXPECT_EQ(take_output(bridge), "");
    EXPECT_TRUE(direwolf.send('d', "W1AW", "N0DEMO", "*** DISCONNECTED From Station W1AW\r\0"s));
    EXPECT_EQ(take_output(bridge), "*** DISCONNECTED\rcmd:");
    EXPECT_EQ(bridge.tnc.mode, TncMode::command);
    EXPECT_TRUE(direwolf.take_frames().empty());
}

TEST(SimAgwBridge, NodeDisconnectsOnceItsDataIsAcknowledged) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.send('C', "W1AW", "N0DEMO");
    direwolf.take_frames();
    take_output(bridge);
    // "//BYE": the last line, the byte 3, then "D".
    bridge_from_node(bridge, "73\r\x03\rD\r", wall, start);
    EXPECT_EQ(take_output(bridge), "cmd:\rcmd:\r*** DISCONNECTED\rcmd:");
    // The data goes first; the disconnect waits until Direwolf has nothing left for the station.
    EXPECT_EQ(direwolf.take_frames(),
              (std::vector<std::string>{"D|N0DEMO|W1AW|240|73\r", "Y|N0DEMO|W1AW|0|"}));
    EXPECT_FALSE(bridge_wake_time(bridge).has_value());  // until the answer comes
    direwolf.send('Y', "N0DEMO", "W1AW", "\x01\0\0\0"s);
    EXPECT_TRUE(direwolf.take_frames().empty());
    ASSERT_EQ(bridge_wake_time(bridge), start + 500ms);
    bridge_tick(bridge, start + 499ms);
    EXPECT_TRUE(direwolf.take_frames().empty());
    bridge_tick(bridge, start + 500ms);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"Y|N0DEMO|W1AW|0|"}));
    direwolf.now = start + 1s;
    direwolf.send('Y', "N0DEMO", "W1AW", "\0\0\0\0"s);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"d|N0DEMO|W1AW|0|"}));
    EXPECT_FALSE(bridge_wake_time(bridge).has_value());
    // Direwolf's own notice of the end changes nothing more.
    direwolf.send('d', "W1AW", "N0DEMO", "*** DISCONNECTED From Station W1AW\r\0"s);
    EXPECT_EQ(take_output(bridge), "");
}

TEST(SimAgwBridge, DisconnectGoesAfterAMinuteWhateverIsLeft) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.send('C', "W1AW", "N0DEMO");
    bridge_from_node(bridge, "\x03\rD\r", wall, start);
    direwolf.take_frames();
    direwolf.now = start + 60s;
    direwolf.send('Y', "N0DEMO", "W1AW", "\x04\0\0\0"s);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"d|N0DEMO|W1AW|0|"}));
}

TEST(SimAgwBridge, SecondStationIsSentAway) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.send('C', "W1AW", "N0DEMO");
    direwolf.take_frames();
    take_output(bridge);
    direwolf.send('C', "K1ABC", "N0DEMO");
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"d|N0DEMO|K1ABC|0|"}));
    EXPECT_EQ(take_output(bridge), "");
    EXPECT_EQ(bridge.tnc.connected_call, "W1AW");
    // Its disconnect does not touch the node's connection.
    direwolf.send('d', "K1ABC", "N0DEMO");
    EXPECT_EQ(take_output(bridge), "");
    EXPECT_EQ(bridge.tnc.connected_call, "W1AW");
}

TEST(SimAgwBridge, NodeConnectsOut) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.take_frames();
    bridge_from_node(bridge, "C W1AW\r", wall, start);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"C|N0DEMO|W1AW|0|"}));
    direwolf.send('C', "W1AW", "N0DEMO", "*** CONNECTED With Station W1AW\r\0"s);
    EXPECT_EQ(take_output(bridge), "\r*** CONNECTED to W1AW\r");
    direwolf.send('d', "W1AW", "N0DEMO");
    take_output(bridge);
    // Through digipeaters; the station does not answer.
    bridge_from_node(bridge, "C K1ABC VIA RELAY\r", wall, start);
    EXPECT_EQ(direwolf.take_frames(),
              (std::vector<std::string>{"v|N0DEMO|K1ABC|0|\x01RELAY\0\0\0\0\0"s}));
    direwolf.send('d', "K1ABC", "N0DEMO", "*** DISCONNECTED RETRYOUT With K1ABC\r\0"s);
    EXPECT_EQ(take_output(bridge), "\r*** retry count exceeded\r*** DISCONNECTED\rcmd:");
}

// --- faults ---

TEST(SimAgwBridge, DirewolfLostAndBack) {
    AgwBridge bridge = ready_bridge();
    FakeDirewolf direwolf{bridge};
    direwolf.send('C', "W1AW", "N0DEMO");
    take_output(bridge);
    direwolf.take_frames();
    bridge_agw_lost(bridge, "Connection refused");
    EXPECT_EQ(take_output(bridge),
              "[bridge] no Direwolf at localhost:8000 (Connection refused), retry every 3 s\r"
              "*** DISCONNECTED\rcmd:");
    // Shown once, however often the retries fail.
    bridge_agw_lost(bridge, "Connection refused");
    EXPECT_EQ(take_output(bridge), "");
    // Meanwhile the TNC answers the node; nothing goes on the air, nothing is logged as sent.
    bridge_from_node(bridge, "K\rbeacon\r\x03\rD\r", wall, start);
    EXPECT_EQ(take_output(bridge), "\rcmd:\rcmd:\r?not while disconnected\rcmd:");
    EXPECT_TRUE(direwolf.take_frames().empty());
    EXPECT_TRUE(take_log(bridge).empty());
    bridge_from_node(bridge, "C W1AW\r", wall, start);
    EXPECT_EQ(take_output(bridge), "\r*** retry count exceeded\r*** DISCONNECTED\rcmd:");
    // Back: said once, the raw frames and the call set up again, and lines go out.
    bridge_agw_up(bridge);
    EXPECT_EQ(take_output(bridge), "\r[bridge] Direwolf at localhost:8000 answers again\r");
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"k|||0|", "X|N0DEMO||0|"}));
    bridge_from_node(bridge, "K\rbeacon\r\x03\r", wall, start);
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"M|N0DEMO|CQ|240|beacon"}));
}

TEST(SimAgwBridge, NodeThatComesLaterSeesDirewolfMissing) {
    AgwBridge bridge;
    bridge.server = "localhost:8000";
    bridge_agw_lost(bridge, "Connection refused");
    bridge.tnc.output.clear();  // nobody had the line open
    bridge_node_arrived(bridge);
    EXPECT_EQ(take_output(bridge),
              "cmd:\r[bridge] no Direwolf at localhost:8000 (Connection refused), retry every 3 "
              "s\r");
    // Once Direwolf is there, a node that comes sees the prompt alone.
    bridge_agw_up(bridge);
    bridge.tnc.output.clear();
    bridge_node_arrived(bridge);
    EXPECT_EQ(take_output(bridge), "cmd:");
}

TEST(SimAgwBridge, BrokenStreamIsReported) {
    AgwBridge bridge = ready_bridge();
    std::string header(36, '\0');
    header[4] = 'K';
    header[30] = '\x01';  // 65536 bytes announced
    EXPECT_FALSE(bridge_from_agw(bridge, header, wall, start));
}

TEST(SimAgwBridge, WithoutMycallNothingGoesOnTheAir) {
    AgwBridge bridge = ready_bridge("");
    FakeDirewolf direwolf{bridge};
    EXPECT_EQ(direwolf.take_frames(), (std::vector<std::string>{"k|||0|"}));
    bridge_from_node(bridge, "K\rfirst\rsecond\r", wall, start);
    EXPECT_EQ(take_output(bridge), "\r[bridge] MYCALL is not set: nothing goes on the air\r");
    EXPECT_TRUE(direwolf.take_frames().empty());
    EXPECT_TRUE(take_log(bridge).empty());
}

}  // namespace
}  // namespace zephyx::sim
