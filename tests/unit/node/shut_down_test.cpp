#include "node/shut_down.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "core/program_end.h"
#include "node/main_loop.h"
#include "node/start_up.h"
#include "packet/tnc_link.h"
#include "station/station_link.h"
#include "test_node.h"

namespace zephyx {
namespace {

// SIGTERM or SIGHUP, caught on another thread, asks the node to end: wherever the main
// thread waits, it ends with status 128 + the signal and both serial links closed.
TEST(EndBySignal, EveryWaitEndsTheNodeWithTheSignalsStatus) {
    struct Case {
        const char* name;
        int signal;
        bool started;  // the links are open as after start-up
        std::function<void(Node&)> run;
    };
    const Case cases[] = {
        {"idle main loop", SIGTERM, true, [](Node& n) { main_loop(n); }},
        {"a dialog waiting for a key", SIGHUP, true, [](Node& n) { wait_key(n); }},
        {"the exit dialog", SIGTERM, true, [](Node& n) { exit_dialog(n); }},
        {"start-up waiting for the station", SIGTERM, false, [](Node& n) { start_up(n, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNode t;
        t.fake.clock.set(2026, 6, 15, 10, 0, 0);
        t.fake.files.put("zphx.cfg", config_file());
        if (c.started) {
            t.node.config.tnc_port = "COM1";
            t.node.station_port = "COM2";
            t.node.state.last_date = "06-15-2026";
            t.node.state.tick_base = 36000;  // the next update at 10:05:00
            t.node.state.tick_length = 300;
            open_tnc_link(t.node);
            open_station_link(t.node);
        }
        int waits = 0;
        t.fake.waiter.on_wait = [&] {
            // The signal comes during the second wait; the guard's thread wakes the waiter.
            if (++waits == 2) t.node.end_signal = c.signal;
            ASSERT_LT(waits, 100) << "the wait did not give way";
        };
        int status = -1;
        try {
            c.run(t.node);
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        EXPECT_EQ(status, 128 + c.signal);
        EXPECT_FALSE(t.node.station_link);
        EXPECT_FALSE(t.node.state.tnc.port);
    }
}

// A node not yet asked to end goes on; delays give way to one that is.
TEST(EndBySignal, WithoutASignalNothingEnds) {
    TestNode t;
    EXPECT_NO_THROW(end_if_signalled(t.node));
    t.node.end_signal = SIGTERM;
    EXPECT_THROW(end_if_signalled(t.node), ProgramEnd);
}

}  // namespace
}  // namespace zephyx
