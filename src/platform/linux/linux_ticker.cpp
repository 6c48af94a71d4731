#include "platform/linux/linux_ticker.h"

#include <poll.h>
#include <pthread.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace zephyx {

namespace {

// Longer waits than a day count as "only when poked".
constexpr double kLongestWait = 86400.0;
// A call that asks for no wait at all still leaves the machine a breath.
constexpr double kShortestWait = 0.001;
// After a call that failed, the next try comes this much later.
constexpr double kRetryWait = 1.0;
// The shortest delay the timer is set to. A clock sped up by a test divides
// the delay, and a delay that comes out as 0 disarms the timer for good.
constexpr std::int64_t kShortestDelayNs = 1000000;

}  // namespace

LinuxTicker::LinuxTicker(std::chrono::milliseconds batch, std::chrono::milliseconds spacing)
    : batch_(batch),
      spacing_(spacing),
      timer_fd_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (timer_fd_ < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
}

LinuxTicker::~LinuxTicker() {
    stop();
    if (thread_.joinable()) {
        thread_.detach();  // destroyed from inside a call: the thread ends by itself
        return;
    }
    ::close(timer_fd_);
}

void LinuxTicker::set_timer_locked(SteadyClock::time_point when) {
    // Set as a delay, not as a time: a delay is what a faked clock (the tests
    // speed the node up) still gets right.
    auto ns = std::max<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(when - SteadyClock::now()).count(),
        kShortestDelayNs);
    itimerspec setting{};
    setting.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    setting.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    ::timerfd_settime(timer_fd_, 0, &setting, nullptr);
    due_ = when;
}

void LinuxTicker::start(std::function<double()> on_tick) {
    stop();
    std::lock_guard lock(mutex_);
    stopping_ = false;
    poked_ = true;  // the first call comes after the batching wait
    set_timer_locked(SteadyClock::now() + batch_);
    thread_ = std::thread([this, tick = std::move(on_tick)] { run(tick); });
}

void LinuxTicker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        set_timer_locked(SteadyClock::time_point{});  // wakes the thread to see it
    }
    if (thread_.get_id() == std::this_thread::get_id()) return;
    std::lock_guard joining(joining_);
    if (thread_.joinable()) thread_.join();
}

void LinuxTicker::poke() {
    if (poked_.exchange(true)) return;
    std::lock_guard lock(mutex_);
    SteadyClock::time_point soon = std::max(SteadyClock::now() + batch_, last_call_ + spacing_);
    if (soon < due_) set_timer_locked(soon);
}

void LinuxTicker::run(std::function<double()> on_tick) {
    ::pthread_setname_np(::pthread_self(), "ticker");  // as top and /proc show it
    for (;;) {
        pollfd timer{timer_fd_, POLLIN, 0};
        if (::poll(&timer, 1, -1) < 0 && errno != EINTR) return;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            // Nothing to read: the timer was set again after it went off, not due yet.
            std::uint64_t expirations = 0;
            if (::read(timer_fd_, &expirations, sizeof expirations) < 0) {
                if (errno == EAGAIN || errno == EINTR) continue;
                return;
            }
            due_ = SteadyClock::time_point::max();
            last_call_ = SteadyClock::now();
            poked_ = false;  // pokes from here on ask for another call
        }
        double seconds = kRetryWait;
        try {
            seconds = on_tick();
        } catch (...) {
            // A call has nobody to report to: the next try comes a little later.
        }
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (!(seconds < kLongestWait)) continue;  // only when poked (also NaN)
        SteadyClock::time_point next =
            SteadyClock::now() +
            std::chrono::duration_cast<SteadyClock::duration>(
                std::chrono::duration<double>(std::max(seconds, kShortestWait)));
        // A poke during the call may have set the timer sooner: that call sets it again.
        if (next < due_) set_timer_locked(next);
    }
}

}  // namespace zephyx
