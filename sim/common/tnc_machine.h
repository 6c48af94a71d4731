// The text-mode TNC the simulator plays: command and converse modes, connects, its clock.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyx::sim {

// Where the TNC takes the node's lines: as commands, or as text to send on the air.
enum class TncMode { command, converse };

// A line for the log: one that went on the air, a command, or one the node was given.
struct TncEvent {
    std::string kind;  // "UNPROTO", "CONN", "CMD" or "RX"
    std::string peer;  // unproto destination, the connected call, or "-"
    std::string text;  // the line's bytes without its line end
};

// Switches of the TNC, some of them changed by its commands.
struct TncSettings {
    bool crlf = false;              // lines end CR LF instead of CR
    bool stamp = true;              // CONSTAMP: connect notices carry "[MM/DD/YY HH:MM:SS]"
    bool monitor = true;            // MONITOR: monitored packets are shown
    bool log_commands = false;      // command lines become "CMD" events
    bool log_received = false;      // lines given to the node become "RX" events
    std::string unproto = "CQ";     // UNPROTO: destination (and "VIA" path) of converse lines
                                    // without a connection
    std::string mycall = "NOCALL";  // MYCALL: the station's callsign; NOCALL until it is set
};

// What the node asked of the radio link that the back end carries out: the simulator at once,
// the bridge through Direwolf.
struct TncRequest {
    enum class Kind {
        connect,     // "C CALL [VIA DIGI,...]": call the station (answered by tnc_connect or
                     // tnc_connect_failed)
        disconnect,  // "D": end the link to the station (the notice is shown already)
    };
    Kind kind = Kind::connect;
    std::string call;
    std::vector<std::string> via;
};

// The whole state of the simulated TNC.
struct TncMachine {
    TncSettings settings;
    TncMode mode = TncMode::command;
    std::string connected_call;   // the station connected now; empty when none
    std::string connecting_call;  // the station the node asked to connect to, not yet answered
    std::string input;            // the line the node is typing
    bool last_input_cr =
        false;                  // the byte before was a carriage return (a following LF is dropped)
    bool at_line_start = true;  // the output stands at the start of a line
    long clock_offset_seconds = 0;                  // the TNC's clock minus the host's
    std::map<std::string, std::string> parameters;  // values of other commands, by command word
    std::string output;                             // bytes for the node, not yet on the line
    std::vector<TncEvent> events;                   // lines for the log, oldest first
    std::vector<TncRequest> requests;               // for the back end, oldest first
};

// The longest line the TNC collects; a longer one is taken as if it ended there.
inline constexpr size_t tnc_max_line = 1024;

// Takes bytes the node sent: edits and ends lines, runs commands, transmits converse lines.
void tnc_receive(TncMachine& tnc, std::string_view bytes, std::time_t now);

// Shows the prompt "cmd:" at the start of a line, with no line end after it.
void tnc_show_prompt(TncMachine& tnc);

// Shows a monitored packet ("SRC>DEST,DIGI*:text") on a line of its own, unless MONITOR is off;
// a packet that ends with a carriage return gets no second line end.
void tnc_monitor_packet(TncMachine& tnc, std::string_view packet);

// Shows a line of the TNC's own (a notice) on a line of its own, whatever MONITOR says.
void tnc_notice(TncMachine& tnc, std::string_view text);

// A station connects: "*** CONNECTED to CALL" plus the stamp (or the given rest of the line) and
// converse mode, so the node's lines go to that station.
void tnc_connect(TncMachine& tnc, std::string_view call, std::string_view rest, std::time_t now);

// The connect the node asked for failed: "*** retry count exceeded", "*** DISCONNECTED" and the
// prompt.
void tnc_connect_failed(TncMachine& tnc);

// Shows a line typed by the connected station.
void tnc_station_line(TncMachine& tnc, std::string_view text);

// Passes what the connected station sent as it came: its bytes, its line ends.
void tnc_station_data(TncMachine& tnc, std::string_view bytes);

// The station or the link ended the connection: "*** DISCONNECTED", command mode and the prompt;
// false when none was up.
bool tnc_disconnect(TncMachine& tnc);

// Shows a text line where the output stands, with the line end.
void tnc_send_line(TncMachine& tnc, std::string_view text);

// Sends bytes exactly as given.
void tnc_send_raw(TncMachine& tnc, std::string_view bytes);

// The node opened the line: a half-typed line is forgotten and command mode shows its prompt.
void tnc_peer_arrived(TncMachine& tnc);

// Returns the TNC's clock as "MM/DD/YY HH:MM:SS" local time.
std::string tnc_time_stamp(const TncMachine& tnc, std::time_t now);

// Reads a DAYTIME argument, yymmddhhmm[ss] with blanks and punctuation allowed between digits, and
// returns the offset that makes the TNC's clock show it; nullopt for a date or time that cannot be.
std::optional<long> daytime_offset(std::string_view argument, std::time_t now);

}  // namespace zephyx::sim
