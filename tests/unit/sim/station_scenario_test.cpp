/*
 * Checks parse_scenario, which turns a comma-separated list of "kind:periods" words into a
 * Scenario, and next_period, which advances a ScenarioRun by one period. Each period it says
 * whether a record is sent, what it holds and whether it was made implausible on purpose. The
 * running tests keep the StationValues and the random generator outside the run and pass them to
 * every call, so values carry over from period to period. Fixed seeds make the random phases
 * repeat from run to run.
 */
#include "common/station_scenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

// Fails the test with the parser's error text when the list is refused, and returns an empty
// Scenario so the test can still go on.
Scenario scenario_of(const char* text) {
    std::string error;
    const auto scenario = parse_scenario(text, error);
    EXPECT_TRUE(scenario.has_value()) << error;
    return scenario.value_or(Scenario{});
}

// Whether a reader that rejects wind above 100 mph and temperatures above 150 F keeps the values.
bool plausible(const StationValues& values) {
    return values.wind_mph <= 100 && values.temperature_f <= 150;
}

// --- parsing ---

TEST(SimScenario, ParsesPhaseLists) {
    // Spaces around words and numbers are allowed and kind names ignore case; the bare "silence"
    // at the end gets 0 periods.
    const Scenario scenario = scenario_of(" steady:3 , WALK:2,rain:1,implausible:4,silence");
    ASSERT_EQ(scenario.phases.size(), 5u);
    const PhaseKind kinds[] = {PhaseKind::steady, PhaseKind::walk, PhaseKind::rain,
                               PhaseKind::implausible, PhaseKind::silence};
    const long periods[] = {3, 2, 1, 4, 0};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scenario.phases[i].kind, kinds[i]);
        EXPECT_EQ(scenario.phases[i].periods, periods[i]);
    }
}

TEST(SimScenario, RejectsWrongLists) {
    // Refused: an empty text, an unknown kind, zero, negative or non-numeric counts, an empty item
    // between commas, and "steady" without a count before another phase.
    const char* const wrong[] = {"",         "storm",         "steady:0",      "steady:-2",
                                 "steady:x", "steady,rain:2", "steady:2,,rain"};
    for (const char* text : wrong) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(parse_scenario(text, error).has_value());
        // Each refusal also fills error, which scenario_of prints.
        EXPECT_FALSE(error.empty());
    }
}

// --- running ---

TEST(SimScenario, PhasesFollowEachOtherAndTheRunEnds) {
    // Five periods: two steady, one silent, two rain; a rain period adds rain_step_counts before
    // sending, so 10 becomes 13 and then 16.
    const Scenario scenario = scenario_of("steady:2,silence:1,rain:2");
    ScenarioSettings settings;
    settings.rain_step_counts = 3;
    ScenarioRun run;
    StationValues values;
    values.rain_counts = 10;
    std::mt19937 random(1);
    struct Expected {
        bool sent;
        int rain_counts;
        bool finished;
    };
    // finished turns true with the period that completes the last phase, not on the call after it.
    const Expected periods[] = {{true, 10, false},
                                {true, 10, false},
                                {false, 10, false},
                                {true, 13, false},
                                {true, 16, true}};
    for (size_t i = 0; i < std::size(periods); ++i) {
        SCOPED_TRACE(i);
        const PeriodOutput output = next_period(scenario, settings, run, values, random);
        EXPECT_EQ(output.record.has_value(), periods[i].sent);
        EXPECT_FALSE(output.implausible);
        if (output.record) {
            EXPECT_EQ(output.record->rain_counts, periods[i].rain_counts);
        }
        EXPECT_EQ(run.finished, periods[i].finished);
    }
    // Once finished, next_period sends no record.
    EXPECT_FALSE(next_period(scenario, settings, run, values, random).record.has_value());
}

