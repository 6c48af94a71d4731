#pragma once
#include <cstdint>

namespace zephyx {

// Tones and the bell.
class Sound {
  public:
    virtual ~Sound() = default;
    // A tone of `hertz` for `milliseconds`.
    virtual void tone(int hertz, int milliseconds) = 0;
    // The console bell.
    virtual void bell() = 0;
};

// The operating system's command interpreter, run interactively.
class Shell {
  public:
    virtual ~Shell() = default;
    // Runs $SHELL (or /bin/sh) on the terminal and waits until the operator leaves it.
    virtual void run_interactive() = 0;
};

// The random-number generator.
class Random {
  public:
    virtual ~Random() = default;
    // Seeds the generator.
    virtual void seed(std::uint32_t value) = 0;
    // A number in [0, 1).
    virtual float next() = 0;
};

}  // namespace zephyx
