#include "core/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace zephyx {
namespace {

// The change listener wakes the screen thread: once per picture, whatever the
// number of cells written, and never for what does not change a cell.
TEST(ScreenChangeListener, CalledOnceForTheFirstChangeAfterEachSnapshot) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> change;
    };
    ScreenImage image{};
    const Case cases[] = {
        {"print", [](Screen& s) { s.print("hello"); }},
        {"print_line", [](Screen& s) { s.print_line("hello"); }},
        {"new_line at the bottom",
         [](Screen& s) {
             s.locate(25, 1);
             s.new_line();
         }},
        {"clear_area", [](Screen& s) { s.clear_area(); }},
        {"put", [](Screen& s) { s.put(3, 4, 'x', 0x17); }},
        {"write_text", [](Screen& s) { s.write_text(3, 4, "text", 0x17); }},
        {"fill", [](Screen& s) { s.fill(3, 1, 80, 'x', 0x17); }},
        {"restore", [&image](Screen& s) { s.restore(image); }},
        {"scroll_up", [](Screen& s) { s.scroll_up(1, 1, 80, 25, 1, 0x07); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        int calls = 0;
        screen.set_change_listener([&calls] { ++calls; });
        c.change(screen);
        EXPECT_EQ(calls, 1);
        c.change(screen);
        screen.print("more");
        screen.fill(10, 1, 80, '-', 0x07);
        EXPECT_EQ(calls, 1);  // a burst costs one call

        CellBuffer cells;
        int row = 0, column = 0;
        std::uint64_t version = 0;
        screen.snapshot(cells, row, column, version);
        EXPECT_EQ(calls, 1);
        c.change(screen);
        EXPECT_EQ(calls, 2);
    }
}

TEST(ScreenChangeListener, ReadingAndCursorWorkCallNothing) {
    Screen screen;
    int calls = 0;
    screen.set_change_listener([&calls] { ++calls; });
    ScreenImage image;
    screen.save(image);
    screen.locate(5, 5);
    screen.set_colour(14, 1);
    screen.set_print_area(15, 22);
    (void)screen.row_text(1);
    (void)screen.char_at(1, 1);
    (void)screen.version();
    screen.put(0, 1, 'x', 0x07);  // off the screen: nothing written
    screen.write_text(26, 1, "off", 0x07);
    EXPECT_EQ(calls, 0);

    screen.set_change_listener(nullptr);
    screen.print("x");  // no listener, no call
    EXPECT_EQ(calls, 0);
}

TEST(ScreenChangeListener, IsCalledWithTheScreenUnlocked) {
    // Another thread must be able to take a snapshot while the listener runs,
    // as the screen thread does while the listener waits for its lock.
    Screen screen;
    bool snapshot_taken = false;
    screen.set_change_listener([&] {
        auto other = std::async(std::launch::async, [&screen] {
            CellBuffer cells;
            int row = 0, column = 0;
            std::uint64_t version = 0;
            screen.snapshot(cells, row, column, version);
        });
        snapshot_taken = other.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    });
    screen.print("x");
    EXPECT_TRUE(snapshot_taken);
}

}  // namespace
}  // namespace zephyx
