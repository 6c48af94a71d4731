#include "platform/linux/linux_ticker.h"

#include <chrono>

namespace zephyx {

namespace {

// 1 / 18.2 s, the period of the PC's timer.
constexpr std::chrono::nanoseconds kTickPeriod{54945055};

}  // namespace

LinuxTicker::~LinuxTicker() {
    stop();
    if (thread_.joinable()) thread_.detach();
}

void LinuxTicker::start(std::function<void()> on_tick) {
    stop();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    thread_ = std::thread([this, tick = std::move(on_tick)] { run(tick); });
}

void LinuxTicker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void LinuxTicker::run(std::function<void()> on_tick) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now() + kTickPeriod;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (changed_.wait_until(lock, next, [this] { return stopping_; })) return;
        lock.unlock();
        try {
            on_tick();
        } catch (...) {
            // A tick has nobody to report to; the next one runs as usual.
        }
        lock.lock();
        // Ticks missed while the machine slept or a tick ran long are dropped,
        // not made up in a burst.
        next += kTickPeriod;
        Clock::time_point now = Clock::now();
        if (next < now) next = now + kTickPeriod;
    }
}

}  // namespace zephyx
