// The cost of showing the screen on a real terminal: a full screen of changed
// cells, a status clock refresh, and an idle tick of the screen thread. The
// terminal is a pseudo-terminal whose other side is read as fast as it comes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "console/status_clock.h"
#include "core/node.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/curses_terminal.h"

namespace zephyx {
namespace {

// An 80 x 25 pseudo-terminal drained by a thread, as a terminal emulator would.
class DrainedTerminal {
  public:
    DrainedTerminal() {
        setenv("TERM", "xterm-256color", 1);
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ioctl(master_, TIOCSWINSZ, &size);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        drain_ = std::thread([this] {
            char buffer[65536];
            while (!stop_) {
                pollfd ready{master_, POLLIN, 0};
                if (poll(&ready, 1, 20) > 0 && read(master_, buffer, sizeof buffer) <= 0) return;
            }
        });
        terminal = std::make_unique<CursesTerminal>(slave_, slave_);
        terminal->begin_full_screen();
    }
    ~DrainedTerminal() {
        terminal->end_full_screen(false);
        terminal.reset();
        stop_ = true;
        drain_.join();
        close(slave_);
        close(master_);
    }
    std::unique_ptr<CursesTerminal> terminal;

  private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread drain_;
};

// Every iteration draws a screen in which every cell differs from the last.
void BM_RenderFullScreen(benchmark::State& state) {
    DrainedTerminal pty;
    CellBuffer screens[2];
    for (std::size_t i = 0; i < screens[0].size(); i += 2) {
        screens[0][i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
        screens[0][i + 1] = 0x17;
        screens[1][i] = static_cast<std::uint8_t>(176 + (i / 2) % 48);  // box and shade glyphs
        screens[1][i + 1] = 0x70;
    }
    int which = 0;
    for (auto _ : state) {
        pty.terminal->show(screens[which], 15, 1);
        which ^= 1;
    }
}
BENCHMARK(BM_RenderFullScreen)->Unit(benchmark::kMicrosecond);

// One clock refresh as the screen thread does it: the clock's cells, the
// snapshot of the screen and the changed cells to the terminal.
void BM_RenderClockUpdate(benchmark::State& state) {
    DrainedTerminal pty;
    FakePlatform fake;
    Platform& p = fake.platform;
    Platform platform{p.clock,  p.files, p.ports, *pty.terminal, p.keyboard,   p.ticker,
                      p.waiter, p.sound, p.shell, p.random,      p.environment};
    Node node(platform);
    status_clock_setup(node, false, true, 14, 71, 0x70);
    status_clock_enable(node, true);
    screen_update_tick(node);
    for (auto _ : state) {
        fake.clock.advance(1);
        screen_update_tick(node);
    }
}
BENCHMARK(BM_RenderClockUpdate)->Unit(benchmark::kMicrosecond);

// A tick of the screen thread when nothing changed: the cost of each idle wake-up.
void BM_IdleScreenTick(benchmark::State& state) {
    FakePlatform fake;
    Node node(fake.platform);
    status_clock_setup(node, false, true, 14, 71, 0x70);
    status_clock_enable(node, true);
    screen_update_tick(node);
    for (auto _ : state) screen_update_tick(node);
}
BENCHMARK(BM_IdleScreenTick)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zephyx
