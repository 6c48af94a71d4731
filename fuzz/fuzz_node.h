#pragma once
// The node the fuzz targets feed: on the main screen, its TNC link open, the clock set.
#include "console/main_screen.h"
#include "core/node.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {

// Sets up node on fake as a running node is after start-up.
inline void set_up_fuzz_node(FakePlatform& fake, Node& node) {
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    node.config.callsign = "MYCALL   ";
    node.config.latitude = "4903.50N";
    node.config.longitude = "07201.75W";
    node.full_screen = true;
    draw_main_frame(node);
    open_tnc_link(node);
}

}  // namespace zephyx
