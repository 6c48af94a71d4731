#include "node/read_config.h"

#include "console/output.h"
#include "core/config.h"
#include "core/node.h"
#include "node/shut_down.h"
#include "platform/fault.h"
#include "setup/setup.h"

namespace zephyx {

namespace {

// A fault that says which file failed and, where the file layer knows, why.
Fault unreadable(const Fault& fault) {
    std::string why = fault.what();
    return Fault(fault.code, "zphx.cfg cannot be read" + (why.empty() ? "" : ": " + why));
}

// True only when there is nothing of that name: a folder or an unreadable
// entry called zphx.cfg is a fault, never a reason for a new configuration.
bool config_missing(Node& node) {
    FileSystem& files = node.platform.files;
    if (files.present("zphx.CFG")) return false;
    try {
        files.open("zphx.cfg", OpenMode::read);
    } catch (const Fault& fault) {
        if (fault.code == FaultCode::file_not_found) return true;
        throw unreadable(fault);
    }
    return false;
}

}  // namespace

void read_config(Node& node) {
    if (config_missing(node)) run_setup(node);
    std::string bytes;
    try {
        bytes = node.platform.files.read_all("zphx.cfg");
    } catch (const Fault& fault) {
        throw unreadable(fault);
    }
    ConfigReading reading = parse_config(bytes);
    node.config = reading.config;
    if (!reading.valid) {
        for (const auto& line : config_failure_text(reading)) print_line(node, line);
        end_program(node, 1);
    }
}
}  // namespace zephyx
