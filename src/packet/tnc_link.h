#pragma once
#include <string>
#include <string_view>

namespace zephyx {

struct Node;

// The TNC link: received text, connects, and everything sent to the TNC.

// Opens the TNC's serial port with the configured port and speed.
void open_tnc_link(Node& node);
// Takes at most one received character and does all that it completes.
void poll_tnc(Node& node);
// Sends the text and one carriage return to the TNC.
void send_line(Node& node, const std::string& text);
// Sends the characters as they are.
void send_key_text(Node& node, const std::string& text);
// Sends one unconnected packet: the converse command "K", a second's pause,
// the text, a second's pause, and a line holding the byte 3 (command mode).
void send_unproto(Node& node, const std::string& text);
// Ends the connection: a line holding the byte 3 (command mode), then "D".
void send_disconnect(Node& node);
// The PgDn screen: the last ten connects.
void show_connects_log(Node& node);
// Sends every item of INIT.TNC as a TNC command (ALT+F).
void send_init_file(Node& node);
// Sets the TNC's clock from the program's clock (ALT+I).
void set_tnc_clock(Node& node);

// True when the line holds the TNC's notice `marker` ("** CON", "** DIS")
// with no ">" before it; a monitored packet ("SRC>DEST:...") never counts.
bool holds_tnc_notice(std::string_view line, std::string_view marker);

}  // namespace zephyx
