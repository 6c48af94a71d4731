/*
 * Checks that LinuxRandom's seed alone fixes its sequence: equal seeds give equal draws, a
 * neighbouring seed differs, every value lies in [0, 1), and seeding again restarts.
 */
#include "platform/linux/linux_random.h"

#include <gtest/gtest.h>

#include <vector>

namespace zephyx {
namespace {

// Collects count successive next() values in draw order.
std::vector<float> draw(LinuxRandom& random, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) values.push_back(random.next());
    return values;
}

TEST(LinuxRandom, TheSeedFixesTheSequenceOfFractions) {
    LinuxRandom a, b, c;
    a.seed(36000);
    b.seed(36000);
    c.seed(36001);
    std::vector<float> first = draw(a, 1000);
    EXPECT_EQ(first, draw(b, 1000));
    EXPECT_NE(first, draw(c, 1000));
    for (float v : first) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
    a.seed(36000);  // seeding again restarts
    EXPECT_EQ(draw(a, 1000), first);
}

}  // namespace
}  // namespace zephyx
