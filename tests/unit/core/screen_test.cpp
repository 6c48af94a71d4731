#include "core/screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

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

// Received text is shown, never obeyed: control bytes are glyphs, and only
// the print area scrolls when a line runs past column 80.
TEST(ScreenPrint, GlyphsAndTabsStayInTheirRowsAndArea) {
    struct Case {
        const char* name;
        std::function<void(Screen&)> print;
        int row;  // where the cursor ends
        int column;
        std::string row_15;  // rows 15 and 16, trailing blanks removed
        std::string row_16;
    };
    const Case cases[] = {
        {"control bytes as glyphs",
         [](Screen& s) {
             s.print_glyphs(
                 "A\rB\nC\x1d"
                 "D");
         },
         15, 8,
         "A\rB\nC\x1d"
         "D",
         ""},
        {"past column 80 on the next row", [](Screen& s) { s.print_glyphs(std::string(81, 'x')); },
         16, 2, std::string(80, 'x'), "x"},
        {"tab forward with blanks",
         [](Screen& s) {
             s.print("ab");
             s.tab_to(11);
             s.print("c");
         },
         15, 12, "ab        c", ""},
        {"tab to where the cursor is",
         [](Screen& s) {
             s.print("abcdefghij");
             s.tab_to(11);
             s.print("c");
         },
         15, 12, "abcdefghijc", ""},
        {"tab behind the cursor on the next line",
         [](Screen& s) {
             s.print("abcdefghijkl");
             s.tab_to(11);
             s.print("c");
         },
         16, 12, "abcdefghijkl", "          c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        screen.write_text(14, 1, "frame", 0x70);
        screen.set_print_area(15, 16);
        c.print(screen);
        auto trimmed = [&screen](int row) {
            std::string text = screen.row_text(row);
            return text.erase(text.find_last_not_of(' ') + 1);
        };
        EXPECT_EQ(trimmed(15), c.row_15);
        EXPECT_EQ(trimmed(16), c.row_16);
        EXPECT_EQ(screen.cursor_row(), c.row);
        EXPECT_EQ(screen.cursor_column(), c.column);
        EXPECT_EQ(trimmed(14), "frame");
    }
    // At the area's last row a long text scrolls the area, not the frame.
    Screen screen;
    screen.write_text(14, 1, "frame", 0x70);
    screen.set_print_area(15, 16);
    screen.locate(16, 1);
    screen.print_glyphs(std::string(80, 'a') + "b");
    EXPECT_EQ(screen.row_text(15), std::string(80, 'a'));
    EXPECT_EQ(screen.char_at(16, 1), 'b');
    EXPECT_EQ(screen.char_at(14, 1), 'f');
}

}  // namespace
}  // namespace zephyx
