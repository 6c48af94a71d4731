#include "core/error_log.h"

#include "console/output.h"
#include "core/node.h"

namespace zephyx {

void handle_fault(Node& node, const Fault& fault) {
    // Until the error log exists the fault is counted and shown in the print area.
    if (node.state.error_count < 32767) ++node.state.error_count;
    node.state.last_error = "Error " + std::to_string(fault.number);
    print_line(node, node.state.last_error);
}

}  // namespace zephyx
