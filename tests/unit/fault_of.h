#pragma once
// The fault an operation raises, for unit tests of every subsystem.
#include "platform/fault.h"

namespace zephyx {

// Runs `action` and returns the fault number it raised, or 0 when it raised none.
template <typename Action>
int fault_of(Action&& action) {
    try {
        action();
    } catch (const Fault& fault) {
        return fault.number;
    }
    return 0;
}

}  // namespace zephyx
