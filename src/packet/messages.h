#pragma once
#include <string>

namespace zephyx {

struct Node;

// Messages and bulletins: the operator's composer, MSG.ZPX, acknowledgements.
// Every packet text starts with ":", the APRS message type:
//   :ADDRESSEE:text{N     the addressee padded with blanks to 9 characters
//   :BLNn     :text{n     a bulletin
//   :SENDER   :ackID      the acknowledgement of a message {ID

// The operator's composer (ALT+O), inside the window the caller drew: a
// message or a bulletin, its number and text, sent as one unconnected packet
// once the operator confirms it. Escape or Up in any field cancels it.
void compose_message(Node& node);
// Appends a received line to MSG.ZPX after a line with ConnectLog entry 1
// (without its carriage return), the date and the time; then raises the
// message-waiting flag and redraws the status lines.
void store_message(Node& node, const std::string& line);
// Handles a received line that holds this station's callsign: its sender
// becomes the proposed addressee; a repeat within 3 minutes and an
// acknowledgement end there; otherwise the line is stored and acknowledged
// (not while a station is connected, nor without an ID after its last "{",
// nor to a sender that is not a plain callsign).
void acknowledge_message(Node& node, const std::string& line);
// The source callsign of a received line: the text before its first ">",
// after a leading line feed and the TNC's "cmd:" prompt; empty when the line
// has none.
std::string line_sender(const std::string& line);
// True when a received line comes from this station's own callsign (our own
// packets brought back by a digipeater): no message handling applies to it.
bool is_own_packet(const Node& node, const std::string& line);

}  // namespace zephyx
