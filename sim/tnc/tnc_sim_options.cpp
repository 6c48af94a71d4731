/*
 * Reads the TNC simulator's own options on top of the shared line options. read_tnc_options sets
 * the baud default and then hands read_command_line the program name, the help text, the
 * short-option letters, the long-option table and a callback. The callback forwards each of its
 * own option codes to read_option, which stores the value in TncOptions or returns false. The
 * shared line options such as -d, -b and -v go to options.line.
 */
#include "tnc/tnc_sim_options.h"

#include <cstdio>
#include <vector>

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// The defaults named here must match the code: 9600 is set in read_tnc_options, and CQ and the CR
// line end come from TncSettings.
const char* const help_text = R"(Usage: zephyx-tnc-sim [OPTION]...
Plays a text-mode packet TNC on a pseudo-terminal it makes (its path is printed on standard
output) or on a serial device. Output is paced at the line speed.

Line:
  -d, --device PATH      use this serial device instead of a pseudo-terminal
  -l, --link PATH        make a symbolic link PATH to the pseudo-terminal (removed at exit)
  -p, --path-file FILE   write the pseudo-terminal's path to FILE (removed at exit)
  -b, --baud N           line speed: pace of the output, and speed of a device (default 9600)
      --no-wait          start the script at once; by default it starts when a program first
                         opens the pseudo-terminal (output is dropped while nobody listens)

The TNC:
      --crlf             end every line it sends with CR LF instead of CR
      --no-stamp         connect notices without " [MM/DD/YY HH:MM:SS]" (as CONSTAMP OFF)
      --unproto DEST     destination of converse lines without a connection (default CQ)
  It shows "cmd:" (no line end) in command mode. "K", "CONV" or "CONVERSE" enters converse mode;
  the byte 3 (Ctrl+C) returns to command mode at once. In converse mode every line ending in
  CR is transmitted: to the connected station, or unproto. "D" (DISCONNECT) ends a connection
  with "*** DISCONNECTED". "DA[YTIME] yymmddhhmm[ss]" sets its clock, "DA" alone shows it.
  "C[ONNECT] CALL" connects at once. CONSTAMP, MONITOR, MYCALL and UNPROTO (DEST [VIA DIGI,...])
  act as their names say; every other command is accepted quietly, and shown back when given
  without a value.
  A station that connects puts the TNC in converse mode; a disconnect returns to command mode.

Script:
  -s, --script FILE      play this script once a listener is there (see below)
  -c, --control FIFO     read script commands from this FIFO as they arrive (made if missing,
                         then removed at exit); e.g. echo 'type //WX' > FIFO
  Script lines (keyword in any case; blank lines and lines starting with # are skipped):
    monitor SRC>DEST,DIGI*:TEXT   a monitored packet, sent as written
    connect CALL [REST]           "*** CONNECTED to CALL [MM/DD/YY HH:MM:SS]"; REST, when given,
                                  replaces the bracketed stamp
    type TEXT                     a line typed by the connected station, sent as written
    disconnect                    "*** DISCONNECTED", then command mode and "cmd:"
    sleep SECONDS                 pause, fractions allowed (2.5)
    send TEXT                     a line with escapes \r \n \t \e \\ \xHH, line end added
    put TEXT                      bytes with the same escapes, nothing added
    prompt                        "cmd:"
    wait-tx SECONDS TEXT          wait until a transmitted line contains TEXT (at most SECONDS)
    mark                          where the next loop goes back to
    loop [COUNT]                  back to the last mark (or the start), COUNT times or forever;
                                  the lines looped over must sleep or wait
    quit                          end the simulator
  The FIFO's commands run in their own order beside the file's.

Log:
  -t, --log FILE         append one line per transmitted line to FILE:
                           HH:MM:SS.mmm<TAB>KIND<TAB>PEER<TAB>TEXT
                         KIND is UNPROTO (PEER: the unproto destination) or CONN (PEER: the
                         connected call); TEXT is the line without its CR. In PEER and TEXT a
                         backslash is written \\ and every byte outside 32-126 as \xHH.
      --log-commands     log command-mode lines too, KIND CMD, PEER -
      --log-received     log the lines the TNC gives the node too, KIND RX, PEER - (or the
                         connected call for typed lines)

  -v, --verbose          trace every byte both ways on standard error
  -h, --help             show this help
      --version          show the version

Stops cleanly on SIGTERM, SIGINT and SIGHUP.
)";

// Options with no short letter get codes from first_own_option up, kept apart from the character
// codes used by -s, -c and -t.
enum OptionCode {
    opt_crlf = first_own_option,
    opt_no_stamp,
    opt_unproto,
    opt_log_commands,
    opt_log_received,
};

// The long forms of -s, -c and -t carry the same character code as the short ones, so read_option
// handles both spellings in one case.
const std::vector<option> long_options = {
    {"crlf", no_argument, nullptr, opt_crlf},
    {"no-stamp", no_argument, nullptr, opt_no_stamp},
    {"unproto", required_argument, nullptr, opt_unproto},
    {"script", required_argument, nullptr, 's'},
    {"control", required_argument, nullptr, 'c'},
    {"log", required_argument, nullptr, 't'},
    {"log-commands", no_argument, nullptr, opt_log_commands},
    {"log-received", no_argument, nullptr, opt_log_received},
};

// value is only read for options that take an argument; for the others it is not used.
bool read_option(int code, const char* value, TncOptions& options) {
    switch (code) {
        case opt_crlf:
            options.settings.crlf = true;
            return true;
        case opt_no_stamp:
            options.settings.stamp = false;
            return true;
        case opt_unproto:
            // A value of only blanks is refused; otherwise it is trimmed and upper-cased, so " cq
            // " becomes "CQ".
            if (trim_blanks(value).empty()) {
                std::fputs("zephyx-tnc-sim: --unproto needs a destination\n", stderr);
                return false;
            }
            options.settings.unproto = upper_case(trim_blanks(value));
            return true;
        case 's':
            // Paths are stored as given; run treats an empty path as the feature being off, so an
            // empty argument leaves it unused.
            options.script_path = value;
            return true;
        case 'c':
            options.control_path = value;
            return true;
        case 't':
            options.log_path = value;
            return true;
        case opt_log_commands:
            options.settings.log_commands = true;
            return true;
        case opt_log_received:
            options.settings.log_received = true;
            return true;
        default:
            // Any code not listed here is refused.
            return false;
    }
}

}  // namespace

OptionsResult read_tnc_options(int argc, char** argv, TncOptions& options) {
    // Set before parsing so that -b overrides it.
    options.line.port.baud = 9600;
    const OwnOptions own = {
        "zephyx-tnc-sim", help_text, "s:c:t:", long_options,
        [&options](int code, const char* value) { return read_option(code, value, options); }};
    return read_command_line(argc, argv, own, options.line);
}

}  // namespace zephyx::sim
