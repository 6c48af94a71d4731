#include "console/output.h"

#include "core/node.h"

namespace zephyx {

void print_line(Node& node, const std::string& text) {
    if (node.full_screen) {
        node.screen.print_line(text);
    } else {
        node.pending_output += text;
        node.platform.terminal.print_line(node.pending_output);
        node.pending_output.clear();
    }
}

void print_text(Node& node, const std::string& text) {
    if (node.full_screen)
        node.screen.print(text);
    else
        node.pending_output += text;
}

}  // namespace zephyx
