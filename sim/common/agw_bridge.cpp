#include "common/agw_bridge.h"

#include <chrono>
#include <utility>

#include "common/ax25_frame.h"

namespace zephyx::sim {

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr milliseconds closing_ask_interval{500};
constexpr seconds closing_limit{60};
const std::string no_call = "NOCALL";

void send_frame(AgwBridge& bridge, char kind, std::string_view call_from, std::string_view to,
                std::string data = {}, uint8_t pid = 0) {
    bridge.to_agw += encode_agw_frame(
        {bridge.channel, kind, pid, std::string(call_from), std::string(to), std::move(data)});
}

// A notice the node shows as a line of its own; worded so that nothing the node looks for in a
// received line ("** CON", "** DIS", "//", ">", the words of weather and messages) is in it.
// Returns the line shown.
std::string notice(AgwBridge& bridge, const std::string& text) {
    const std::string line = "[bridge] " + text;
    tnc_notice(bridge.tnc, line);
    bridge.notes.push_back(text);
    return line;
}

bool call_known(const AgwBridge& bridge) {
    return bridge.tnc.settings.mycall != no_call;
}

// Registers the node's call, so that connects to it are ours, and lets an earlier one go.
void register_call(AgwBridge& bridge) {
    const std::string wanted = call_known(bridge) ? bridge.tnc.settings.mycall : "";
    if (!bridge.up || wanted == bridge.registered) return;
    if (!bridge.registered.empty()) send_frame(bridge, 'x', bridge.registered, "");
    if (!wanted.empty()) send_frame(bridge, 'X', wanted, "");
    bridge.registered = wanted;
    bridge.no_call_shown = false;
}

// Sends a line the node transmitted; false when it cannot go on the air now.
bool transmit(AgwBridge& bridge, const TncEvent& event) {
    if (!bridge.up) return false;
    if (!call_known(bridge)) {
        if (!bridge.no_call_shown) notice(bridge, "MYCALL is not set: nothing goes on the air");
        bridge.no_call_shown = true;
        return false;
    }
    const std::string& mycall = bridge.tnc.settings.mycall;
    if (event.kind == "CONN") {
        // Lines to a station keep their carriage return, so it sees them as lines.
        send_frame(bridge, 'D', mycall, event.peer, event.text + "\r", agw_text_pid);
        return true;
    }
    const std::optional<Ax25Path> path = parse_path(event.peer);
    if (!path) return false;
    if (path->via.empty()) {
        send_frame(bridge, 'M', mycall, path->destination, event.text, agw_text_pid);
    } else {
        send_frame(bridge, 'V', mycall, path->destination, agw_via_data(path->via, event.text),
                   agw_text_pid);
    }
    return true;
}

void start_closing(AgwBridge& bridge, const std::string& call, SteadyTime now) {
    if (bridge.closing && bridge.closing->call != call)
        send_frame(bridge, 'd', bridge.registered, bridge.closing->call);
    bridge.closing = AgwClosing{call, now, now + closing_limit};
    bridge_tick(bridge, now);
}

void carry_out(AgwBridge& bridge, const TncRequest& request, SteadyTime now) {
    switch (request.kind) {
        case TncRequest::Kind::connect:
            if (!bridge.up || bridge.registered.empty()) {
                if (bridge.up) notice(bridge, "MYCALL is not set: no connect");
                tnc_connect_failed(bridge.tnc);
            } else if (request.via.empty()) {
                send_frame(bridge, 'C', bridge.registered, request.call);
            } else {
                send_frame(bridge, 'v', bridge.registered, request.call,
                           agw_via_data(request.via, ""));
            }
            break;
        case TncRequest::Kind::disconnect:
            if (bridge.up) start_closing(bridge, request.call, now);
            break;
    }
}

// Moves the machine's log lines to the bridge's log.
void collect_log(AgwBridge& bridge) {
    for (TncEvent& event : bridge.tnc.events) bridge.log.push_back(std::move(event));
    bridge.tnc.events.clear();
}

// What the machine did: lines on the air first (so data goes before a disconnect), then the
// link requests. A line that cannot go on the air is not logged as sent.
void act(AgwBridge& bridge, SteadyTime now) {
    register_call(bridge);
    const std::vector<TncEvent> events = std::exchange(bridge.tnc.events, {});
    for (const TncEvent& event : events) {
        const bool on_air = event.kind == "UNPROTO" || event.kind == "CONN";
        if (!on_air || transmit(bridge, event)) bridge.log.push_back(event);
    }
    const std::vector<TncRequest> requests = std::exchange(bridge.tnc.requests, {});
    for (const TncRequest& request : requests) carry_out(bridge, request, now);
    collect_log(bridge);  // the notices shown meanwhile
}

// A frame heard on the channel, shown as a text-mode TNC monitors it: UI frames, and I frames
// that are not the node's own connection (its data comes as connected data).
void heard(AgwBridge& bridge, const AgwFrame& frame) {
    if (frame.data.empty() || static_cast<uint8_t>(frame.data[0]) >> 4 != bridge.channel) return;
    const std::optional<Ax25Frame> ax25 = decode_ax25(std::string_view(frame.data).substr(1));
    if (!ax25 || ax25->kind == Ax25Kind::other) return;
    const std::string& mycall = bridge.registered;
    const bool ours =
        !mycall.empty() && (ax25->source.call == mycall || ax25->destination.call == mycall);
    if (ax25->kind == Ax25Kind::information && ours) return;
    bool relayed = false;
    for (const Ax25Address& digipeater : ax25->digipeaters)
        relayed = relayed || digipeater.repeated;
    if (!mycall.empty() && ax25->source.call == mycall && !relayed) return;  // our own, as sent
    tnc_monitor_packet(bridge.tnc, monitor_line(*ax25));
}

void station_connected(AgwBridge& bridge, const std::string& call, std::time_t wall_now) {
    TncMachine& tnc = bridge.tnc;
    if (call == tnc.connected_call) return;
    if (!tnc.connected_call.empty()) {
        // One connection at a time, as a single-stream TNC: a second station is sent away.
        send_frame(bridge, 'd', bridge.registered, call);
        bridge.notes.push_back(call + " connected while " + tnc.connected_call + " is; sent away");
        return;
    }
    if (!tnc.connecting_call.empty() && tnc.connecting_call != call)
        send_frame(bridge, 'd', bridge.registered, tnc.connecting_call);
    if (bridge.closing && bridge.closing->call == call) bridge.closing.reset();
    tnc_connect(tnc, call, "", wall_now);
}

void station_disconnected(AgwBridge& bridge, const std::string& call) {
    TncMachine& tnc = bridge.tnc;
    if (bridge.closing && bridge.closing->call == call) bridge.closing.reset();
    if (call == tnc.connected_call) {
        tnc_disconnect(tnc);
    } else if (call == tnc.connecting_call) {
        tnc_connect_failed(tnc);
    }
}

void outstanding(AgwBridge& bridge, const AgwFrame& frame, SteadyTime now) {
    if (!bridge.closing || frame.call_to != bridge.closing->call) return;
    AgwClosing& closing = *bridge.closing;
    const std::optional<uint32_t> count = agw_count(frame.data);
    if ((count && *count == 0) || now >= closing.give_up_at) {
        send_frame(bridge, 'd', bridge.registered, closing.call);
        bridge.closing.reset();
    } else {
        closing.ask_at = now + closing_ask_interval;
    }
}

void take_frame(AgwBridge& bridge, const AgwFrame& frame, std::time_t wall_now, SteadyTime now) {
    if (frame.port != bridge.channel) return;
    const bool for_us = !bridge.registered.empty() && frame.call_to == bridge.registered;
    switch (frame.kind) {
        case 'K':
            heard(bridge, frame);
            break;
        case 'X':
            if (!frame.data.empty() && frame.data[0] != 1 && frame.call_from == bridge.registered)
                notice(bridge, "Direwolf did not register " + frame.call_from +
                                   ": connects to it will not reach the node");
            break;
        case 'C':
            if (for_us) station_connected(bridge, frame.call_from, wall_now);
            break;
        case 'D':
            if (for_us && frame.call_from == bridge.tnc.connected_call)
                tnc_station_data(bridge.tnc, frame.data);
            break;
        case 'd':
            if (for_us) station_disconnected(bridge, frame.call_from);
            break;
        case 'Y':
            outstanding(bridge, frame, now);
            break;
        default:
            break;  // version, port information and the like are not needed
    }
}

}  // namespace

