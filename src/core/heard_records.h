#pragma once
#include <array>
#include <string>

namespace zephyx {

// The 20 newest decoded-reading lines of heard weather stations, line 0 the newest.
struct BeaconLineList {
    std::array<std::string, 20> lines;
};

}  // namespace zephyx
