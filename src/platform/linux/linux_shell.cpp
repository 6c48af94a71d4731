#include "platform/linux/linux_shell.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fault.h"

namespace zephyx {

namespace {

// Signals the shell gets back at their defaults; ignored ones would survive exec.
constexpr int kResetSignals[] = {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD};

}  // namespace

LinuxShell::LinuxShell(Environment environment) : environment_(std::move(environment)) {}

void LinuxShell::run_interactive() {
    std::string shell = environment_("SHELL");
    if (shell.empty()) shell = "/bin/sh";

    // While the shell runs, the keyboard's signals are for it alone.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction old_int {
    }, old_quit{};
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);

    pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        struct sigaction deflt {};
        deflt.sa_handler = SIG_DFL;
        sigemptyset(&deflt.sa_mask);
        for (int sig : kResetSignals) sigaction(sig, &deflt, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execl(shell.c_str(), shell.c_str(), static_cast<char*>(nullptr));
        ::execl("/bin/sh", "/bin/sh", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    if (child > 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A job-control shell may leave the terminal to its own process group.
        if (::isatty(STDIN_FILENO)) {
            sigset_t ttou, old_mask;
            sigemptyset(&ttou);
            sigaddset(&ttou, SIGTTOU);
            pthread_sigmask(SIG_BLOCK, &ttou, &old_mask);
            ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
            pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
        }
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (child < 0) throw Fault(FaultCode::out_of_memory);
}

}  // namespace zephyx
