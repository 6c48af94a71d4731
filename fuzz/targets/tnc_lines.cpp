// The TNC's character stream through the pure seams of the receive path: each
// character shown and assembled into lines, and each line ended by a carriage
// return read for its "//" commands and as a heard reading. Lines stay within
// their limit and are emptied by its fault, a line is told a command line
// exactly when it holds "//", and a reading keeps its texts' widths and finite
// values. The node's part of the same stream is heard_stream and command_stream.
#include <cmath>
#include <optional>
#include <string>

#include "core/tnc_records.h"
#include "fuzz_target.h"
#include "packet/command_server.h"
#include "packet/heard_beacon.h"
#include "packet/tnc_line.h"
#include "platform/fault.h"

namespace zephyx {

namespace {

constexpr std::size_t kLongestLine = 32767;

// What is wrong with a complete line as the command server and the heard
// decoder read it, or "".
std::string line_problem(const std::string& line, bool told_command) {
    const bool holds_slashes = line.find("//") != std::string::npos;
    if (told_command != holds_slashes) return "a line told a command line wrongly";
    // Every command starts "//".
    if (!holds_slashes && !commands_in_line(line).empty()) return "a command without \"//\"";
    std::string cut = line;
    const std::optional<HeardReading> reading =
        read_heard_reading(cut, LocalTime{2026, 6, 15, 10, 7, 30, 0});
    if (cut.size() > line.size()) return "a reading's cut longer than its line";
    if (!reading) return "";
    if (reading->direction.size() != 3) return "direction '" + reading->direction + "'";
    for (const std::optional<float>& value :
         {reading->pressure, reading->humidity, reading->inside})
        if (value && !std::isfinite(*value)) return "a value not finite";
    return "";
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    TncLink tnc;
    for (char received : input) {
        const char shown = tnc_shown_char(received);
        bool command = false;
        try {
            command = assemble_tnc_char(tnc, shown);
        } catch (const Fault&) {
            if (!tnc.current_line.empty()) return "a line kept past its fault";
            continue;
        }
        if (tnc.current_line.size() > kLongestLine) return "a line past its limit";
        if (tnc.last_char != std::string(1, shown)) return "the last character not kept";
        if (shown != '\r') continue;
        if (std::string problem = line_problem(tnc.current_line, command); !problem.empty())
            return problem;
        // The node empties the line once it has been dispatched.
        tnc.current_line.clear();
    }
    return "";
}

}  // namespace zephyx
