/*
 * Tests how received TNC text is drawn in the monitor area, rows 1 to 12. Control bytes and escape
 * sequences appear as glyphs and never act, while CR, LF and backspace move the monitor cursor. A
 * line never reaches column 80, scrolling stays inside the area, and a stored cursor outside the
 * area is pulled back. Rows 13-25 are filled with '#' first, so any stray write or scroll below
 * the area fails the check. Each poll saves the caller's cursor and leaves the print area and
 * cursor in the monitor area.
 */
#include <string>
#include <vector>

#include "console/screen_utils.h"
#include "tnc_fixture.h"

namespace zephyx {
namespace {

// Marks rows 13-25 so that any change to them shows.
void mark_lower_rows(Node& node) {
    // Attribute 0x70 differs from the monitor's 0x17, so the marked rows are also told apart by
    // colour.
    for (int row = 13; row <= 25; ++row) node.screen.fill(row, 1, 80, '#', 0x70);
}
void expect_lower_rows_untouched(const Node& node) {
    for (int row = 13; row <= 25; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(node.screen.row_text(row), std::string(80, '#'));
    }
}

using TncMonitor = TncFixture;

TEST_F(TncMonitor, ControlBytesAndEscapeSequencesAreShownAsGlyphs) {
    mark_lower_rows(node);
    // Erase-screen, cursor-to-row-25, bell, NUL, DEL and 255: none may act.
    const std::string received =
        std::string("A\x1B[2J\x1B[25;1H\x07\x0C\x09", 15) + std::string(1, '\0') + "\x7F\xFF" + "B";
    // The fifteen bytes plus NUL, DEL, 0xFF and 'B' make 19 characters.
    feed(received);

    const std::string expected =
        std::string("A\x1B[2J\x1B[25;1H\x07\x0C\x09", 15) + std::string(1, '\0') + "\x7F\xFF" + "B";
    // The row holds exactly the bytes that came in, one character cell each.
    EXPECT_EQ(node.screen.row_text(1).substr(0, expected.size()), expected);
    for (int r = 2; r <= 12; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    expect_lower_rows_untouched(node);
    // The bell byte is drawn, not sounded.
    EXPECT_EQ(fake.sound.bells, 0);
    EXPECT_EQ(node.state.tnc.monitor_row, 1);
    // All 19 characters went onto row 1, so the next column is 20; no byte moved the cursor down.
    EXPECT_EQ(node.state.tnc.monitor_column, static_cast<int>(expected.size()) + 1);
}

TEST_F(TncMonitor, LineEndsMoveTheMonitorCursor) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> rows;  // rows 1..n
    };
    // CR, CR LF and a lone LF each end exactly one line, while two CRs leave a blank row between.
    const std::vector<Case> cases = {
        {"carriage return", "AB\rCD", {"AB", "CD"}},
        {"CR LF ends one line", "AB\r\nCD", {"AB", "CD"}},
        {"lone line feed", "AB\nCD", {"AB", "CD"}},
        {"two carriage returns", "AB\r\rCD", {"AB", "", "CD"}},
        {"backspace moves left without erasing", "AB\bC", {"AC"}},
        {"backspace at column 1 stays", "\bX", {"X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node per case makes each case start from the initial cursor.
        TncNode t;
        t.feed(c.text);
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(t.row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
    }
}

TEST_F(TncMonitor, ColumnEightyIsNeverUsed) {
    node.screen.write_text(5, 1, "keep", 0x17);
    feed("L1\rL2\r");  // the cursor is now on row 3
    // Columns 1-79 of row 3 are now filled and the cursor stands at column 80.
    feed(std::string(79, 'x'));
    EXPECT_EQ(node.screen.char_at(3, 79), 'x');
    EXPECT_EQ(node.screen.char_at(3, 80), ' ');

    // The 80th character: rows 1-3 move up one line, the text goes on in row 3.
    feed("yz");
    // Instead of writing 'y' in column 80, rows 1-3 move up: L1 is lost, L2 and the x row rise,
    // and "yz" starts row 3, so the column ends at 3; row 5 below the moved rows is untouched.
    EXPECT_EQ(row(1), "L2");
    EXPECT_EQ(row(2), std::string(79, 'x'));
    EXPECT_EQ(row(3), "yz");
    EXPECT_EQ(row(5), "keep");
    EXPECT_EQ(node.state.tnc.monitor_row, 3);
    EXPECT_EQ(node.state.tnc.monitor_column, 3);
}

TEST_F(TncMonitor, OnlyTheMonitorAreaScrolls) {
    mark_lower_rows(node);
    // Twelve CR-ended lines fill rows 1-12 and push the cursor past row 12, so "X" scrolls the
    // area by one: R1 is lost and R12 lands on row 11.
    for (int i = 1; i <= 12; ++i) feed("R" + std::to_string(i) + "\r");
    feed("X");

    EXPECT_EQ(row(1), "R2");
    EXPECT_EQ(row(11), "R12");
    EXPECT_EQ(row(12), "X");
    expect_lower_rows_untouched(node);
}

TEST_F(TncMonitor, CursorOutsideTheAreaIsBroughtBack) {
    struct Case {
        const char* name;
        std::int16_t row, column;
        int shown_row, shown_column;
    };
    // Row 0 counts as row 1 with column 1, a negative row also resets the column, and row 20 is
    // clamped to row 12 but keeps column 7.
    const Case cases[] = {
        {"start value 0 counts as row 1, column 1", 0, 0, 1, 1},
        {"row below 1 resets the column too", -3, 40, 1, 1},
        {"row left below the area by a dialog", 20, 7, 12, 7},
        {"inside the area", 6, 10, 6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TncNode t;
        mark_lower_rows(t.node);
        t.node.state.tnc.monitor_row = c.row;
        t.node.state.tnc.monitor_column = c.column;
        t.feed("Q");
        EXPECT_EQ(t.node.screen.char_at(c.shown_row, c.shown_column), 'Q');
        EXPECT_EQ(t.node.state.tnc.monitor_row, c.shown_row);
        // The stored column moves one past the drawn Q.
        EXPECT_EQ(t.node.state.tnc.monitor_column, c.shown_column + 1);
        expect_lower_rows_untouched(t.node);
    }
}

TEST_F(TncMonitor, CursorIsSavedAndLeftInTheMonitorArea) {
    // The caller's area 15-22 and cursor 18,5 are kept in saved_row and saved_column; after the
    // poll the area is 1-12 and the cursor stands right after the drawn A.
    node.screen.set_print_area(15, 22);
    node.screen.locate(18, 5);
    feed("A");
    EXPECT_EQ(node.saved_row, 18);
    EXPECT_EQ(node.saved_column, 5);
    EXPECT_EQ(node.screen.area_top(), 1);
    EXPECT_EQ(node.screen.area_bottom(), 12);
    EXPECT_EQ(node.screen.cursor_row(), 1);
    EXPECT_EQ(node.screen.cursor_column(), 2);
}

TEST_F(TncMonitor, ReceivedTextUsesTheMonitorColours) {
    feed("A");
    EXPECT_EQ(node.screen.attribute_at(1, 1), text_attribute(7, 1));
    // Foreground 7 on background 1 packs as 1 * 16 + 7 = 23, which is 0x17.
    EXPECT_EQ(text_attribute(7, 1), 0x17);
}

}  // namespace
}  // namespace zephyx
