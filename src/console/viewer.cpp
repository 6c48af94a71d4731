#include "console/viewer.h"

#include "core/node.h"

namespace zephyx {

void view_file(Node& node, bool ask_name) {
    (void)node;
    (void)ask_name;
}

void show_scrollback(Node& node) {
    (void)node;
}

}  // namespace zephyx
