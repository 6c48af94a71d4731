/*
 * Sends console text to the Screen's print area when node.full_screen is set, and to the
 * platform's line terminal otherwise.
 */
#include "console/output.h"

#include "core/node.h"

namespace zephyx {

void print_line(Node& node, const std::string& text) {
    if (node.full_screen)
        node.screen.print_line(text);
    else
        node.platform.terminal.print_line(text);
}

void print_text(Node& node, const std::string& text) {
    if (node.full_screen)
        node.screen.print(text);
    else
        node.platform.terminal.print_text(text);
}

}  // namespace zephyx
