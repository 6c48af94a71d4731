#include "packet/command_server.h"

#include "core/node.h"

namespace zephyx {

void serve_command_line(Node& node, const std::string& line) {
    (void)node;
    (void)line;
}

void toggle_wxnode(Node& node) {
    (void)node;
}

void answer_wx_query(Node& node) {
    (void)node;
}

}  // namespace zephyx
