// The TNC's character stream as a connected user's (or, with "/NC", anyone's)
// "//" commands reach the command server and the message store, in every mode
// of the node: connected or not, "/NC", "/RCV", the WxNode off, updates off,
// BEACON.LOG on. The first byte picks the mode; the rest is the stream, polled
// as the main loop polls it. Nothing but a recorded fault may escape, the
// heard tables keep their shape, and the station never sends a command that
// would change its own callsign or aliases.
#include <string>

#include "console/main_screen.h"
#include "core/node.h"
#include "core/program_end.h"
#include "fuzz_node.h"
#include "fuzz_target.h"
#include "logs/error_log.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"
#include "table_checks.h"

namespace zephyx {

namespace {

// True when a line sent in command mode (after a control-C) starts "MY".
bool sent_own_call_change(const std::string& written) {
    for (std::size_t at = written.find('\x03'); at != std::string::npos;
         at = written.find('\x03', at + 1)) {
        std::size_t line = written.find('\r', at);
        if (line == std::string::npos) return false;
        line = written.find_first_not_of(' ', line + 1);
        if (line == std::string::npos || line + 2 > written.size()) return false;
        if ((written[line] | 0x20) == 'm' && (written[line + 1] | 0x20) == 'y') return true;
    }
    return false;
}

}  // namespace

std::string fuzz_one_input(std::string_view input) {
    if (input.empty()) return "";
    const auto mode = static_cast<unsigned char>(input[0]);
    input.remove_prefix(1);

    static FuzzNode fuzz_node;
    FuzzNode::Use use(fuzz_node);
    Node& node = use.node();
    FakePlatform& fake = use.fake();
    fake.files.put("BUL.ZPX", "First bulletin\r\nSecond, with a comma\r\n");
    fake.files.put("HELP.ZPX", "//WX  weather\r\n//VER version\r\n");
    StationState& s = node.state;
    s.connected = (mode & 1) ? -1 : 0;
    s.serve_unconnected = (mode & 2) ? 1 : 0;
    s.monitor_mode = (mode & 4) ? 1 : 0;
    s.wxnode_off = (mode & 8) ? -1 : 0;
    s.updates_off = (mode & 16) ? -1 : 0;
    s.beacon_log_on = (mode & 32) ? -1 : 0;
    if (s.connected) s.connect_log.entries[0] = "N0CALL [06/15/26 10:00:00]\r";

    FakeSerialLink& link = fake.ports.link(node.config.tnc_port);
    link.receive(std::string(input));
    while (link.waiting() > 0) {
        try {
            poll_tnc(node);
        } catch (const Fault& fault) {
            handle_fault(node, fault);
        } catch (const ProgramEnd&) {
            return "the program ended";
        }
        // The tables change only when a line is dispatched, at its carriage return.
        if (node.state.tnc.last_char != "\r") continue;
        if (std::string problem = heard_tables_problem(node); !problem.empty()) return problem;
    }
    if (std::string problem = heard_tables_problem(node); !problem.empty()) return problem;
    if (sent_own_call_change(link.written)) return "a command changing the own callsign sent";
    return "";
}

}  // namespace zephyx
