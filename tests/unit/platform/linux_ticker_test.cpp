#include "platform/linux/linux_ticker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <vector>

namespace zephyx {
namespace {

constexpr double kOnlyWhenPoked = std::numeric_limits<double>::infinity();

// Counts the ticker's calls; the test waits for a count (never for a time
// unless it fails).
struct Calls {
    void add() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    // True when `wanted` calls have come.
    bool reach(int wanted) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return count >= wanted; });
    }
    int now() {
        std::lock_guard lock(mutex);
        return count;
    }
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
};

TEST(LinuxTicker, CallsOnceAtStartThenOnlyWhenPoked) {
    LinuxTicker ticker(std::chrono::milliseconds(1));
    Calls calls;
    ticker.start([&] {
        calls.add();
        return kOnlyWhenPoked;
    });
    ASSERT_TRUE(calls.reach(1));
    ticker.poke();
    ASSERT_TRUE(calls.reach(2));
    ticker.stop();
    ticker.poke();  // stopped: no call, no harm
    EXPECT_EQ(calls.now(), 2);
}

TEST(LinuxTicker, PokesDuringACallLeadToOneMoreCall) {
    LinuxTicker ticker(std::chrono::milliseconds(1));
    Calls calls;
    std::mutex hold;
    std::unique_lock held(hold);
    ticker.start([&] {
        calls.add();
        std::lock_guard wait_for_test(hold);  // the first call waits for the pokes
        return kOnlyWhenPoked;
    });
    ASSERT_TRUE(calls.reach(1));
    for (int i = 0; i < 100; ++i) ticker.poke();
    held.unlock();
    ASSERT_TRUE(calls.reach(2));
    ticker.stop();
    EXPECT_EQ(calls.now(), 2);
}

// Changes that keep coming are shown at the spacing, not at every poke: the
// poked call waits until the spacing since the last call has passed.
TEST(LinuxTicker, APokeSoonAfterACallWaitsForTheSpacing) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    LinuxTicker ticker(milliseconds(1), milliseconds(200));
    Calls calls;
    std::mutex times_mutex;
    std::vector<steady_clock::time_point> times;
    ticker.start([&] {
        {
            std::lock_guard lock(times_mutex);
            times.push_back(steady_clock::now());
        }
        calls.add();
        return kOnlyWhenPoked;
    });
    ASSERT_TRUE(calls.reach(1));
    ticker.poke();
    ASSERT_TRUE(calls.reach(2));
    ticker.stop();
    std::lock_guard lock(times_mutex);
    EXPECT_GE(times[1] - times[0], milliseconds(200));
}

TEST(LinuxTicker, CallsAgainAfterTheDelayItAskedFor) {
    LinuxTicker ticker(std::chrono::milliseconds(1));
    Calls calls;
    ticker.start([&] {
        calls.add();
        return 0.002;
    });
    EXPECT_TRUE(calls.reach(3));  // no pokes needed
    ticker.stop();
}

TEST(LinuxTicker, StopFromInsideACallEndsTheThread) {
    Calls calls;
    {
        LinuxTicker ticker(std::chrono::milliseconds(1));
        ticker.start([&] {
            ticker.stop();
            calls.add();
            return 0.001;
        });
        ASSERT_TRUE(calls.reach(1));
        ticker.stop();  // joins the ended thread
        ticker.poke();
    }
    EXPECT_EQ(calls.now(), 1);
}

TEST(LinuxTicker, ACallThatThrowsDoesNotEndTheThread) {
    LinuxTicker ticker(std::chrono::milliseconds(1));
    Calls calls;
    ticker.start([&]() -> double {
        calls.add();
        throw 1;
    });
    ASSERT_TRUE(calls.reach(1));
    ticker.poke();
    EXPECT_TRUE(calls.reach(2));
    ticker.stop();
}

}  // namespace
}  // namespace zephyx
