#include "platform/linux/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/linux/curses_terminal.h"

namespace zephyx {

namespace {

// What the crash handler may touch: plain data, written before it is armed.
struct CrashReset {
    int input_fd = -1;
    int output_fd = -1;
    bool have_line_mode = false;
    termios line_mode{};
    char reset[256] = {};
    std::size_t reset_length = 0;
};
CrashReset crash_reset;
std::atomic<bool> crash_reset_armed{false};

// The signal handler's way to the guard thread.
int signal_pipe[2] = {-1, -1};

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void on_end_signal(int signal) {
    int saved = errno;
    auto byte = static_cast<unsigned char>(signal);
    ssize_t written = ::write(signal_pipe[1], &byte, 1);
    (void)written;
    errno = saved;
}

// Puts the terminal's line mode back and resets its screen without the terminal
// library or its lock. Only async-signal-safe calls: it runs in the middle of anything.
void reset_terminal_at_once() {
    if (!crash_reset_armed.exchange(false)) return;
    if (crash_reset.have_line_mode)
        tcsetattr(crash_reset.input_fd, TCSANOW, &crash_reset.line_mode);
    ssize_t written = ::write(crash_reset.output_fd, crash_reset.reset, crash_reset.reset_length);
    written = ::write(crash_reset.output_fd, "\r\n", 2);
    (void)written;
}

void on_crash_signal(int signal) {
    reset_terminal_at_once();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// The next signal caught, or 0 when none came within `seconds` (a negative
// time waits for ever) or the pipe failed.
int next_signal(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        pollfd ready{signal_pipe[0], POLLIN, 0};
        int n =
            ::poll(&ready, 1, seconds < 0 ? -1 : static_cast<int>(std::max<long>(0, left.count())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        unsigned char byte = 0;
        ssize_t got = ::read(signal_pipe[0], &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        return got == 1 ? byte : 0;
    }
}

}  // namespace

void install_terminal_guards(std::function<void(int signal)> ask_end, double grace_seconds) {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;

    if (::pipe2(signal_pipe, O_CLOEXEC) == 0) {
        // The handler must never block, whatever arrives.
        ::fcntl(signal_pipe[1], F_SETFL, ::fcntl(signal_pipe[1], F_GETFL) | O_NONBLOCK);
        std::thread([ask_end = std::move(ask_end), grace_seconds] {
            const int first = next_signal(-1);
            if (first == 0) return;
            if (ask_end) {
                ask_end(first);
                // The main thread ends the process; a second signal or a main thread that
                // is stuck does it here, without the terminal's lock it may be holding.
                next_signal(grace_seconds);
            }
            reset_terminal_at_once();
            ::_exit(128 + first);
        }).detach();
        struct sigaction action {};
        action.sa_handler = on_end_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
    }

    struct sigaction crash {};
    crash.sa_handler = on_crash_signal;
    sigemptyset(&crash.sa_mask);
    crash.sa_flags = SA_RESETHAND;
    for (int signal : kCrashSignals) sigaction(signal, &crash, nullptr);

    std::set_terminate([] {
        restore_terminal_now();
        std::abort();
    });
    std::atexit([] { restore_terminal_now(); });
}

void remember_terminal_for_crash(int input_fd, int output_fd, const termios* line_mode,
                                 const std::string& reset) {
    crash_reset_armed = false;
    crash_reset.input_fd = input_fd;
    crash_reset.output_fd = output_fd;
    crash_reset.have_line_mode = line_mode != nullptr;
    if (line_mode) crash_reset.line_mode = *line_mode;
    crash_reset.reset_length = std::min(reset.size(), sizeof crash_reset.reset);
    std::memcpy(crash_reset.reset, reset.data(), crash_reset.reset_length);
    crash_reset_armed = true;
}

void forget_terminal_for_crash() {
    crash_reset_armed = false;
}

}  // namespace zephyx
