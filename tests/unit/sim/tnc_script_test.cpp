/*
 * Exercises the scripted TNC simulator in two stages: parse_script_line and parse_script turn text
 * into ScriptCommand values, and run_script steps a ScriptRunner against a TncMachine at steady
 * times chosen by the caller. Each run_script call goes as far as the commands allow and stops at
 * a sleep or wait-tx, whose due time script_wake_time reports. script_notice_transmitted hands
 * transmitted text to a pending wait-tx. Problems met while running go into the warnings vector
 * without stopping the script, and commands appended to runner.commands are taken up by the next
 * call.
 */
#include "common/script_runner.h"
#include "common/tnc_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

using std::chrono::milliseconds;

constexpr std::time_t wall = 1'700'000'000;

// --- parsing ---

TEST(SimTncScript, ParsesEachCommand) {
    // One expected parse: the op plus the fields that op fills; fields the op does not use are
    // expected empty or zero.
    struct Case {
        const char* line;
        ScriptOp op;
        std::string text;
        std::string call;
        double seconds;
        long count;
    };
    const Case cases[] = {
        // Packets and typed lines are kept byte for byte, backslashes and trailing blanks too.
        {"monitor N2LBT-7>APX133,KA2QYE-10*,WIDE:@070027z4239.04N\\07348.10W_000/000g000 ",
         ScriptOp::monitor,
         "N2LBT-7>APX133,KA2QYE-10*,WIDE:@070027z4239.04N\\07348.10W_000/000g000 ", "", 0, 0},
        {"  MONITOR   A>B:x\r", ScriptOp::monitor, "A>B:x", "", 0, 0},
        {"type //WX", ScriptOp::type, "//WX", "", 0, 0},
        {"type", ScriptOp::type, "", "", 0, 0},
        {"connect N0CALL", ScriptOp::connect, "", "N0CALL", 0, 0},
        {"Connect N0CALL  [06/15/97 10:20:30]", ScriptOp::connect, "[06/15/97 10:20:30]", "N0CALL",
         0, 0},
        {"disconnect", ScriptOp::disconnect, "", "", 0, 0},
        {"sleep 2.5", ScriptOp::sleep, "", "", 2.5, 0},
        {"sleep 0", ScriptOp::sleep, "", "", 0, 0},
        {"send *** CONNECTED TO W2JUP\\r\\n", ScriptOp::send, "*** CONNECTED TO W2JUP\r\n", "", 0,
         0},
        {"put cmd:\\x03\\\\", ScriptOp::put, "cmd:\x03\\", "", 0, 0},
        {"prompt", ScriptOp::prompt, "", "", 0, 0},
        {"wait-tx 10 Wind  speed", ScriptOp::wait_tx, "Wind  speed", "", 10, 0},
        {"mark", ScriptOp::mark, "", "", 0, 0},
        {"loop", ScriptOp::loop, "", "", 0, 0},
        {"loop 3", ScriptOp::loop, "", "", 0, 3},
        {"quit", ScriptOp::quit, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line number passed in must come back unchanged in every command's line field.
        const ParsedLine parsed = parse_script_line(c.line, 7);
        ASSERT_TRUE(parsed.error.empty()) << parsed.error;
        ASSERT_TRUE(parsed.command.has_value());
        EXPECT_EQ(parsed.command->op, c.op);
        EXPECT_EQ(parsed.command->text, c.text);
        EXPECT_EQ(parsed.command->call, c.call);
        EXPECT_DOUBLE_EQ(parsed.command->seconds, c.seconds);
        EXPECT_EQ(parsed.command->count, c.count);
        EXPECT_EQ(parsed.command->line, 7);
    }
}

TEST(SimTncScript, SkipsBlankAndCommentLinesAndRejectsWrongOnes) {
    // Blank, whitespace-only, comment and lone carriage-return lines give neither a command nor an
    // error.
    for (const char* empty : {"", "   ", "# a comment", "  # indented comment", "\r"}) {
        SCOPED_TRACE(empty);
        const ParsedLine parsed = parse_script_line(empty, 1);
        EXPECT_TRUE(parsed.error.empty());
        EXPECT_FALSE(parsed.command.has_value());
    }
    // Each is refused: an unknown keyword, a missing argument, negative or exponent-form seconds,
    // an unknown escape or a one-digit \x, wait-tx without text, a loop count of 0 or in words,
    // and extra words after disconnect or quit.
    const char* const wrong[] = {"jump 3",   "monitor",        "connect",      "sleep",
                                 "sleep -1", "sleep soon",     "sleep 1e3",    "send bad\\q",
                                 "put \\x4", "wait-tx 5",      "wait-tx x AB", "loop 0",
                                 "loop two", "disconnect now", "quit 1"};
    for (const char* line : wrong) {
        SCOPED_TRACE(line);
        const ParsedLine parsed = parse_script_line(line, 1);
        EXPECT_FALSE(parsed.error.empty());
        EXPECT_FALSE(parsed.command.has_value());
    }
}

TEST(SimTncScript, WholeScriptsAndSpinningLoops) {
    std::vector<ScriptCommand> commands;
    std::string error;
    // CRLF line ends are accepted and the comment yields no command, leaving three.
    EXPECT_TRUE(parse_script("# demo\nmonitor A>B:x\r\nsleep 1\nloop\n", commands, error)) << error;
    EXPECT_EQ(commands.size(), 3u);

    struct Case {
        const char* script;
        const char* error_start;
    };
    // A loop back to the mark, or to the start, with no sleep in between would spin, so
    // parse_script refuses it and names the loop's line.
    const Case cases[] = {
        {"monitor A>B:x\nloop\n", "line 2:"},
        {"sleep 1\nmark\nmonitor A>B:x\nloop 2\n", "line 4:"},
        {"monitor A>B:x\nbogus\n", "line 2:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<ScriptCommand> parsed;
        std::string why;
        EXPECT_FALSE(parse_script(c.script, parsed, why));
        EXPECT_EQ(why.rfind(c.error_start, 0), 0u) << why;
    }
}

// --- running ---

ScriptRunner runner_for(const char* script) {
    ScriptRunner runner;
    std::string error;
    EXPECT_TRUE(parse_script(script, runner.commands, error)) << error;
    return runner;
}

TEST(SimTncScript, SleepsAndLoopsCountedTimes) {
    ScriptRunner runner =
        runner_for("monitor A>B:1\nmark\nmonitor A>B:2\nsleep 0.5\nloop 2\nmonitor A>B:3\n");
    TncMachine tnc;
    std::vector<std::string> warnings;
    const SteadyTime start{};
    // The first run emits monitors 1 and 2, then stops at the sleep, due 500 ms after the time it
    // was given.
    run_script(runner, tnc, start, wall, warnings);
    EXPECT_EQ(tnc.output, "A>B:1\rA>B:2\r");
    ASSERT_TRUE(script_wake_time(runner).has_value());
    EXPECT_EQ(*script_wake_time(runner), start + milliseconds(500));
    // Too early: nothing moves.
    run_script(runner, tnc, start + milliseconds(499), wall, warnings);
    EXPECT_EQ(tnc.output, "A>B:1\rA>B:2\r");
    // Each run 500 ms later ends one sleep: loop 2 jumps back to the mark twice, so monitor 2
    // appears three times before the loop is spent and monitor 3 runs; with no command left there
    // is no wake time.
    for (int step = 1; step <= 3; ++step)
        run_script(runner, tnc, start + milliseconds(500 * step), wall, warnings);
    EXPECT_EQ(tnc.output, "A>B:1\rA>B:2\rA>B:2\rA>B:2\rA>B:3\r");
    EXPECT_FALSE(script_wake_time(runner).has_value());
    EXPECT_TRUE(warnings.empty());
}

TEST(SimTncScript, WaitTxEndsOnTheTextOrAtItsTime) {
    ScriptRunner runner = runner_for(
        "connect N0CALL x\ntype //WX\nwait-tx 10 Temp\ndisconnect\nwait-tx 2 never\nprompt\n");
    TncMachine tnc;
    std::vector<std::string> warnings;
    const SteadyTime start{};
    // connect prints the CONNECTED line with the rest of its text, type echoes its line, and the
    // run stops at wait-tx.
    run_script(runner, tnc, start, wall, warnings);
    EXPECT_EQ(tnc.output, "*** CONNECTED to N0CALL x\r//WX\r");
    // Text without "Temp" leaves the wait pending, so the connection still stands after the next
    // run.
    script_notice_transmitted(runner, "Wind 5");
    run_script(runner, tnc, start + milliseconds(100), wall, warnings);
    EXPECT_EQ(tnc.connected_call, "N0CALL");
    // A transmission containing "Temp" ends the first wait.
    script_notice_transmitted(runner, "Temp 60 F");
    EXPECT_EQ(script_wake_time(runner), SteadyTime{});  // due at once
    run_script(runner, tnc, start + milliseconds(200), wall, warnings);
    EXPECT_TRUE(tnc.connected_call.empty());
    EXPECT_TRUE(warnings.empty());
    // The second wait runs out: a warning, and the script goes on.
    run_script(runner, tnc, start + milliseconds(2200), wall, warnings);
    // The second wait began at 200 ms, so its 2 s run out at 2200 ms; prompt then writes "cmd:".
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_EQ(tnc.output.substr(tnc.output.size() - 4), "cmd:");
}

TEST(SimTncScript, RunnerWarnsButGoesOn) {
    // disconnect with no connection and connect while connected each warn; the second connect
    // still takes over, and quit sets runner.quit so the monitor after it never runs.
    ScriptRunner runner = runner_for("disconnect\nconnect A\nconnect B\nquit\nmonitor A>B:never\n");
    TncMachine tnc;
    std::vector<std::string> warnings;
    run_script(runner, tnc, SteadyTime{}, wall, warnings);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(tnc.connected_call, "B");
    EXPECT_TRUE(runner.quit);
    EXPECT_EQ(tnc.output.find("never"), std::string::npos);
}

TEST(SimTncScript, CommandsAddedLaterRunInTurn) {
    // The control FIFO appends lines to a runner that has run dry.
    ScriptRunner runner;
    TncMachine tnc;
    std::vector<std::string> warnings;
    run_script(runner, tnc, SteadyTime{}, wall, warnings);
    runner.commands.push_back(*parse_script_line("monitor A>B:late", 1).command);
    run_script(runner, tnc, SteadyTime{}, wall, warnings);
    EXPECT_EQ(tnc.output, "A>B:late\r");
    // A loop sent through the FIFO that never waits is refused at run time, not spun.
    runner.commands.push_back(*parse_script_line("loop", 2).command);
    run_script(runner, tnc, SteadyTime{}, wall, warnings);
    EXPECT_EQ(tnc.output, "A>B:late\r");
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace zephyx::sim
