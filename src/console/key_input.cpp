#include "console/key_input.h"

#include <algorithm>

#include "core/node.h"
#include "core/schedule.h"

namespace zephyx {

namespace {

// A due time that has just passed must not make the wait spin.
constexpr double kShortestWait = 0.05;  // seconds

}  // namespace

std::string read_key(Node& node) {
    return node.platform.keyboard.read_key();
}

void wait_for_input(Node& node) {
    node.platform.waiter.wait(std::max(idle_wait_seconds(node), kShortestWait));
}

}  // namespace zephyx
