#pragma once
#include <random>

#include "platform/devices.h"

namespace zephyx {

// A Mersenne Twister (std::mt19937) seeded by seed().
class LinuxRandom : public Random {
  public:
    // Restarts the sequence from `value`.
    void seed(std::uint32_t value) override { engine_.seed(value); }
    // A number in [0, 1) with 24 random bits, never 1.
    float next() override;

  private:
    std::mt19937 engine_;
};

}  // namespace zephyx
