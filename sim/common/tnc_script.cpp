/*
 * Turns script text into a list of ScriptCommand values. parse_script cuts the text at line feeds,
 * numbers every line from 1 (blank and comment lines included) and hands each one to
 * parse_script_line, which looks up the keyword and checks the argument its op needs. Each time a
 * loop is appended, loop_target finds where it jumps back to and body_waits checks the commands in
 * between; if none waits, parsing stops. Commands accepted before an error stay in the caller's
 * vector.
 */
#include "common/tnc_script.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// Keywords are compared after upper-casing, so "wait-tx" and "Loop" both match; the array holds
// one entry for each of the twelve ScriptOp values.
constexpr std::array<std::pair<const char*, ScriptOp>, 12> keywords = {{
    {"MONITOR", ScriptOp::monitor},
    {"CONNECT", ScriptOp::connect},
    {"TYPE", ScriptOp::type},
    {"DISCONNECT", ScriptOp::disconnect},
    {"SLEEP", ScriptOp::sleep},
    {"SEND", ScriptOp::send},
    {"PUT", ScriptOp::put},
    {"PROMPT", ScriptOp::prompt},
    {"WAIT-TX", ScriptOp::wait_tx},
    {"MARK", ScriptOp::mark},
    {"LOOP", ScriptOp::loop},
    {"QUIT", ScriptOp::quit},
}};

ParsedLine failure(std::string why) {
    return ParsedLine{std::nullopt, std::move(why)};
}

// Splits off the first blank-separated word.
std::pair<std::string_view, std::string_view> first_word(std::string_view text) {
    text = trim_blanks(text);
    const size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return {text, {}};
    // The rest is trimmed too, so "  W1AW  hello there " gives "W1AW" and "hello there".
    return {text.substr(0, blank), trim_blanks(text.substr(blank))};
}

std::optional<double> read_seconds(std::string_view text) {
    const auto seconds = parse_decimal(text);
    // Anything that does not parse, is negative or is longer than a day (86400 s) is refused.
    if (!seconds || *seconds < 0 || *seconds > 86400.0) return std::nullopt;
    return seconds;
}

}  // namespace

ParsedLine parse_script_line(std::string_view line, int line_number) {
    // Only one CR is removed, so a file with CR LF line ends reads the same as one with LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view content = trim_blanks(line);
    // A blank or "#" line yields neither a command nor an error, and parse_script skips it.
    if (content.empty() || content.front() == '#') return {};

    // The text after the keyword and one run of blanks is kept as written (trailing blanks too),
    // because packets and typed lines are taken byte for byte.
    size_t start = line.find_first_not_of(" \t");
    // std::min turns npos into the line's end. For "  send hello " the keyword is "send"
    // (upper-cased to "SEND") and the text is "hello ", with its trailing blank kept.
    const size_t keyword_end = std::min(line.find_first_of(" \t", start), line.size());
    const std::string keyword = upper_case(line.substr(start, keyword_end - start));
    const size_t text_start = std::min(line.find_first_not_of(" \t", keyword_end), line.size());
    const std::string_view text = line.substr(text_start);

    ScriptCommand command;
    command.line = line_number;
    bool known = false;
    for (const auto& [word, op] : keywords) {
        if (keyword == word) {
            command.op = op;
            known = true;
        }
    }
    if (!known) return failure("unknown command '" + keyword + "'");

    switch (command.op) {
        case ScriptOp::monitor:
        case ScriptOp::type:
            // A type line may be empty, because the station can type an empty line; a monitor line
            // may not.
            if (command.op == ScriptOp::monitor && text.empty())
                return failure("monitor needs a packet");
            command.text = std::string(text);
            break;
        case ScriptOp::connect: {
            const auto [call, rest] = first_word(text);
            if (call.empty()) return failure("connect needs a callsign");
            command.call = std::string(call);
            command.text = std::string(rest);
            break;
        }
        case ScriptOp::send:
        case ScriptOp::put: {
            const auto bytes = unescape_text(text);
            if (!bytes) return failure("bad escape in '" + std::string(text) + "'");
            command.text = *bytes;
            break;
        }
        case ScriptOp::sleep: {
            const auto seconds = read_seconds(trim_blanks(text));
            if (!seconds) return failure("sleep needs seconds (0 to 86400)");
            command.seconds = *seconds;
            break;
        }
        case ScriptOp::wait_tx: {
            // "wait-tx 2.5 READY >" gives 2.5 seconds and the awaited text "READY >".
            const auto [time_text, awaited] = first_word(text);
            const auto seconds = read_seconds(time_text);
            if (!seconds || awaited.empty()) return failure("wait-tx needs seconds and a text");
            command.seconds = *seconds;
            command.text = std::string(awaited);
            break;
        }
        case ScriptOp::loop:
            // With no count the count stays 0 (forever). An explicit 0 is refused, so the only way
            // to loop forever is to leave the count out.
            if (!trim_blanks(text).empty()) {
                const auto count = parse_whole(trim_blanks(text));
                if (!count || *count < 1) return failure("loop count must be 1 or more");
                command.count = *count;
            }
            break;
        case ScriptOp::disconnect:
        case ScriptOp::prompt:
        case ScriptOp::mark:
        case ScriptOp::quit:
            if (!trim_blanks(text).empty()) return failure(keyword + " takes nothing after it");
            break;
    }
    return ParsedLine{command, {}};
}

bool parse_script(std::string_view text, std::vector<ScriptCommand>& commands, std::string& error) {
    int line_number = 0;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a line feed still ends at the end of the text; a trailing line feed
        // adds no empty line, because start then equals the size.
        const size_t end = std::min(text.find('\n', start), text.size());
        ++line_number;
        ParsedLine parsed = parse_script_line(text.substr(start, end - start), line_number);
        if (!parsed.error.empty()) {
            error = "line " + std::to_string(line_number) + ": " + parsed.error;
            return false;
        }
        if (parsed.command) {
            commands.push_back(*parsed.command);
            const size_t index = commands.size() - 1;
            // The check runs as the loop is appended, so its body is only the commands before it.
            if (parsed.command->op == ScriptOp::loop &&
                !body_waits(commands, loop_target(commands, index), index)) {
                error = "line " + std::to_string(line_number) +
                        ": the loop never sleeps or waits, so it would spin";
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

size_t loop_target(const std::vector<ScriptCommand>& commands, size_t loop_index) {
    // Counting down with i-- > 0 keeps the unsigned index from wrapping. For [sleep, mark, type,
    // loop], the loop at 3 finds the mark at 1 and returns 2, so its body is only the type and the
    // script is refused.
    for (size_t i = loop_index; i-- > 0;) {
        if (commands[i].op == ScriptOp::mark) return i + 1;
    }
    return 0;
}

bool body_waits(const std::vector<ScriptCommand>& commands, size_t from, size_t to) {
    for (size_t i = from; i < to && i < commands.size(); ++i) {
        const ScriptCommand& command = commands[i];
        if ((command.op == ScriptOp::sleep || command.op == ScriptOp::wait_tx) &&
            command.seconds > 0) {
            return true;
        }
    }
    return false;
}

}  // namespace zephyx::sim
