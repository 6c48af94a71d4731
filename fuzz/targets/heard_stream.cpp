// The TNC's character stream through the receive path: monitored packets,
// connects and disconnects, "//" lines and every step of the heard-line
// dispatch, polled as the main loop polls it (a fault goes to the error
// handler), once with BEACON.LOG off and once with it on. Nothing may crash,
// no other exception may escape, and after every line and at the end the heard tables
// must hold their used entries first and stay within their sizes. The
// beacon-line list is read whole at the end, so its lines are made too.
#include <string>

#include "console/main_screen.h"
#include "core/node.h"
#include "fuzz_node.h"
#include "fuzz_target.h"
#include "logs/error_log.h"
#include "packet/heard_beacon.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"
#include "table_checks.h"

namespace zephyx {

namespace {

std::string run_stream(std::string_view input, bool beacon_log) {
    static FuzzNode fuzz_node;
    FuzzNode::Use use(fuzz_node);
    Node& node = use.node();
    FakePlatform& fake = use.fake();
    node.state.beacon_log_on = beacon_log ? -1 : 0;
    node.state.locations.entries[0] = {"N0CALL", "HILLTOP"};

    FakeSerialLink& link = fake.ports.link(node.config.tnc_port);
    link.receive(std::string(input));
    while (link.waiting() > 0) {
        try {
            poll_tnc(node);
        } catch (const Fault& fault) {
            handle_fault(node, fault);
        }
        // The tables change only when a line is dispatched, at its carriage return.
        if (node.state.tnc.last_char != "\r") continue;
        if (std::string problem = heard_tables_problem(node); !problem.empty()) return problem;
    }
    for (std::size_t i = 0; i < BeaconLineList::size; ++i) beacon_line(node.state.beacon_lines, i);
    return heard_tables_problem(node);
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    std::string problem = run_stream(input, false);
    return problem.empty() ? run_stream(input, true) : problem;
}

}  // namespace zephyx
