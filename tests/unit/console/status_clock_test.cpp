#include "console/status_clock.h"

#include <gtest/gtest.h>

#include <limits>

#include "console/screen_utils.h"
#include "core/node.h"
#include "platform/fake/fake_platform.h"

namespace zephyx {
namespace {

TEST(StatusClockText, TwelveAndTwentyFourHourForms) {
    struct Case {
        int hour, minute, second;
        bool use_24_hour, show_seconds;
        const char* expected;
    };
    const Case cases[] = {
        {0, 5, 9, false, true, "12:05:09am"},    {9, 5, 9, false, true, " 9:05:09am"},
        {13, 0, 0, false, true, " 1:00:00pm"},   {12, 0, 0, false, true, "12:00:00pm"},
        {11, 59, 59, false, true, "11:59:59am"}, {23, 59, 59, false, true, "11:59:59pm"},
        {24, 0, 1, false, true, "12:00:01am"},   {9, 5, 9, false, false, " 9:05am"},
        {0, 5, 9, true, true, " 0:05:09"},       {13, 0, 0, true, true, "13:00:00"},
        {7, 30, 0, true, false, " 7:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        LocalTime t{2026, 6, 15, c.hour, c.minute, c.second, 0};
        EXPECT_EQ(status_clock_text(t, c.use_24_hour, c.show_seconds), c.expected);
        EXPECT_EQ(status_clock_length(c.use_24_hour, c.show_seconds),
                  static_cast<int>(std::string(c.expected).size()));
    }
}

struct StatusClockTest : ::testing::Test {
    StatusClockTest() {
        fake.clock.set(2026, 6, 15, 10, 7, 30);
        for (int row = 1; row <= 25; ++row) node.screen.fill(row, 1, 80, 219, 0x17);
    }
    // The system's settings: 12-hour with seconds, row 14, column 71.
    void set_up_system_clock() {
        status_clock_setup(node, false, true, 14, 71, text_attribute(0, 7));
    }
    std::string clock_cells() { return node.screen.row_text(14).substr(70, 10); }
    FakePlatform fake;
    Node node{fake.platform};
};

// A refresh comes a few ms after the turn, never before it and never much later.
void expect_just_after(double delay, double to_turn) {
    EXPECT_GT(delay, to_turn);
    EXPECT_LT(delay, to_turn + 0.02);
}

TEST_F(StatusClockTest, RefreshesRightAfterEachTurnOfTheSecond) {
    set_up_system_clock();
    node.screen.set_colour(7, 1);
    node.screen.locate(17, 4);
    status_clock_enable(node, true);
    EXPECT_EQ(clock_cells(), std::string(10, '\xDB'));  // nothing before the first refresh
    EXPECT_EQ(fake.ticker.pokes, 1);                    // the screen thread is asked for it

    fake.clock.advance(0.25);
    double delay = status_clock_tick(node);
    EXPECT_EQ(clock_cells(), "10:07:30am");
    for (int c = 71; c <= 80; ++c) EXPECT_EQ(node.screen.attribute_at(14, c), 0x70);
    EXPECT_EQ(node.screen.char_at(14, 70), 219);
    expect_just_after(delay, 0.75);

    // Woken early (a poke for another change): same text, the turn still ahead.
    fake.clock.advance(0.5);
    delay = status_clock_tick(node);
    EXPECT_EQ(clock_cells(), "10:07:30am");
    expect_just_after(delay, 0.25);

    fake.clock.advance(delay);
    delay = status_clock_tick(node);
    EXPECT_EQ(clock_cells(), "10:07:31am");
    expect_just_after(delay, 1.0 - fake.clock.now().millisecond / 1000.0);

    // The main thread's cursor and colours are never touched.
    EXPECT_EQ(node.screen.cursor_row(), 17);
    EXPECT_EQ(node.screen.cursor_column(), 4);
    EXPECT_EQ(node.screen.attribute(), 0x17);
}

TEST_F(StatusClockTest, WithoutSecondsItWaitsForTheTurnOfTheMinute) {
    status_clock_setup(node, true, false, 14, 71, 0x70);
    fake.clock.set(2026, 6, 15, 10, 7, 58);
    fake.clock.advance(0.5);
    status_clock_enable(node, true);
    double delay = status_clock_tick(node);
    EXPECT_EQ(node.screen.row_text(14).substr(70, 5), "10:07");
    expect_just_after(delay, 1.5);

    fake.clock.advance(delay);
    delay = status_clock_tick(node);
    EXPECT_EQ(node.screen.row_text(14).substr(70, 5), "10:08");
    expect_just_after(delay, 60.0 - fake.clock.now().millisecond / 1000.0);
}

TEST_F(StatusClockTest, SwitchingOffBlanksItsCellsAndStopsIt) {
    set_up_system_clock();
    status_clock_enable(node, true);
    status_clock_tick(node);
    status_clock_enable(node, false);
    EXPECT_EQ(clock_cells(), std::string(10, ' '));
    for (int c = 71; c <= 80; ++c) EXPECT_EQ(node.screen.attribute_at(14, c), 0x70);
    EXPECT_FALSE(status_clock_on(node));

    node.screen.fill(14, 71, 10, 'v', 0x17);  // a view now uses these cells
    EXPECT_EQ(status_clock_tick(node), std::numeric_limits<double>::infinity());  // no wake-ups
    fake.clock.advance(30);
    status_clock_tick(node);
    EXPECT_EQ(clock_cells(), std::string(10, 'v'));

    // Off when already off changes nothing.
    status_clock_enable(node, false);
    EXPECT_EQ(clock_cells(), std::string(10, 'v'));
}

TEST_F(StatusClockTest, SwitchingOnWhenOnChangesNothing) {
    set_up_system_clock();
    status_clock_enable(node, true);
    status_clock_tick(node);
    fake.clock.advance(1);
    status_clock_enable(node, true);
    EXPECT_EQ(fake.ticker.pokes, 1);  // only the first switch asked for a refresh
    EXPECT_EQ(clock_cells(), "10:07:30am");
    status_clock_tick(node);
    EXPECT_EQ(clock_cells(), "10:07:31am");
}

TEST_F(StatusClockTest, SetupRules) {
    struct Case {
        const char* name;
        int row, column;
        bool use_24_hour, show_seconds;
        int shown_row, shown_column;
    };
    const Case cases[] = {
        {"at its row and column", 3, 5, false, true, 3, 5},
        {"column 0 ends before the right edge", 3, 0, false, true, 3, 70},
        {"24-hour text of 8 at column 0", 3, 0, true, true, 3, 72},
        {"row and column 0 give row 1", 0, 0, true, false, 1, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform f;
        f.clock.set(2026, 6, 15, 10, 7, 30);
        Node n(f.platform);
        status_clock_setup(n, c.use_24_hour, c.show_seconds, c.row, c.column, 0x70);
        status_clock_enable(n, true);
        f.clock.advance(0.5);
        // The refresh follows the turn of the second (or minute).
        double delay = status_clock_tick(n);
        expect_just_after(delay, c.show_seconds ? 0.5 : 29.5);
        std::string text = status_clock_text(f.clock.now(), c.use_24_hour, c.show_seconds);
        EXPECT_EQ(n.screen.row_text(c.shown_row)
                      .substr(static_cast<std::size_t>(c.shown_column - 1), text.size()),
                  text);
    }
}

TEST_F(StatusClockTest, ScreenUpdatesPushChangedScreensToTheTerminal) {
    set_up_system_clock();
    status_clock_enable(node, true);
    start_screen_updates(node);
    ASSERT_TRUE(fake.ticker.tick);

    fake.ticker.fire();  // the clock's first refresh, and the screen shown
    EXPECT_EQ(fake.terminal.shows, 1);
    CellBuffer cells;
    int row = 0, column = 0;
    std::uint64_t version = 0;
    node.screen.snapshot(cells, row, column, version);
    EXPECT_EQ(fake.terminal.cells, cells);
    expect_just_after(fake.ticker.delay, 1.0);  // the fake clock stands at a whole second

    fake.ticker.fire(5);  // nothing changed, the second has not moved on
    EXPECT_EQ(fake.terminal.shows, 1);

    // A burst of changes pokes the screen thread once; its call shows them all.
    int pokes = fake.ticker.pokes;
    node.screen.print("x");
    node.screen.write_text(3, 1, "menu", 0x1F);
    node.screen.scroll_up(1, 15, 80, 22, 1, 0x17);
    EXPECT_EQ(fake.ticker.pokes, pokes + 1);
    fake.ticker.fire();
    EXPECT_EQ(fake.terminal.shows, 2);
    EXPECT_EQ(fake.terminal.cells[(2 * 80) * 2], 'm');
    node.screen.print("y");  // the first change after the push pokes again
    EXPECT_EQ(fake.ticker.pokes, pokes + 2);
    fake.ticker.fire();
    EXPECT_EQ(fake.terminal.shows, 3);

    // The clock's own refresh at the turn is pushed by that call, with no poke.
    fake.clock.advance(fake.ticker.delay);
    fake.ticker.fire();
    EXPECT_EQ(fake.terminal.shows, 4);
    EXPECT_EQ(fake.ticker.pokes, pokes + 2);
    EXPECT_EQ(fake.terminal.cells[(13 * 80 + 77) * 2], '1');  // 10:07:31am

    // Switched off, the clock blanks its cells (a change: one poke) and asks for no calls.
    status_clock_enable(node, false);
    EXPECT_EQ(fake.ticker.pokes, pokes + 3);
    fake.ticker.fire();
    EXPECT_EQ(fake.terminal.shows, 5);
    EXPECT_EQ(fake.ticker.delay, std::numeric_limits<double>::infinity());
    status_clock_enable(node, true);
    EXPECT_EQ(fake.ticker.pokes, pokes + 4);
    fake.ticker.fire();
    EXPECT_EQ(fake.terminal.shows, 6);  // the clock drawn again
    EXPECT_NE(fake.terminal.cells[(13 * 80 + 70) * 2], ' ');

    stop_screen_updates(node);
    EXPECT_FALSE(fake.ticker.tick);
    EXPECT_FALSE(status_clock_on(node));
    EXPECT_EQ(fake.terminal.shows, 7);  // the last picture, with the clock blanked
    EXPECT_EQ(fake.terminal.cells[(13 * 80 + 70) * 2], ' ');
    pokes = fake.ticker.pokes;
    node.screen.print("z");  // stopped: nobody to poke
    EXPECT_EQ(fake.ticker.pokes, pokes);
}

}  // namespace
}  // namespace zephyx
