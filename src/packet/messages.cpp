#include "packet/messages.h"

#include "console/main_screen.h"
#include "core/clock_text.h"
#include "core/formats.h"
#include "core/node.h"

namespace zephyx {

void compose_message(Node& node) {
    (void)node;
}

// MSG.ZPX holds two file lines per item:
//   sender, date and time, each starting a 14-column print zone
//   the line as received, its carriage return included
void store_message(Node& node, const std::string& sender, const std::string& text) {
    const LocalTime now = node.platform.clock.now();
    std::string item = sender;
    next_print_zone(item);
    item += date_text(now);
    next_print_zone(item);
    item += time_text(now) + "\r\n" + text + "\r\n";
    node.platform.files.append("MSG.ZPX", item);
    draw_main_frame(node);
}

}  // namespace zephyx
