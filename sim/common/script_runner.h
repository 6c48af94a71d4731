// Plays a script against the simulated TNC, pausing where it sleeps or waits.
#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/paced_output.h"
#include "common/tnc_machine.h"
#include "common/tnc_script.h"

namespace zephyx::sim {

// Progress through a list of script commands (a file, or the lines that came through the FIFO).
struct ScriptRunner {
    std::vector<ScriptCommand> commands;
    size_t next = 0;                      // index of the next command to run
    std::optional<SteadyTime> resume_at;  // sleeping or waiting until then
    std::string awaited;                  // wait-tx: the text awaited; empty when not waiting
    bool awaited_seen = false;            // a transmitted line held the awaited text
    std::map<size_t, long> loop_jumps;    // jumps taken so far by each counted loop
    bool quit = false;                    // a "quit" ran
};

// Runs commands until one has to wait or none is left. Problems that do not stop the script
// (a disconnect with nobody connected, a wait that timed out) are added to warnings.
void run_script(ScriptRunner& runner, TncMachine& tnc, SteadyTime now, std::time_t wall_now,
                std::vector<std::string>& warnings);

// Tells the runner about a line the node transmitted; it ends a wait-tx that awaits its text.
void script_notice_transmitted(ScriptRunner& runner, std::string_view text);

// Returns when the runner wants to run again, or nullopt when only new input can move it.
std::optional<SteadyTime> script_wake_time(const ScriptRunner& runner);

}  // namespace zephyx::sim
