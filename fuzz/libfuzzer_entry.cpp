// libFuzzer's entry into a fuzz target: a problem the target reports is a crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string problem =
        zephyx::fuzz_one_input(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz target: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
