// The TNC simulator's script language: what the radio side does, line by line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyx::sim {

// What a script line does.
enum class ScriptOp {
    monitor,     // "monitor SRC>DEST,DIGI*:text": a monitored packet, verbatim
    connect,     // "connect CALL [REST]": a station connects (REST replaces the time stamp)
    type,        // "type TEXT": a line typed by the connected station, verbatim
    disconnect,  // "disconnect": the station disconnects
    sleep,       // "sleep SECONDS": pause (fractions allowed)
    send,        // "send TEXT": a line with escapes (\r \n \t \e \\ \xHH), line end added
    put,         // "put TEXT": bytes with escapes, nothing added
    prompt,      // "prompt": the "cmd:" prompt
    wait_tx,     // "wait-tx SECONDS TEXT": wait until a transmitted line contains TEXT
    mark,        // "mark": where the next "loop" goes back to
    loop,        // "loop [COUNT]": go back to the last mark (or the start), COUNT times or forever
    quit,        // "quit": end the simulator
};

// One parsed script line.
struct ScriptCommand {
    ScriptOp op = ScriptOp::prompt;
    std::string text;    // packet, typed line, bytes, connect rest or awaited text
    std::string call;    // connect: the caller's callsign
    double seconds = 0;  // sleep, wait-tx
    long count = 0;      // loop: times to go back; 0 = forever
    int line = 0;        // line number in its source
};

// The result of parsing one line: a command, nothing (blank or comment), or an error.
struct ParsedLine {
    std::optional<ScriptCommand> command;
    std::string error;  // not empty when the line is wrong
};

// Parses one script line; the keyword is case-insensitive, "#" starts a comment line.
ParsedLine parse_script_line(std::string_view line, int line_number);

// Parses a whole script; false with "line N: why" in error at the first wrong line or at a loop
// whose body never waits (it would spin).
bool parse_script(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error);

// Returns where a loop at index `loop_index` goes back to: just after the last mark before it,
// or the start.
size_t loop_target(const std::vector<ScriptCommand>& commands, size_t loop_index);

// Whether the commands from `from` up to (not including) `to` contain a sleep or wait of more
// than zero seconds.
bool body_waits(const std::vector<ScriptCommand>& commands, size_t from, size_t to);

}  // namespace zephyx::sim
