// The TNC bridge without its I/O: the text-mode TNC machine on the node's side, an AGW client of
// Direwolf on the other. Bytes come in from both sides; bytes for both sides wait in the record.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/agw_frame.h"
#include "common/paced_output.h"
#include "common/tnc_machine.h"

namespace zephyx::sim {

// A station the node disconnected: AGW drops the frames still queued for it when it is told to
// disconnect, so the bridge first waits until they are acknowledged.
struct AgwClosing {
    std::string call;
    std::optional<SteadyTime> ask_at;  // when to ask how many of its frames wait; none while
                                       // an answer is awaited
    SteadyTime give_up_at{};           // disconnect then, acknowledged or not
};

// Everything the bridge knows.
struct AgwBridge {
    TncMachine tnc;
    uint8_t channel = 0;         // Direwolf's radio channel, its AGW port
    std::string server;          // "HOST:PORT" of Direwolf, as the notices name it
    bool up = false;             // the AGW connection stands
    bool loss_shown = false;     // the notice that Direwolf is missing has been shown
    std::string loss_notice;     // that notice, shown again to a node that opens the line later
    bool no_call_shown = false;  // the notice that MYCALL is missing has been shown
    std::string registered;      // the call registered with AGW on this connection; empty: none
    std::optional<AgwClosing> closing;
    AgwReader reader;
    std::string to_agw;              // bytes for Direwolf, not yet sent
    std::vector<TncEvent> log;       // lines for the transmit log, oldest first
    std::vector<std::string> notes;  // what the operator reads on standard error
};

// How often the program tries to reach a missing Direwolf.
inline constexpr int agw_retry_seconds = 3;

// The node opened the line: the prompt, and the notice of a Direwolf still missing, which went
// to nobody when it was first shown.
void bridge_node_arrived(AgwBridge& bridge);

// Takes bytes the node sent: the TNC machine runs them, and what it transmits or asks of the
// link goes to Direwolf.
void bridge_from_node(AgwBridge& bridge, std::string_view bytes, std::time_t wall_now,
                      SteadyTime now);

// Takes bytes Direwolf sent: frames heard become monitored lines, a station's connect, data and
// disconnect reach the node. False when the stream is broken; the caller then drops the
// connection and calls bridge_agw_lost.
bool bridge_from_agw(AgwBridge& bridge, std::string_view bytes, std::time_t wall_now,
                     SteadyTime now);

// The AGW connection stands (again): raw frames are switched on and MYCALL registered.
void bridge_agw_up(AgwBridge& bridge);

// The AGW connection failed or could not be made, for the reason given: a connection ends with
// "*** DISCONNECTED", and the loss is shown once on the node's side as a line of its own.
void bridge_agw_lost(AgwBridge& bridge, std::string_view reason);

// Does what is due by now (asking again how many frames of a closing connection wait).
void bridge_tick(AgwBridge& bridge, SteadyTime now);

// Returns when bridge_tick has something to do, or nullopt.
std::optional<SteadyTime> bridge_wake_time(const AgwBridge& bridge);

}  // namespace zephyx::sim
