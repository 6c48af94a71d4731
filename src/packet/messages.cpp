#include "packet/messages.h"

#include "console/main_screen.h"
#include "console/screen_utils.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"

namespace zephyx {

void compose_message(Node& node) {
    (void)node;
}

// MSG.ZPX holds two file lines per item:
//   the latest caller (ConnectLog entry 1), date and time, each starting a 14-column print zone
//   the line as received, its carriage return included
void store_message(Node& node, const std::string& line) {
    const LocalTime now = node.platform.clock.now();
    std::string item = remove_char(node.state.connect_log.entries[0], "\r");
    next_print_zone(item);
    item += date_text(now);
    next_print_zone(item);
    item += time_text(now) + "\r\n" + line + "\r\n";
    node.platform.files.append("MSG.ZPX", item);
    draw_main_frame(node);
}

void acknowledge_message(Node& node, const std::string& line) {
    (void)node;
    (void)line;
}

}  // namespace zephyx
