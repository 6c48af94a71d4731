#pragma once
// One fuzz target: each file under fuzz/targets defines this once.
#include <string>
#include <string_view>

namespace zephyx {

// Runs one input through the code under test; what went wrong, or "" when nothing did.
std::string fuzz_one_input(std::string_view input);

// The folder whose files the unit test replays through fuzz_one_input (replay builds only).
extern const char* const fuzz_seeds_folder;

}  // namespace zephyx
