#pragma once

namespace zephyx {

// Where the main thread blocks when it has nothing to do: it wakes when a key
// or a serial character arrives, or when the time is up.
class Waiter {
  public:
    virtual ~Waiter() = default;
    // Blocks for at most `seconds` (steady time), less when input arrives.
    virtual void wait(double seconds) = 0;
    // Wakes a current or the next wait; safe from any thread.
    virtual void wake() = 0;
};

}  // namespace zephyx
