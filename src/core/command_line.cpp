/*
 * Turns the command-line words into a CommandLine, and supplies the texts printed for --help,
 * --version and a refused option. read_command_line looks at the words in order. It stops at the
 * first word that begins with "--", and that word alone decides the request. Every other word is
 * joined into node_options with single blanks, to be parsed by the node. The usage, version and
 * refusal texts each end in a newline and can be written as they are.
 */
#include "core/command_line.h"

namespace zephyx {

namespace {

// A raw string, printed byte for byte, so its line breaks and column alignment are exactly what
// the user sees.
const char* const kUsage = R"(Usage: zephyx [/OPTION]...
       zephyx --help | --version
The Zephyx packet weather node: reads a weather station on one serial port, drives a text-mode
TNC on the other, beacons the weather and serves connected packet users, on an 80 x 25 terminal.
Run it in the folder that holds its files.

Options, anywhere on the command line, in any case, blanks not needed (/ab5/nc holds two):
  /RCV        monitor only: no weather station, no answers to ?WX?
  /ABn        automatic beacons every n x 5 minutes, n from 3 to 9 (/AB alone: 6)
  /NOWX       no answers to ?WX?
  /NC         serve // commands also when nobody is connected
  /B:         ALT+C copies the logs to drive B: instead of A:
  /NOCLOCK    no clock on the screen
  /Q          continue the data log without its opening records
  --help      show this help and exit
  --version   show the version and exit

Environment:
  ZEPHYX_COM1     device of COM1 (default /dev/ttyS0)
  ZEPHYX_COM2     device of COM2 (default /dev/ttyS1); zphx.cfg puts the TNC on one of
                  them, the station is on the other
  ZEPHYX_DRIVE_A  folder that ALT+C copies the logs to (drive A:)
  ZEPHYX_DRIVE_B  the same for drive B: (with /B:)

Files in the folder (those the node writes are marked *):
  zphx.cfg*    configuration; the setup asks for it when it is missing
  INIT.TNC     lines sent to the TNC with ALT+F
  FKEYS.ZPX    function-key texts          LOC.ZPX    callsigns and their locations
  BUL.ZPX      the bulletin of //BUL       HELP.ZPX   the help of //H
  YTD.DAT*     month and year rain, kept only when the operator made the file
  WX.LOG*      the binary data log (the name zphx.cfg gives); MMYY.LOG* a past month
  WX.HST*      one line of highs, lows and rain per day
  WX.ERR*      the error log              BEACON.LOG*  heard weather beacons (ALT+W)
  MSG.ZPX*     messages and bulletins received
  TMP.ZPX*     the scroll-back saved from PgUp
  TBEACON.ZPX*, traf.zpx*, RBEACON.ZPX*  the day's heard tables, saved at the end

Quit with ALT+Q, then Y (save and exit) or X (quit at once). SIGTERM and SIGHUP save what Y
saves and end the node with status 128 + the signal. See zephyx(1).
)";

}  // namespace

CommandLine read_command_line(const std::vector<std::string>& words) {
    CommandLine line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A prefix test: rfind from position 0 matches only "--" at the start, so "/AB--" is not
        // caught here.
        if (word.rfind("--", 0) == 0) {
            if (word == "--help") {
                line.request = ProgramRequest::help;
            } else if (word == "--version") {
                line.request = ProgramRequest::version;
            } else {
                // Any other "--" word, such as "--verbose", is refused and kept for refusal_line.
                line.request = ProgramRequest::refused;
                line.refused_word = word;
            }
            // Returns at the first "--" word, so the words after it are never read, and any words
            // before it stay in node_options although the request is no longer run.
            return line;
        }
        // No blank goes before the first word: "/ab5" and "/nc" give "/ab5 /nc".
        line.node_options += (i > 0 ? " " : "") + word;
    }
    return line;
}

std::string usage_text() {
    return kUsage;
}

std::string version_line() {
    return std::string("zephyx ") + ZEPHYX_VERSION + "\n";
}

std::string refusal_line(const std::string& word) {
    // The hint points to "/" because the node's own options never begin with "--".
    return "zephyx: unknown option '" + word +
           "' (the node's options begin with /; see zephyx --help)\n";
}

}  // namespace zephyx
