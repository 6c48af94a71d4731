#include "packet/heard_line.h"

#include "core/node.h"

namespace zephyx {

void dispatch_heard_line(Node& node) {
    node.state.tnc.current_line.clear();
    node.state.tnc.last_char.clear();
}

}  // namespace zephyx
