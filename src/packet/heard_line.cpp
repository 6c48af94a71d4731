#include "packet/heard_line.h"

#include "core/node.h"
#include "packet/command_server.h"

namespace zephyx {

void dispatch_heard_line(Node& node) {
    // Stations heard, other stations' weather and messages are not decoded yet;
    // the two remote controls are answered in their places of the dispatch.
    answer_wx_query(node);
    toggle_wxnode(node);
    node.state.tnc.current_line.clear();
    node.state.tnc.last_char.clear();
}

}  // namespace zephyx
