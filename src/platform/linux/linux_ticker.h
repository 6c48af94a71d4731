#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/terminal.h"

namespace zephyx {

// The screen thread: sleeps on a timer until the time its last call asked
// for, or until shortly after a poke, so it wakes once per call and an idle
// node does not wake up for nothing.
class LinuxTicker : public Ticker {
  public:
    // `batch`: how long after a poke the call comes, so that a burst of
    // changes is handled by one call; `spacing`: the least time from one call
    // to a poked one, so that changes that keep coming (a scrolling monitor
    // area) are shown no more often than the eye needs.
    explicit LinuxTicker(std::chrono::milliseconds batch = std::chrono::milliseconds(2),
                         std::chrono::milliseconds spacing = std::chrono::milliseconds(100));
    // Stops the thread.
    ~LinuxTicker() override;
    LinuxTicker(const LinuxTicker&) = delete;
    LinuxTicker& operator=(const LinuxTicker&) = delete;

    // Calls `on_tick` after the batching wait, then as each call asks or when
    // poked, until stopped (a running ticker is restarted).
    void start(std::function<double()> on_tick) override;
    // Stops the calls and waits for one in progress; from inside a call it
    // only asks the thread to end.
    void stop() override;
    // Sets the timer to the batching wait unless it goes off sooner; a poke
    // while one is pending costs one atomic operation.
    void poke() override;

  private:
    using SteadyClock = std::chrono::steady_clock;

    void run(std::function<double()> on_tick);
    // Sets the timer to go off at `when`; `mutex_` held.
    void set_timer_locked(SteadyClock::time_point when);

    std::chrono::milliseconds batch_;
    std::chrono::milliseconds spacing_;
    SteadyClock::time_point last_call_{};  // when the last call began; `mutex_` held
    int timer_fd_ = -1;  // a monotonic timerfd: the only thing the thread waits for
    std::mutex mutex_;
    bool stopping_ = false;
    SteadyClock::time_point due_ = SteadyClock::time_point::max();  // the timer's setting
    std::atomic<bool> poked_{false};                                // a poke waits for its call
    std::mutex joining_;  // two threads stopping at once join the thread once
    std::thread thread_;
};

}  // namespace zephyx
