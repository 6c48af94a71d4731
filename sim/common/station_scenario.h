// Scenarios of the station simulator: which values each record period brings.
#pragma once

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/station_record.h"

namespace zephyx::sim {

// What the station does during a phase.
enum class PhaseKind {
    steady,       // the values stay as they are
    walk,         // direction, wind and temperature wander a little each period, rain now and then
    rain,         // the rain counter grows by the rain step each period
    implausible,  // every record is one the reader must reject (temperature field FF or wind > 100)
    silence,      // nothing is sent
};

// One phase of a scenario.
struct ScenarioPhase {
    PhaseKind kind = PhaseKind::steady;
    long periods = 0;  // record periods the phase lasts; 0 = without end (last phase only)
};

// An ordered list of phases.
struct Scenario {
    std::vector<ScenarioPhase> phases;
};

// Tunable behaviour of a scenario run.
struct ScenarioSettings {
    bool loop = false;         // start again with the first phase after the last
    int rain_step_counts = 1;  // counts added per period in a rain phase
    long bad_every = 0;  // in sending phases, every Nth record sent is implausible (0 = never)
};

// Progress through a scenario.
struct ScenarioRun {
    size_t phase = 0;
    long periods_in_phase = 0;
    long records_sent = 0;
    long bad_records = 0;  // alternates the two kinds of implausible record
    bool finished = false;
};

// What one record period brings.
struct PeriodOutput {
    std::optional<StationValues> record;  // the values to send; none in silence or after the end
    bool implausible = false;             // the record carries values a reader must reject
};

// Parses "NAME[:PERIODS][,NAME[:PERIODS]...]" with the names steady, walk, rain, implausible and
// silence; nullopt with a message in error when the text is not such a list.
std::optional<Scenario> parse_scenario(std::string_view text, std::string& error);

// Advances the scenario by one record period: moves the station's values as the phase says and
// returns what to send. Sets run.finished once the last phase is over (unless looping).
PeriodOutput next_period(const Scenario& scenario, const ScenarioSettings& settings,
                         ScenarioRun& run, StationValues& values, std::mt19937& random);

// Returns the name of a phase kind as the scenario text writes it.
const char* phase_name(PhaseKind kind);

}  // namespace zephyx::sim
