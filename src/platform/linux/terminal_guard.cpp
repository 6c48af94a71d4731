#include "platform/linux/terminal_guard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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

// Only async-signal-safe calls: the handler runs in the middle of anything.
void on_crash_signal(int signal) {
    if (crash_reset_armed.exchange(false)) {
        if (crash_reset.have_line_mode)
            tcsetattr(crash_reset.input_fd, TCSANOW, &crash_reset.line_mode);
        ssize_t written =
            ::write(crash_reset.output_fd, crash_reset.reset, crash_reset.reset_length);
        written = ::write(crash_reset.output_fd, "\r\n", 2);
        (void)written;
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

void install_terminal_guards(std::function<void(int signal)> on_signal) {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;

    if (::pipe2(signal_pipe, O_CLOEXEC) == 0) {
        // The handler must never block, whatever arrives.
        ::fcntl(signal_pipe[1], F_SETFL, ::fcntl(signal_pipe[1], F_GETFL) | O_NONBLOCK);
        std::thread([on_signal = std::move(on_signal)] {
            for (;;) {
                unsigned char byte = 0;
                ssize_t n = ::read(signal_pipe[0], &byte, 1);
                if (n < 0 && errno == EINTR) continue;
                if (n != 1) return;
                if (on_signal) on_signal(byte);
                restore_terminal_now();
                ::_exit(128 + byte);
            }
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
