/*
 * Turns a scenario text into phases and steps through them one record period at a time.
 * parse_scenario builds the Scenario once. Each call of next_period reads the current phase from
 * ScenarioRun, changes StationValues in place as that phase kind says, may swap in an implausible
 * copy for the record, and then advances the run's counters and phase index. The caller keeps run,
 * values and the random engine across calls, so values carry over from phase to phase. An
 * implausible record is a copy and never changes the kept values.
 */
#include "common/station_scenario.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/text_escape.h"

namespace zephyx::sim {

namespace {

// Shared by parse_scenario and phase_name, so the parsed and printed names match.
constexpr std::array<std::pair<const char*, PhaseKind>, 5> phase_names = {{
    {"steady", PhaseKind::steady},
    {"walk", PhaseKind::walk},
    {"rain", PhaseKind::rain},
    {"implausible", PhaseKind::implausible},
    {"silence", PhaseKind::silence},
}};

// Limits of the random walk, so the demo stays believable.
constexpr int walk_max_wind_mph = 45;
constexpr int walk_min_temperature_f = -20;
constexpr int walk_max_temperature_f = 105;

// Both bounds are inclusive.
int draw(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

void walk_values(StationValues& values, std::mt19937& random) {
    if (draw(random, 0, 2) == 0)
        values.direction_point = (values.direction_point + draw(random, 0, 1) * 2 + 15) % 16;
    // The wind moves by -2 to +2 mph per period and stays within 0-45.
    values.wind_mph = std::clamp(values.wind_mph + draw(random, -2, 2), 0, walk_max_wind_mph);
    if (draw(random, 0, 1) == 0) {
        values.temperature_f = std::clamp(values.temperature_f + draw(random, -1, 1),
                                          walk_min_temperature_f, walk_max_temperature_f);
    }
    // One rain count one period in twenty, wrapping at 16 bits like the station's counter.
    if (draw(random, 0, 19) == 0) values.rain_counts = (values.rain_counts + 1) & 0xFFFF;
}

// A record the reader must reject: the temperature field FF (199 degrees), or a wind above 100 mph.
StationValues implausible_values(const StationValues& values, long serial, std::mt19937& random) {
    // A copy, so the walked values are not disturbed by the bad record.
    StationValues bad = values;
    // The serial alternates the variants. An even serial sets 199 °F, which makes the temperature
    // field 255 (FF). An odd serial draws a wind of 101-150 mph.
    if (serial % 2 == 0) {
        bad.temperature_f = 255 - 56;
    } else {
        bad.wind_mph = draw(random, 101, 150);
    }
    return bad;
}

}  // namespace

const char* phase_name(PhaseKind kind) {
    for (const auto& [name, value] : phase_names) {
        if (value == kind) return name;
    }
    return "?";
}

std::optional<Scenario> parse_scenario(std::string_view text, std::string& error) {
    Scenario scenario;
    size_t start = 0;
    // Using <= also processes the item after the last comma. An empty text or a trailing comma
    // gives an empty item, which matches no name and is reported as unknown.
    while (start <= text.size()) {
        // find gives npos for the last item; min turns that into the text's end.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = trim_blanks(text.substr(start, comma - start));
        const size_t colon = item.find(':');
        // With no colon, substr(0, npos) takes the whole item as the name.
        const std::string name = upper_case(trim_blanks(item.substr(0, colon)));
        ScenarioPhase phase;
        bool known = false;
        for (const auto& [phase_text, kind] : phase_names) {
            if (name == upper_case(phase_text)) {
                phase.kind = kind;
                known = true;
            }
        }
        if (!known) {
            error = "unknown scenario phase '" + std::string(item) + "'";
            return std::nullopt;
        }
        if (colon != std::string_view::npos) {
            const auto periods = parse_whole(trim_blanks(item.substr(colon + 1)));
            if (!periods || *periods < 1) {
                error = "phase '" + std::string(item) + "' needs a period count of 1 or more";
                return std::nullopt;
            }
            phase.periods = *periods;
        }
        // The phase already stored must have a count. For example, "steady,walk:3" fails because
        // steady has none.
        if (!scenario.phases.empty() && scenario.phases.back().periods == 0) {
            error = "only the last phase may run without end";
            return std::nullopt;
        }
        scenario.phases.push_back(phase);
        start = comma + 1;
    }
    return scenario;
}

PeriodOutput next_period(const Scenario& scenario, const ScenarioSettings& settings,
                         ScenarioRun& run, StationValues& values, std::mt19937& random) {
    PeriodOutput output;
    // With nothing to run, the call marks the run finished and returns no record.
    if (run.finished || scenario.phases.empty()) {
        run.finished = true;
        return output;
    }
    const ScenarioPhase& phase = scenario.phases[run.phase];
    switch (phase.kind) {
        case PhaseKind::steady:
            break;
        case PhaseKind::walk:
            walk_values(values, random);
            break;
        case PhaseKind::rain:
            values.rain_counts = (values.rain_counts + settings.rain_step_counts) & 0xFFFF;
            break;
        case PhaseKind::implausible:
        case PhaseKind::silence:
            break;
    }
    if (phase.kind != PhaseKind::silence) {
        ++run.records_sent;
        const bool bad = phase.kind == PhaseKind::implausible ||
                         (settings.bad_every > 0 && run.records_sent % settings.bad_every == 0);
        if (bad) {
            // The post-increment passes the old count, so the first bad record uses the
            // temperature variant.
            output.record = implausible_values(values, run.bad_records++, random);
            output.implausible = true;
        } else {
            output.record = values;
        }
    }
    // Silent periods count too. A phase with 0 periods never advances, so finished stays false.
    ++run.periods_in_phase;
    if (phase.periods > 0 && run.periods_in_phase >= phase.periods) {
        run.periods_in_phase = 0;
        // After the last phase the index returns to 0. Unless looping, the run is finished, but
        // this call's record is still returned.
        if (++run.phase >= scenario.phases.size()) {
            run.phase = 0;
            run.finished = !settings.loop;
        }
    }
    return output;
}

}  // namespace zephyx::sim
