#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/terminal.h"

namespace zephyx {

// The PC's timer tick, about 18.2 times a second, from a thread of its own.
class LinuxTicker : public Ticker {
  public:
    LinuxTicker() = default;
    // Stops the thread.
    ~LinuxTicker() override;
    LinuxTicker(const LinuxTicker&) = delete;
    LinuxTicker& operator=(const LinuxTicker&) = delete;

    // Calls `on_tick` on every tick until stopped (a running ticker is restarted).
    void start(std::function<void()> on_tick) override;
    // Stops the ticks and waits for a tick in progress; from inside a tick it
    // only asks the thread to end.
    void stop() override;

  private:
    void run(std::function<void()> on_tick);

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zephyx
