/*
 * Steps a ScriptRunner through its commands, driving the TncMachine with each, until a sleep, a
 * wait-tx or a quit pauses it. A pause is kept as resume_at, plus the awaited text for a wait-tx.
 * run_script settles a pending pause before running anything. script_notice_transmitted can end a
 * wait-tx before its time, and script_wake_time tells the loop when to call run_script again. next
 * already points past the running command, so the one that set a wait is at next - 1.
 */
#include "common/script_runner.h"

#include <chrono>

namespace zephyx::sim {

namespace {

// Fractions survive the conversion: 0.25 becomes 250 ms on the steady clock.
SteadyTime after_seconds(SteadyTime now, double seconds) {
    return now +
           std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(seconds));
}

std::string at_line(const ScriptCommand& command, const std::string& what) {
    return "line " + std::to_string(command.line) + ": " + what;
}

// Runs one command; false when the runner must wait before the next.
bool run_command(ScriptRunner& runner, TncMachine& tnc, SteadyTime now, std::time_t wall_now,
                 std::vector<std::string>& warnings) {
    // next moves on before the command runs, so a loop can overwrite it with its target, and a
    // command that pauses resumes at the one after it.
    const size_t index = runner.next++;
    const ScriptCommand& command = runner.commands[index];
    switch (command.op) {
        case ScriptOp::monitor:
            tnc_monitor_packet(tnc, command.text);
            break;
        case ScriptOp::connect:
            if (!tnc.connected_call.empty()) {
                warnings.push_back(at_line(command, "connect while " + tnc.connected_call +
                                                        " is connected; taking the new station"));
            }
            tnc_connect(tnc, command.call, command.text, wall_now);
            break;
        case ScriptOp::type:
            tnc_station_line(tnc, command.text);
            break;
        case ScriptOp::disconnect:
            if (!tnc_disconnect(tnc))
                warnings.push_back(at_line(command, "disconnect with nobody connected"));
            break;
        case ScriptOp::sleep:
            // A sleep of zero or less does not pause; the next command runs in the same call.
            if (command.seconds > 0) {
                runner.resume_at = after_seconds(now, command.seconds);
                return false;
            }
            break;
        case ScriptOp::send:
            tnc_send_line(tnc, command.text);
            break;
        case ScriptOp::put:
            tnc_send_raw(tnc, command.text);
            break;
        case ScriptOp::prompt:
            tnc_show_prompt(tnc);
            break;
        case ScriptOp::wait_tx:
            runner.awaited = command.text;
            runner.awaited_seen = false;
            // The seconds of a wait-tx are its timeout; run_script ends the wait on whichever
            // comes first, the text or the time.
            runner.resume_at = after_seconds(now, command.seconds);
            return false;
        case ScriptOp::mark:
            break;
        case ScriptOp::loop: {
            const size_t target = loop_target(runner.commands, index);
            // A body with no sleep or wait would spin forever inside one run_script call, so it
            // runs once and is not repeated.
            if (!body_waits(runner.commands, target, index)) {
                warnings.push_back(at_line(command, "loop never sleeps or waits; not repeated"));
                break;
            }
            // Count 0 repeats forever; count n jumps back n times, so with count 2 the body runs
            // three times before the reset below.
            if (command.count == 0) {
                runner.next = target;
            } else if (runner.loop_jumps[index] < command.count) {
                ++runner.loop_jumps[index];
                runner.next = target;
            } else {
                runner.loop_jumps[index] = 0;  // done; an outer loop runs it afresh
            }
            break;
        }
        case ScriptOp::quit:
            // After a quit, run_script and script_wake_time both return at once, so the runner
            // never moves again.
            runner.quit = true;
            return false;
    }
    return true;
}

}  // namespace

void run_script(ScriptRunner& runner, TncMachine& tnc, SteadyTime now, std::time_t wall_now,
                std::vector<std::string>& warnings) {
    if (runner.quit) return;
    // A seen text or a passed deadline ends the pause and falls through to the commands; otherwise
    // nothing runs this time.
    if (runner.resume_at) {
        const bool waiting_for_text = !runner.awaited.empty();
        if (waiting_for_text && runner.awaited_seen) {
            runner.resume_at.reset();
        } else if (now >= *runner.resume_at) {
            if (waiting_for_text) {
                // This is the wait-tx that set the wait, because run_command advanced next before
                // it returned false.
                const ScriptCommand& command = runner.commands[runner.next - 1];
                warnings.push_back(
                    at_line(command, "no transmitted line held '" + runner.awaited + "' in time"));
            }
            runner.resume_at.reset();
        } else {
            return;
        }
        runner.awaited.clear();
        runner.awaited_seen = false;
    }
    while (runner.next < runner.commands.size()) {
        if (!run_command(runner, tnc, now, wall_now, warnings)) return;
    }
}

void script_notice_transmitted(ScriptRunner& runner, std::string_view text) {
    // A match anywhere in the line counts; the flag is only noted here, and the wait ends on the
    // next run_script.
    if (!runner.awaited.empty() && text.find(runner.awaited) != std::string_view::npos) {
        runner.awaited_seen = true;
    }
}

std::optional<SteadyTime> script_wake_time(const ScriptRunner& runner) {
    if (runner.quit) return std::nullopt;
    if (runner.resume_at) {
        // A satisfied wait resumes at once.
        if (!runner.awaited.empty() && runner.awaited_seen) return SteadyTime{};
        return runner.resume_at;
    }
    return std::nullopt;
}

}  // namespace zephyx::sim