TEST(SimScenario, LoopStartsAgainAndRainWraps) {
    // With loop set, the list starts again after the silence, so six periods send three rain
    // records: 0xFFFE + 2 wraps to 0 in 16 bits, then 2, then 4.
    const Scenario scenario = scenario_of("rain:1,silence:1");
    ScenarioSettings settings;
    settings.loop = true;
    settings.rain_step_counts = 2;
    ScenarioRun run;
    StationValues values;
    values.rain_counts = 0xFFFE;
    std::mt19937 random(1);
    std::vector<int> sent;
    for (int i = 0; i < 6; ++i) {
        const PeriodOutput output = next_period(scenario, settings, run, values, random);
        if (output.record) sent.push_back(output.record->rain_counts);
    }
    // A looping run never finishes.
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(sent, (std::vector<int>{0, 2, 4}));
}

TEST(SimScenario, ImplausibleRecordsAreRejectableAndLeaveTheValues) {
    const Scenario scenario = scenario_of("implausible:6,steady:1");
    ScenarioRun run;
    // The fields are, in order, compass point, wind in mph, temperature in F, rain counts and the
    // extra field.
    StationValues values{3, 12, 70, 5, 0};
    // Kept to show that implausible periods leave the carried values as they were.
    const StationValues before = values;
    // Seed 7 yields both kinds of bad record within the six periods, which the test relies on.
    std::mt19937 random(7);
    bool temperature_seen = false;
    bool wind_seen = false;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const PeriodOutput output = next_period(scenario, {}, run, values, random);
        ASSERT_TRUE(output.record.has_value());
        EXPECT_TRUE(output.implausible);
        EXPECT_FALSE(plausible(*output.record));
        // The temperature field FF is the documented bad record.
        temperature_seen |= temperature_field_value(output.record->temperature_f) == 0xFF;
        wind_seen |= output.record->wind_mph > 100;
    }
    EXPECT_TRUE(temperature_seen);
    EXPECT_TRUE(wind_seen);
    // The steady period after them sends the values from before, untouched by the bad records.
    const PeriodOutput after = next_period(scenario, {}, run, values, random);
    ASSERT_TRUE(after.record.has_value());
    EXPECT_FALSE(after.implausible);
    EXPECT_EQ(after.record->temperature_f, before.temperature_f);
    EXPECT_EQ(after.record->wind_mph, before.wind_mph);
}

// bad_every counts sent records only: with 3, the third and sixth records are bad, and the silent
// third period is not counted.
TEST(SimScenario, BadEveryMarksEveryNthRecordSent) {
    const Scenario scenario = scenario_of("steady:2,silence:1,steady:4");
    ScenarioSettings settings;
    settings.bad_every = 3;
    ScenarioRun run;
    StationValues values;
    std::mt19937 random(3);
    std::vector<bool> bad;
    for (int i = 0; i < 7; ++i) {
        const PeriodOutput output = next_period(scenario, settings, run, values, random);
        if (output.record) {
            bad.push_back(output.implausible);
            // A record marked bad must fail the plausibility check, and an unmarked one must pass
            // it.
            EXPECT_EQ(plausible(*output.record), !output.implausible);
        }
    }
    EXPECT_EQ(bad, (std::vector<bool>{false, false, true, false, false, true}));
}

TEST(SimScenario, WalkStaysBelievable) {
    // A bare "walk" keeps running: after 2000 periods the run has not finished.
    const Scenario scenario = scenario_of("walk");
    ScenarioRun run;
    StationValues values{12, 5, 60, 0, 0};
    std::mt19937 random(42);
    StationValues previous = values;
    bool moved = false;
    for (int i = 0; i < 2000; ++i) {
        const PeriodOutput output = next_period(scenario, {}, run, values, random);
        ASSERT_TRUE(output.record.has_value());
        ASSERT_FALSE(output.implausible);
        const StationValues& now = *output.record;
        ASSERT_TRUE(plausible(now));
        ASSERT_GE(now.wind_mph, 0);
        // Each step moves wind by at most 2 mph and temperature by at most 1 F, and stays within
        // the reader's limits.
        ASSERT_LE(std::abs(now.wind_mph - previous.wind_mph), 2);
        ASSERT_LE(std::abs(now.temperature_f - previous.temperature_f), 1);
        ASSERT_GE(now.rain_counts, previous.rain_counts);  // rain counters only grow
        // Over 2000 steps the direction must change at least once.
        moved |= now.direction_point != previous.direction_point;
        previous = now;
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(run.finished);
}

}  // namespace
}  // namespace zephyx::sim
