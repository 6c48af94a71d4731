/*
 * Turns the stop signals into a descriptor and waits on descriptors with an optional deadline, so
 * a simulator loop can handle a shutdown signal like any other readable input. The signals must be
 * blocked before signalfd is made: only then do they queue for the descriptor instead of ending
 * the process.
 */
#include "common/event_wait.h"

#include <algorithm>
#include <cerrno>
#include <csignal>

#include <sys/signalfd.h>
#include <unistd.h>

namespace zephyx::sim {

int open_stop_signals() {
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &stops, nullptr) != 0) return -1;
    return ::signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
}

int read_stop_signal(int fd) {
    signalfd_siginfo info{};
    // A short or failed read, such as EAGAIN on this non-blocking descriptor when nothing arrived,
    // yields 0, which means no signal.
    if (::read(fd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
    return static_cast<int>(info.ssi_signo);
}

bool wait_until(std::vector<pollfd>& fds, std::optional<SteadyTime> deadline) {
    for (auto& entry : fds) entry.revents = 0;
    timespec timeout{};
    timespec* timeout_pointer = nullptr;
    if (deadline) {
        // A deadline already past clamps to zero, so ppoll returns at once; 2.5 s left gives
        // 2'500'000'000 ns, that is tv_sec 2 and tv_nsec 500'000'000.
        const auto left = std::max(*deadline - std::chrono::steady_clock::now(),
                                   std::chrono::steady_clock::duration::zero());
        const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timeout.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
        timeout.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
        timeout_pointer = &timeout;
    }
    const int ready = ::ppoll(fds.data(), fds.size(), timeout_pointer, nullptr);
    // EINTR counts as success, so an interrupted wait just sends the loop round again with every
    // revents still zero.
    return ready >= 0 || errno == EINTR;
}

std::optional<SteadyTime> earliest(std::optional<SteadyTime> a, std::optional<SteadyTime> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace zephyx::sim
