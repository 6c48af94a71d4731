#include "console/macros.h"

#include "core/node.h"

namespace zephyx {

void load_function_keys(Node& node) {
    (void)node;
}

void load_locations(Node& node) {
    (void)node;
}

}  // namespace zephyx
