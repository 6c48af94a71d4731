#include "logs/error_log.h"

#include "console/output.h"
#include "core/formats.h"
#include "core/node.h"

namespace zephyx {

void handle_fault(Node& node, const Fault& fault) {
    // Until the error log exists the fault is counted and shown in the lower
    // area, where it cannot scroll the frame.
    count_up(node.state.error_count);
    node.state.last_error =
        "Error " + std::to_string(fault.number) + " (" + fault_text(fault.number) + ")";
    node.state.tnc.current_line.clear();
    node.state.tnc.last_char.clear();
    if (node.full_screen) node.screen.set_print_area(15, 22);
    print_line(node, node.state.last_error);
}

}  // namespace zephyx
