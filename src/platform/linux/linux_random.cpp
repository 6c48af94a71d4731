#include "platform/linux/linux_random.h"

namespace zephyx {

float LinuxRandom::next() {
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace zephyx