void bridge_node_arrived(AgwBridge& bridge) {
    tnc_peer_arrived(bridge.tnc);
    if (!bridge.up && bridge.loss_shown) {
        tnc_notice(bridge.tnc, bridge.loss_notice);
        collect_log(bridge);
    }
}

void bridge_from_node(AgwBridge& bridge, std::string_view bytes, std::time_t wall_now,
                      SteadyTime now) {
    tnc_receive(bridge.tnc, bytes, wall_now);
    act(bridge, now);
}

bool bridge_from_agw(AgwBridge& bridge, std::string_view bytes, std::time_t wall_now,
                     SteadyTime now) {
    feed_agw(bridge.reader, bytes);
    AgwFrame frame;
    for (;;) {
        switch (read_agw_frame(bridge.reader, frame)) {
            case AgwRead::frame:
                take_frame(bridge, frame, wall_now, now);
                break;
            case AgwRead::incomplete:
                act(bridge, now);
                return true;
            case AgwRead::broken:
                act(bridge, now);
                return false;
        }
    }
}

void bridge_agw_up(AgwBridge& bridge) {
    bridge.up = true;
    bridge.reader = {};
    bridge.to_agw.clear();
    bridge.registered.clear();
    send_frame(bridge, 'k', "", "");  // raw frames: a switch, off on every new connection
    if (bridge.loss_shown) {
        notice(bridge, "Direwolf at " + bridge.server + " answers again");
    } else {
        bridge.notes.push_back("Direwolf at " + bridge.server + " answers");
    }
    bridge.loss_shown = false;
    register_call(bridge);
}

void bridge_agw_lost(AgwBridge& bridge, std::string_view reason) {
    bridge.up = false;
    bridge.registered.clear();
    bridge.closing.reset();
    bridge.to_agw.clear();
    bridge.reader = {};
    if (!bridge.loss_shown) {
        // Short enough for one line of the node's monitor area with a usual address.
        bridge.loss_notice =
            notice(bridge, "no Direwolf at " + bridge.server + " (" + std::string(reason) +
                               "), retry every " + std::to_string(agw_retry_seconds) + " s");
        bridge.loss_shown = true;
    }
    if (!tnc_disconnect(bridge.tnc) && !bridge.tnc.connecting_call.empty())
        tnc_connect_failed(bridge.tnc);
    collect_log(bridge);
}

void bridge_tick(AgwBridge& bridge, SteadyTime now) {
    if (!bridge.closing || !bridge.closing->ask_at || now < *bridge.closing->ask_at) return;
    bridge.closing->ask_at.reset();
    send_frame(bridge, 'Y', bridge.registered, bridge.closing->call);
}

std::optional<SteadyTime> bridge_wake_time(const AgwBridge& bridge) {
    return bridge.closing ? bridge.closing->ask_at : std::nullopt;
}

}  // namespace zephyx::sim
