/*
 * Reads the bridge's command line into BridgeOptions. read_bridge_options sets the default speed,
 * then hands the shared reader the program name, the help text, the short letters "a:t:", the long
 * option table and a callback. The shared reader fills the line options itself and passes each
 * option of this program's own to read_option. read_option either stores the value in the options
 * or prints a reason and returns false.
 */
#include "bridge/tnc_bridge_options.h"

#include <cstdio>
#include <vector>

#include "common/ax25_frame.h"
#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// Printed for -h and --help. Of the defaults it names, only the 9600 baud is set in this file.
const char* const help_text = R"(Usage: zephyx-tnc-bridge [OPTION]...
Plays a text-mode packet TNC on a pseudo-terminal it makes (its path is printed on standard
output) or on a serial device, with a Direwolf soundcard modem behind it instead of a radio
controller: Direwolf is reached over its AGW network interface.

Direwolf:
  -a, --agw HOST:PORT    where Direwolf's AGW interface listens (default localhost:8000;
                         an IPv6 address in brackets: [::1]:8000)
      --channel N        Direwolf's radio channel, its AGW port (default 0)
      --mycall CALL      the station's callsign until the node sends MYCALL
  Direwolf not there, or gone, is shown once on the TNC side as a line of its own, and tried
  again every 3 s.

Line:
  -d, --device PATH      use this serial device instead of a pseudo-terminal
  -l, --link PATH        make a symbolic link PATH to the pseudo-terminal (removed at exit)
  -p, --path-file FILE   write the pseudo-terminal's path to FILE (removed at exit)
  -b, --baud N           speed of a device (default 9600)

The TNC:
      --crlf             end every line it sends with CR LF instead of CR
      --no-stamp         connect notices without " [MM/DD/YY HH:MM:SS]" (as CONSTAMP OFF)
      --unproto PATH     destination (and VIA path) of converse lines without a connection
                         (default CQ), as UNPROTO sets it
  It shows "cmd:" (no line end) in command mode. "K", "CONV" or "CONVERSE" enters converse mode;
  the byte 3 (Ctrl+C) returns to command mode at once. In converse mode every line ending in
  CR goes on the air: as connected data (with its CR) to the connected station, or as a UI
  frame to the UNPROTO destination through its path. MYCALL names the station: its frames go
  out from that call, and stations that connect to it reach the node. "C[ONNECT] CALL [VIA
  DIGI,...]" calls a station; "D" (DISCONNECT) ends a connection once what was sent to it is
  acknowledged. "DA[YTIME] yymmddhhmm[ss]" sets its clock, "DA" alone shows it. CONSTAMP,
  MONITOR and UNPROTO act as their names say; every other command is accepted quietly, and
  shown back when given without a value. Frames heard on the channel (UI frames, and I frames
  between other stations) are shown as "SRC>DEST,DIGI*:text".

Log:
  -t, --log FILE         append one line per line that went on the air to FILE:
                           HH:MM:SS.mmm<TAB>KIND<TAB>PEER<TAB>TEXT
                         KIND is UNPROTO (PEER: the unproto path) or CONN (PEER: the
                         connected call); TEXT is the line without its CR. In PEER and TEXT a
                         backslash is written \\ and every byte outside 32-126 as \xHH.
      --log-commands     log command-mode lines too, KIND CMD, PEER -
      --log-received     log what the TNC gives the node too, KIND RX, PEER - (or the
                         connected call for its data)

  -v, --verbose          trace both sides on standard error
  -h, --help             show this help
      --version          show the version

Stops cleanly on SIGTERM, SIGINT and SIGHUP.
)";

// Starts every refusal message and is also handed to the shared command-line reader.
const char* const program = "zephyx-tnc-bridge";

// Long options with no short letter get codes counting up from first_own_option. The two options
// that do have a letter use 'a' and 't' as their codes, matching the "a:t:" string.
enum OptionCode {
    opt_channel = first_own_option,
    opt_mycall,
    opt_crlf,
    opt_no_stamp,
    opt_unproto,
    opt_log_commands,
    opt_log_received,
};

// The last field of each entry is the code that read_option receives in its switch.
const std::vector<option> long_options = {
    {"agw", required_argument, nullptr, 'a'},
    {"channel", required_argument, nullptr, opt_channel},
    {"mycall", required_argument, nullptr, opt_mycall},
    {"crlf", no_argument, nullptr, opt_crlf},
    {"no-stamp", no_argument, nullptr, opt_no_stamp},
    {"unproto", required_argument, nullptr, opt_unproto},
    {"log", required_argument, nullptr, 't'},
    {"log-commands", no_argument, nullptr, opt_log_commands},
    {"log-received", no_argument, nullptr, opt_log_received},
};

// Always returns false, so read_option can return its result directly. A bad channel prints, for
// example, "zephyx-tnc-bridge: --channel '16': not a channel from 0 to 15".
bool refuse(const char* option, const char* value, const char* why) {
    std::fprintf(stderr, "%s: %s '%s': %s\n", program, option, value, why);
    return false;
}

// Returns false both for a value it refuses and, through the default case, for any code it does
// not handle.
bool read_option(int code, const char* value, BridgeOptions& options) {
    switch (code) {
        case 'a':
            if (const auto address = parse_agw_address(value)) {
                options.agw = *address;
                return true;
            }
            return refuse("--agw", value, "not HOST:PORT");
        case opt_channel:
            // Accepts 0 to 15 inclusive, so the value always fits the uint8_t: "15" is kept, while
            // "16" and "-1" are refused.
            if (const auto channel = parse_whole(value);
                channel && *channel >= 0 && *channel < 16) {
                options.channel = static_cast<uint8_t>(*channel);
                return true;
            }
            return refuse("--channel", value, "not a channel from 0 to 15");
        case opt_mycall:
            // A callsign is a path with no VIA part: "N0CALL" is accepted, but "N0CALL VIA WIDE1"
            // is refused. What is kept is the parsed destination, not the raw text.
            if (const auto path = parse_path(value); path && path->via.empty()) {
                options.settings.mycall = path->destination;
                return true;
            }
            return refuse("--mycall", value, "not a callsign");
        case opt_crlf:
            options.settings.crlf = true;
            return true;
        case opt_no_stamp:
            options.settings.stamp = false;
            return true;
        case opt_unproto:
            // The parse here only checks the text. What is stored is the text itself, passed
            // through trim_blanks and then upper_case.
            if (parse_path(value)) {
                options.settings.unproto = upper_case(trim_blanks(value));
                return true;
            }
            return refuse("--unproto", value, "not DEST [VIA DIGI,...]");
        case 't':
            // Only the path is kept here. run opens the file for appending and fails there if it
            // cannot.
            options.log_path = value;
            return true;
        case opt_log_commands:
            options.settings.log_commands = true;
            return true;
        case opt_log_received:
            options.settings.log_received = true;
            return true;
        default:
            return false;
    }
}

}  // namespace

OptionsResult read_bridge_options(int argc, char** argv, BridgeOptions& options) {
    // Set before the command line is read, so a -b option given there replaces it.
    options.line.port.baud = 9600;
    OwnOptions own = {
        program, help_text, "a:t:", long_options,
        [&options](int code, const char* value) { return read_option(code, value, options); }};
    own.has_no_wait = false;
    // main maps the result to its exit: 0 after help, 2 for a bad option, otherwise it runs the
    // bridge.
    return read_command_line(argc, argv, own, options.line);
}

}  // namespace zephyx::sim
