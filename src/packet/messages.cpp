#include "packet/messages.h"

#include "core/node.h"

namespace zephyx {

void compose_message(Node& node) {
    (void)node;
}

void store_message(Node& node, const std::string& sender, const std::string& text) {
    (void)node;
    (void)sender;
    (void)text;
}

}  // namespace zephyx
