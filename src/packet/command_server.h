#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zephyx {

struct Node;

// The WxNode: "//" commands of connected users, the control code and "?WX?".

// The commands of the WxNode, in the order a line's commands run.
enum class RemoteCommand {
    message,        // "//MSG" at the start of the line
    digipeat,       // "//DIGI" at the start of the line
    all,            // "//ALL"
    bye,            // "//BYE"; without the station nothing after it is served
    status,         // "//STATUS"
    connects,       // "//CON"
    version,        // "//VER"
    bulletins,      // "//BUL"
    beacon_toggle,  // "//BEACON"
    time,           // "//TIME", in capitals only
    beacon_text,    // "//BT"
    barometer,      // "//BAR"
    weather,        // "//WX"
    help,           // "//H"
};

// The commands a received line holds, in the order they run. "//MSG" and
// "//DIGI" count at the line's start (a leading line feed skipped), "//TIME"
// anywhere in capitals, every other command anywhere in any case.
std::vector<RemoteCommand> commands_in_line(std::string_view line);

// Serves the "//" commands of a received line (CR included) while a user is
// connected (or "/NC" was given) and the WxNode is on. A monitored packet
// ("SRC>DEST:...") is never served without "/NC"; a complete line that is not
// served goes on to the heard-line dispatch, so callers need nothing else.
void serve_command_line(Node& node, const std::string& line);
// Switches the WxNode on or off when the TNC's current line, still ending with
// its carriage return, holds the control code.
void toggle_wxnode(Node& node);
// Answers a "?WX?" in the TNC's current line with a beacon after 1-15 seconds,
// at most once per update period and never while a user is connected.
void answer_wx_query(Node& node);

}  // namespace zephyx
