#pragma once
// The node the fuzz targets feed: on the main screen, its TNC link open, the clock set.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "console/main_screen.h"
#include "core/node.h"
#include "packet/tnc_link.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {

// Sets up node on fake as a running node is after start-up, all but the frame
// (FuzzNode draws it once).
inline void set_up_fuzz_link(FakePlatform& fake, Node& node) {
    fake.clock.set(2026, 6, 15, 10, 7, 30);
    node.config.callsign = "MYCALL   ";
    node.config.latitude = "4903.50N";
    node.config.longitude = "07201.75W";
    node.full_screen = true;
    open_tnc_link(node);
}

// A node built and drawn once, then brought back after every input to the
// state its set-up left: building and drawing a node costs more than most
// inputs' own work. Each input starts from that one state, so what an input
// finds replays alone; and what an input allocated is freed before it ends, so
// libFuzzer sees no growth to take for a leak.
class FuzzNode {
  public:
    using SetUp = std::function<void(FakePlatform&, Node&)>;

    // The node for one input, brought back to its set-up when this goes.
    class Use {
      public:
        explicit Use(FuzzNode& owner) : owner_(owner) {}
        ~Use() { owner_.reset(); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        Node& node() { return owner_.node_; }
        FakePlatform& fake() { return owner_.fake_; }

      private:
        FuzzNode& owner_;
    };

    // Sets the node up with `set_up` (which does not draw) and draws its main frame.
    explicit FuzzNode(SetUp set_up = set_up_fuzz_link) : set_up_(std::move(set_up)) {
        set_up_(fake_, node_);
        draw_main_frame(node_);
        const Screen& screen = node_.screen;
        screen.save(frame_);
        row_ = screen.cursor_row();
        column_ = screen.cursor_column();
        top_ = screen.area_top();
        bottom_ = screen.area_bottom();
        attribute_ = screen.attribute();
        clock_ = screen.clock_field();
    }
    FuzzNode(const FuzzNode&) = delete;
    FuzzNode& operator=(const FuzzNode&) = delete;

  private:
    // Back to the set-up: fresh fakes, state and configuration, the frame on the screen.
    void reset() {
        // The state goes first: its links forward to the fake ports.
        std::destroy_at(&node_.state);
        std::construct_at(&node_.state);
        node_.station_link.reset();
        node_.data_log.reset();
        std::destroy_at(&fake_);
        std::construct_at(&fake_);
        // Everything else of a Node as its constructor leaves it.
        node_.config = StationConfig{};
        node_.saved_screen = ScreenImage{};
        node_.hooks = NodeHooks{};
        node_.saved_row = 1;
        node_.saved_column = 1;
        node_.full_screen = false;
        node_.station_port.clear();
        node_.screen_faults = 0;
        node_.end_signal = 0;
        node_.saves_at_end = false;

        set_up_(fake_, node_);
        Screen& screen = node_.screen;
        // The status clock as the set-up left it: a viewer or a dialog may switch it.
        screen.clock_off();
        screen.set_clock_settings(clock_.use_24_hour, clock_.show_seconds, clock_.row,
                                  clock_.column, clock_.attribute);
        if (clock_.on) screen.clock_on(clock_.length);
        screen.restore(frame_);
        screen.set_print_area(top_, bottom_);
        screen.locate(row_, column_);
        screen.set_colour((attribute_ & 15) | ((attribute_ & 0x80) ? 16 : 0),
                          (attribute_ >> 4) & 7);
    }

    SetUp set_up_;
    FakePlatform fake_;
    Node node_{fake_.platform};
    ScreenImage frame_{};
    int row_ = 1;
    int column_ = 1;
    int top_ = 1;
    int bottom_ = Screen::rows;
    std::uint8_t attribute_ = 0x07;
    ClockField clock_;
};

}  // namespace zephyx
