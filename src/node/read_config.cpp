#include "node/read_config.h"

#include "console/output.h"
#include "core/config.h"
#include "core/node.h"
#include "node/shut_down.h"
#include "platform/fault.h"
#include "setup/setup.h"

namespace zephyx {

void read_config(Node& node) {
    // Only a file that is really missing runs the setup: an unreadable one must
    // not be replaced by a new configuration.
    if (!node.platform.files.present("zphx.CFG")) run_setup(node);
    std::string bytes;
    try {
        bytes = node.platform.files.read_all("zphx.cfg");
    } catch (const Fault& fault) {
        throw Fault(fault.code, "zphx.cfg cannot be read");
    }
    ConfigReading reading = parse_config(bytes);
    node.config = reading.config;
    if (!reading.valid) {
        for (const auto& line : config_failure_text(reading)) print_line(node, line);
        end_program(node, 1);
    }
}
}  // namespace zephyx
