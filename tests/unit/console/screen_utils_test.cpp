/*
 * Tests for the console screen helpers: attribute packing, framed windows with shadows and growth,
 * whole-screen save and restore, rectangle scrolling, tick-counted delays, text helpers,
 * temperature conversion and file copying that keeps dates. Most tests build a Node over a
 * FakePlatform, paint a known background, call one helper and then check cells, cursor,
 * attributes, the fake clock or file contents. The file tests wrap the fake file system in
 * CountingFiles to record read sizes and fail a chosen write, and assemble a Platform by hand
 * around it; one delay test swaps the waiter the same way.
 */
#include "console/screen_utils.h"

#include <gtest/gtest.h>

#include "core/node.h"
#include "platform/fake/fake_platform.h"
#include "platform/fault.h"

namespace zephyx {
namespace {

// Each test gets a fresh platform and node, and the constructor paints every cell '.' in 0x17, so
// any cell a routine writes stands out against the background.
struct ScreenUtils : ::testing::Test {
    ScreenUtils() {
        // A background that shows every cell a routine touches.
        for (int row = 1; row <= 25; ++row) node.screen.fill(row, 1, 80, '.', 0x17);
    }
    // Declared before node: members are built in declaration order and node is built from
    // fake.platform, so moving this below node would hand node an unbuilt platform.
    FakePlatform fake;
    Node node{fake.platform};
};

// --- Attributes ---

TEST(TextAttribute, PacksForegroundBackgroundAndBlink) {
    struct Case {
        int foreground, background, expected;
    };
    // Expected values follow background * 16 + foreground, with foregrounds 16-31 adding 128 for
    // blink: 20 on 1 gives 128 + 16 + 4 = 148, and 31 on 7 gives 128 + 112 + 15 = 255.
    for (Case c :
         {Case{0, 7, 112}, Case{20, 1, 148}, Case{7, 1, 23}, Case{15, 0, 15}, Case{31, 7, 255}}) {
        SCOPED_TRACE(std::to_string(c.foreground) + " on " + std::to_string(c.background));
        EXPECT_EQ(text_attribute(c.foreground, c.background), c.expected);
    }
}

// --- Windows ---

TEST_F(ScreenUtils, WindowWithShadowCoversTheDocumentedCells) {
    // The cursor and colour are set beforehand only so the end of the test can show that
    // draw_window puts them back.
    node.screen.set_colour(7, 1);
    node.screen.locate(17, 3);
    // The interior is columns 20-60 and rows 5-10, so the frame sits one cell outside it; 0 on 7
    // packs to 0x70, which the frame and interior must carry.
    draw_window(node, 20, 5, 60, 10, "", 1, 2, 0, 7, 0);
    Screen& s = node.screen;

    // Frame on rows 4-11, columns 19-61.
    EXPECT_EQ(s.char_at(4, 19), 218);
    EXPECT_EQ(s.char_at(4, 61), 191);
    EXPECT_EQ(s.char_at(11, 19), 192);
    EXPECT_EQ(s.char_at(11, 61), 217);
    for (int c = 20; c <= 60; ++c) {
        EXPECT_EQ(s.char_at(4, c), 196) << c;
        EXPECT_EQ(s.char_at(11, c), 196) << c;
    }
    for (int r = 5; r <= 10; ++r) {
        EXPECT_EQ(s.char_at(r, 19), 179) << r;
        EXPECT_EQ(s.char_at(r, 61), 179) << r;
        for (int c = 20; c <= 60; ++c) EXPECT_EQ(s.char_at(r, c), ' ');
    }
    for (int r = 4; r <= 11; ++r)
        for (int c = 19; c <= 61; ++c) EXPECT_EQ(s.attribute_at(r, c), 0x70);

    // Shadow: columns 17-18 of rows 5-11 and columns 17-59 of row 12, black.
    for (int r = 5; r <= 11; ++r)
        for (int c = 17; c <= 18; ++c) {
            EXPECT_EQ(s.char_at(r, c), ' ');
            EXPECT_EQ(s.attribute_at(r, c), 0x00);
        }
    // Only the attribute is checked on the bottom shadow row: the shadow darkens these cells, and
    // the test does not pin their characters.
    for (int c = 17; c <= 59; ++c) EXPECT_EQ(s.attribute_at(12, c), 0x00) << c;

    // Nothing else changes: not the cells around it, the cursor or the colours.
    EXPECT_EQ(s.char_at(4, 17), '.');
    EXPECT_EQ(s.char_at(4, 18), '.');
    EXPECT_EQ(s.char_at(12, 60), '.');
    EXPECT_EQ(s.char_at(12, 16), '.');
    EXPECT_EQ(s.char_at(5, 16), '.');
    EXPECT_EQ(s.char_at(13, 17), '.');
    EXPECT_EQ(s.char_at(3, 19), '.');
    EXPECT_EQ(s.char_at(5, 62), '.');
    EXPECT_EQ(s.cursor_row(), 17);
    EXPECT_EQ(s.cursor_column(), 3);
    EXPECT_EQ(s.attribute(), 0x17);
}

TEST_F(ScreenUtils, WindowWithoutShadowLeavesItsSurroundings) {
    draw_window(node, 20, 5, 60, 10, "", 1, 0, 0, 7, 0);
    EXPECT_EQ(node.screen.char_at(5, 18), '.');
    EXPECT_EQ(node.screen.attribute_at(12, 17), 0x17);
    EXPECT_EQ(node.screen.char_at(4, 19), 218);
}

TEST_F(ScreenUtils, FrameStyles) {
    struct Case {
        int style;
        std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
    };
    const Case cases[] = {
        {0, ' ', ' ', ' ', ' ', ' ', ' '}, {1, 218, 196, 191, 179, 192, 217},
        {2, 201, 205, 187, 186, 200, 188}, {3, 214, 196, 183, 186, 211, 189},
        {4, 213, 205, 184, 179, 212, 190}, {9, 213, 205, 184, 179, 212, 190},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // The same rectangle is redrawn for every style, so each style overwrites the last; the
        // frame lands on rows 9 and 13 and columns 9 and 21, and style 9 is expected to draw like
        // style 4.
        draw_window(node, 10, 10, 20, 12, "", static_cast<std::int16_t>(c.style), 0, 0, 7, 0);
        EXPECT_EQ(node.screen.char_at(9, 9), c.top_left);
        EXPECT_EQ(node.screen.char_at(9, 15), c.horizontal);
        EXPECT_EQ(node.screen.char_at(9, 21), c.top_right);
        EXPECT_EQ(node.screen.char_at(11, 9), c.vertical);
        EXPECT_EQ(node.screen.char_at(11, 21), c.vertical);
        EXPECT_EQ(node.screen.char_at(13, 9), c.bottom_left);
        EXPECT_EQ(node.screen.char_at(13, 15), c.horizontal);
        EXPECT_EQ(node.screen.char_at(13, 21), c.bottom_right);
    }
}

TEST_F(ScreenUtils, TitleIsShownOnlyWhenItFitsWithItsBrackets) {
    // Interior width w = 41: a title of w - 3 = 38 characters fits, w - 2 does not.
    std::string fits(38, 'T');
    draw_window(node, 20, 5, 60, 10, fits, 1, 2, 0, 7, 0);
    std::string top = node.screen.row_text(4);
    // row_text is 0-based, so substr(18, 43) is columns 19-61: corner, '[', 38 letters, ']', one
    // horizontal line and the other corner. A 39-letter title would leave no line, so it is
    // dropped whole rather than cut.
    EXPECT_EQ(top.substr(18, 43), "\xDA[" + fits + "]\xC4\xBF");

    draw_window(node, 20, 5, 60, 10, std::string(39, 'T'), 1, 2, 0, 7, 0);
    EXPECT_EQ(node.screen.row_text(4).substr(18, 43), "\xDA" + std::string(41, '\xC4') + "\xBF");

    draw_window(node, 5, 3, 76, 21, "ZephyX Help", 1, 2, 0, 7, 0);
    // Frame row 2 starts at column 4 (index 3), and the bracketed title follows the corner
    // directly.
    EXPECT_EQ(node.screen.row_text(2).substr(3, 15), "\xDA[ZephyX Help]\xC4");
}

TEST_F(ScreenUtils, GrowingFromTheCentreEndsAsTheWholeWindow) {
    FakePlatform other_fake;
    // A separate platform and node draw the reference picture without growing, so that drawing
    // never moves node's version count.
    Node plain(other_fake.platform);
    for (int row = 1; row <= 25; ++row) plain.screen.fill(row, 1, 80, '.', 0x17);
    draw_window(plain, 20, 5, 60, 10, "Grow", 1, 2, 0, 7, 0);

    // version() is read before drawing so the difference counts screen updates; the test expects
    // one per size shown.
    std::uint64_t before = node.screen.version();
    draw_window(node, 20, 5, 60, 10, "Grow", 1, 3, 0, 7, 0);
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(node.screen.row_text(row), plain.screen.row_text(row)) << row;
    // From the centre (columns 40-40, rows 7-8) three columns and one row a
    // step: seven sizes are shown, each in one piece.
    EXPECT_EQ(node.screen.version() - before, 7u);
}

TEST_F(ScreenUtils, GrowingWithCornersInTheWrongOrderStillEnds) {
    std::uint64_t before = node.screen.version();
    draw_window(node, 30, 12, 20, 8, "", 1, 1, 0, 7, 0);
    // From the centre (column 25, row 10) three columns and one row a step
    // towards the corners as given: two sizes are shown, then it stops.
    EXPECT_EQ(node.screen.version() - before, 2u);
    EXPECT_EQ(node.screen.char_at(11, 29), 0xDA);  // the last size: a frame of no width
}

// --- Whole screen and rectangles ---

TEST_F(ScreenUtils, SaveAndRestoreTheWholeScreen) {
    // A distinct colour on a few cells lets the restore be checked for attributes as well as
    // characters, and cell (25, 80) shows that the whole screen, not just the touched rows, comes
    // back.
    node.screen.write_text(3, 3, "kept", 0x4E);
    save_screen(node);
    for (int row = 1; row <= 25; ++row) node.screen.fill(row, 1, 80, 'x', 0x07);
    restore_screen(node);
    EXPECT_EQ(node.screen.row_text(3).substr(0, 8), "..kept..");
    EXPECT_EQ(node.screen.attribute_at(3, 4), 0x4E);
    EXPECT_EQ(node.screen.attribute_at(25, 80), 0x17);
}

struct ScrollRegion : ScreenUtils {
    // Rows 1-5 hold 'A'-'E' with attributes 1-5, so after a scroll each cell's letter and colour
    // show which row it came from; rows 6 and below keep the '.' background.
    ScrollRegion() {
        for (int row = 1; row <= 5; ++row)
            node.screen.fill(row, 1, 80, static_cast<std::uint8_t>('A' + row - 1),
                             static_cast<std::uint8_t>(row));
    }
};

TEST_F(ScrollRegion, MovesTheRectangleUpAndBlanksItsBottomInTheTopLeftColour) {
    // Arguments are left, top, right, bottom, then the line count; the cursor stays where a new
    // Node places it.
    scroll_region_up(node, 1, 1, 80, 5, 1);
    for (int row = 1; row <= 4; ++row) {
        EXPECT_EQ(node.screen.row_text(row), std::string(80, static_cast<char>('A' + row))) << row;
        EXPECT_EQ(node.screen.attribute_at(row, 40), row + 1);
    }
    EXPECT_EQ(node.screen.row_text(5), std::string(80, ' '));
    EXPECT_EQ(node.screen.attribute_at(5, 1), 1);  // the colour of (1, 1)
    EXPECT_EQ(node.screen.row_text(6), std::string(80, '.'));
    EXPECT_EQ(node.screen.cursor_row(), 1);
    EXPECT_EQ(node.screen.cursor_column(), 1);
}

TEST_F(ScrollRegion, AcceptsCornersInEitherOrder) {
    // The colour is read at (top, left) as given: here row 5, column 80.
    node.screen.put(5, 80, 'E', 0x2F);
    // With corners swapped the top-left as given is (5, 80), whose 0x2F must become the colour of
    // the blanked bottom row.
    scroll_region_up(node, 80, 5, 1, 1, 1);
    EXPECT_EQ(node.screen.row_text(1), std::string(80, 'B'));
    EXPECT_EQ(node.screen.row_text(5), std::string(80, ' '));
    EXPECT_EQ(node.screen.attribute_at(5, 10), 0x2F);
}

TEST_F(ScrollRegion, ClearsForNoLinesOrTooMany) {
    // Zero lines and any count at or above the rectangle's three rows clear it; the rows are
    // refilled each pass because the previous pass blanked them.
    for (int lines : {0, 5, 9}) {
        SCOPED_TRACE(lines);
        for (int row = 2; row <= 4; ++row) node.screen.fill(row, 1, 80, 'z', 0x17);
        scroll_region_up(node, 1, 2, 80, 4, lines);
        for (int row = 2; row <= 4; ++row)
            EXPECT_EQ(node.screen.row_text(row), std::string(80, ' '));
        EXPECT_EQ(node.screen.row_text(1), std::string(80, 'A'));
        EXPECT_EQ(node.screen.row_text(5), std::string(80, 'E'));
    }
}

TEST_F(ScrollRegion, LeavesColumnsOutsideTheRectangle) {
    // Only columns 10-20 of rows 1-3 move: row 1 takes 'B' there (index 9, 11 cells), row 3 blanks
    // there, and row 4 lies below the rectangle.
    scroll_region_up(node, 10, 1, 20, 3, 1);
    std::string row1 = node.screen.row_text(1);
    EXPECT_EQ(row1.substr(0, 9), std::string(9, 'A'));
    EXPECT_EQ(row1.substr(9, 11), std::string(11, 'B'));
    EXPECT_EQ(row1.substr(20), std::string(60, 'A'));
    EXPECT_EQ(node.screen.row_text(3).substr(9, 11), std::string(11, ' '));
    EXPECT_EQ(node.screen.row_text(4), std::string(80, 'D'));
}

// --- Timing ---

TEST_F(ScreenUtils, DelayCountsEighteenTicksASecond) {
    double start = fake.clock.steady_seconds();
    delay_seconds(node, 0);
    EXPECT_EQ(fake.clock.steady_seconds(), start);
    EXPECT_EQ(fake.waiter.waits, 0);

    // Two seconds become 2 * 18 = 36 ticks, so the clock moves 36 / 18.2 ≈ 1.978 s rather than
    // exactly 2 s.
    delay_seconds(node, 2);  // 36 ticks of 1/18.2 s
    EXPECT_NEAR(fake.clock.steady_seconds() - start, 36 / 18.2, 1e-6);
}

TEST_F(ScreenUtils, DelayGivesWayToANodeAskedToEnd) {
    double start = fake.clock.steady_seconds();
    node.end_signal = 15;  // SIGTERM came: the way out must not sit out a 15-second pause
    delay_seconds(node, 15);
    EXPECT_EQ(fake.waiter.waits, 0);
    EXPECT_EQ(fake.clock.steady_seconds(), start);
}

TEST_F(ScreenUtils, DelayOutlastsEarlyWakes) {
    // A waiter that returns after a tenth of the time asked, as a real one does
    // when a serial character arrives.
    struct ShortWaiter : Waiter {
        explicit ShortWaiter(FakeClock& c) : clock(c) {}
        void wait(double seconds) override {
            ++waits;
            // Returning after a tenth of the asked time plus 1 ms forces delay_seconds to keep
            // waiting until the clock itself has passed the 18 ticks.
            clock.advance(seconds / 10 + 0.001);
        }
        void wake() override {}
        FakeClock& clock;
        int waits = 0;
    } waiter(fake.clock);
    Platform p = fake.platform;
    // Every part of the fake platform is reused except the waiter, which is replaced by the short
    // one.
    Platform platform{p.clock, p.files, p.ports, p.terminal, p.keyboard,   p.ticker,
                      waiter,  p.sound, p.shell, p.random,   p.environment};
    Node other(platform);
    double start = fake.clock.steady_seconds();
    delay_seconds(other, 1);
    EXPECT_GE(fake.clock.steady_seconds() - start, 18 / 18.2);
    EXPECT_LT(fake.clock.steady_seconds() - start, 18 / 18.2 + 0.01);
    // The upper bound allows at most 10 ms of overshoot, and more than one wait proves the early
    // returns were retried.
    EXPECT_GT(waiter.waits, 1);
}

// --- Text ---

TEST(RemoveChar, DropsEveryOccurrenceExactly) {
    struct Case {
        std::string text, character, expected;
    };
    for (const Case& c : {Case{"ABCA", "A", "BC"}, Case{"", "A", ""}, Case{"aAa", "A", "aa"},
                          Case{"1 2  3", " ", "123"}, Case{"bell\x07line\x07", "\x07", "bellline"},
                          Case{"xyz", "", "xyz"}, Case{"abc", "bc", "ac"}}) {
        SCOPED_TRACE(c.text + "/" + c.character);
        // "abc" minus "bc" gives "ac": only the first character of the second string is removed,
        // and an empty second string leaves the text as it is.
        std::string result = remove_char(c.text, c.character);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(result.size(), c.expected.size());
    }
}

TEST(FindCharClass, FindsTheFirstCharacterOfAClassInTheMask) {
    struct Case {
        std::string text;
        int mask, expected;
    };
    // Results are 1-based positions with 0 for no match. The cases pair bit 1 with letters, 2 with
    // digits, 4 with punctuation such as '~' and '@', 8 with control codes including 0x7F, 16 with
    // bytes above 127 and 32 with the space, so mask 61 is every class but digits.
    const Case cases[] = {
        {"1234", 61, 0}, {"12:4", 61, 3}, {"", 61, 0},      {"", 2, 0},       {"12a4", 1, 3},
        {"ab3", 2, 3},   {"a b", 32, 2},  {"ab\x01", 8, 3}, {"ab\x7F", 8, 3}, {"a\xF8", 16, 2},
        {"a~{", 4, 2},   {"abc", 62, 0},  {"42 ", 61, 3},   {"9\xB0", 61, 2}, {"Zz@", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' mask " + std::to_string(c.mask));
        EXPECT_EQ(find_char_class(c.text, c.mask), c.expected);
    }
}

TEST(FahrenheitToCelsius, RoundsToTheNearestDegreeAwayFromZero) {
    struct Case {
        std::int16_t fahrenheit, celsius;
    };
    // 33 °F gives 5 / 9 ≈ 0.56, which rounds to 1; 28 °F gives -2.2, which rounds to -2. At the
    // extremes (32767 - 32) * 5 = 163675 is beyond int16, so the conversion must not overflow on
    // the way.
    const Case cases[] = {{32, 0},  {33, 1},    {31, -1},       {0, -18},
                          {50, 10}, {212, 100}, {-40, -40},     {41, 5},
                          {36, 2},  {28, -2},   {32767, 18186}, {-32768, -18222}};
    for (Case c : cases) {
        SCOPED_TRACE(c.fahrenheit);
        EXPECT_EQ(fahrenheit_to_celsius(c.fahrenheit), c.celsius);
    }
}

// --- Files ---

// The fake file system, counting reads and failing a chosen write.
class CountingFiles : public FileSystem {
  public:
    explicit CountingFiles(FakeFileSystem& inner) : inner_(inner) {}
    // Every opened file is wrapped so that its reads and writes pass through the counters below.
    std::unique_ptr<File> open(const std::string& name, OpenMode mode) override {
        return std::make_unique<CountingFile>(*this, inner_.open(name, mode));
    }
    bool exists(const std::string& name) override { return inner_.exists(name); }
    bool present(const std::string& name) override { return inner_.present(name); }
    void remove(const std::string& name) override { inner_.remove(name); }
    void rename(const std::string& from, const std::string& to) override {
        inner_.rename(from, to);
    }
    std::optional<LocalTime> modified(const std::string& name) override {
        return inner_.modified(name);
    }
    void set_modified(const std::string& name, const LocalTime& when) override {
        inner_.set_modified(name, when);
    }
    void replace(const std::string& name, const std::string& contents) override {
        inner_.replace(name, contents);
    }
    std::string folder_name() override { return inner_.folder_name(); }
    void remove_leftovers() override { inner_.remove_leftovers(); }

    // Each read is recorded, including the zero-byte read that reports the end of a file.
    std::vector<std::size_t> reads;  // bytes returned by each read
    int writes = 0;
    int failing_write = 0;  // 1-based write that raises fault 61; 0: none

  private:
    struct CountingFile : File {
        // The wrapper keeps a reference to its CountingFiles, so it must not outlive it.
        CountingFile(CountingFiles& o, std::unique_ptr<File> f) : owner(o), file(std::move(f)) {}
        std::size_t read(char* buffer, std::size_t size) override {
            std::size_t n = file->read(buffer, size);
            owner.reads.push_back(n);
            return n;
        }
        void write(const char* buffer, std::size_t size) override {
            // The counter is bumped before the check, so the failing write is counted; it is never
            // passed on, and earlier writes stay in the file.
            if (++owner.writes == owner.failing_write) throw Fault(FaultCode::disk_full);
            file->write(buffer, size);
        }
        void flush() override { file->flush(); }
        std::uint64_t size() override { return file->size(); }
        CountingFiles& owner;
        std::unique_ptr<File> file;
    };
    FakeFileSystem& inner_;
};

struct FileCopy : ::testing::Test {
    // The clock is set so that a copy stamped with "now" would differ from any date the tests give
    // a source.
    FileCopy() { fake.clock.set(2026, 6, 15, 10, 7, 30); }
    FakePlatform fake;
    // Declared after fake and before platform, because platform is built with files in place of
    // the fake file system.
    CountingFiles files{fake.files};
    Platform platform{fake.clock,
                      files,
                      fake.ports,
                      fake.terminal,
                      fake.keyboard,
                      fake.ticker,
                      fake.waiter,
                      fake.sound,
                      fake.shell,
                      fake.random,
                      fake.platform.environment};
    Node node{platform};
};

TEST_F(FileCopy, MissingOrUnreadableSourceGivesTheSystemErrorNumber) {
    struct Case {
        const char* name;
        FaultCode fault;  // raised when the source is opened; none: no such file
        int expected;
    };
    // The missing case must run first: the later cases put WX.LOG, and it stays for the rest of
    // the loop.
    for (Case c :
         {Case{"missing", FaultCode::none, 2}, Case{"no path", FaultCode::path_not_found, 3},
          Case{"denied", FaultCode::permission_denied, 5}}) {
        SCOPED_TRACE(c.name);
        if (c.fault != FaultCode::none) {
            fake.files.put("WX.LOG", "data");
            fake.files.open_faults["WX.LOG"] = c.fault;
        }
        EXPECT_EQ(copy_file_keep_date(node, "WX.LOG", "A:WX.LOG"), c.expected);
        EXPECT_FALSE(fake.files.present("A:WX.LOG"));
        // Cleared each pass so that one case's open fault does not carry into the next.
        fake.files.open_faults.clear();
    }
}

TEST_F(FileCopy, CopiesWholeBuffersAndTheRest) {
    struct Case {
        std::size_t size;
        std::vector<std::size_t> reads;
    };
    for (const Case& c :
         {Case{0, {0}}, Case{2048, {2048, 0}}, Case{5000, {2048, 2048, 904}}, Case{10, {10}}}) {
        SCOPED_TRACE(c.size);
        std::string data;
        for (std::size_t i = 0; i < c.size; ++i) data += static_cast<char>(i * 7 % 256);
        fake.files.put("WX.HST", data);
        files.reads.clear();
        EXPECT_EQ(copy_file_keep_date(node, "WX.HST", "B:WX.HST"), 0);
        EXPECT_EQ(fake.files.contents("B:WX.HST"), data);
        EXPECT_EQ(files.reads, c.reads);
    }
}

TEST_F(FileCopy, KeepsTheSourceDate) {
    fake.files.put("BEACON.LOG", "beacons\r\n");
    fake.files.files["BEACON.LOG"].modified = LocalTime{2025, 3, 4, 10, 11, 12, 0};
    // The clock moves three days on, and an older copy already sits at the destination, so the
    // copy must overwrite it and take the source date, not the current time.
    fake.clock.advance(86400 * 3);
    fake.files.put("A:BEACON.LOG", "old copy");
    ASSERT_EQ(copy_file_keep_date(node, "BEACON.LOG", "A:BEACON.LOG"), 0);
    auto stamp = fake.files.modified("A:BEACON.LOG");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->year, 2025);
    EXPECT_EQ(stamp->month, 3);
    EXPECT_EQ(stamp->day, 4);
    EXPECT_EQ(stamp->hour, 10);
    EXPECT_EQ(stamp->minute, 11);
    EXPECT_EQ(stamp->second, 12);
    EXPECT_EQ(fake.files.contents("A:BEACON.LOG"), "beacons\r\n");
}

TEST_F(FileCopy, DestinationFailuresGiveMinusOne) {
    fake.files.put("WX.ERR", std::string(5000, 'e'));
    fake.files.open_faults["A:WX.ERR"] = FaultCode::disk_not_ready;  // no disk in the drive
    EXPECT_EQ(copy_file_keep_date(node, "WX.ERR", "A:WX.ERR"), -1);
    fake.files.open_faults.clear();

    // A write that fails half way leaves the part already written.
    files.failing_write = 2;
    // The first copy failed at opening, so no write was counted yet; write 2 is therefore this
    // copy's second buffer, leaving the first 2048 bytes written and the source unchanged.
    EXPECT_EQ(copy_file_keep_date(node, "WX.ERR", "A:WX.ERR"), -1);
    EXPECT_EQ(fake.files.contents("A:WX.ERR"), std::string(2048, 'e'));
    EXPECT_EQ(fake.files.contents("WX.ERR"), std::string(5000, 'e'));
}

TEST_F(FileCopy, ExistsAndDate) {
    fake.files.put("traf.zpx", "x");
    fake.files.files["traf.zpx"].modified = LocalTime{2024, 12, 31, 23, 59, 0, 0};
    fake.files.put("LOCKED.ZPX", "x");
    fake.files.files["LOCKED.ZPX"].readable = false;

    // A found file gives -1 and a missing or unreadable one gives 0; the lowercase file is found
    // by its uppercase name.
    EXPECT_EQ(file_exists(node, "TRAF.ZPX"), -1);
    EXPECT_EQ(file_exists(node, "NONE.ZPX"), 0);
    EXPECT_EQ(file_exists(node, "LOCKED.ZPX"), 0);

    int month = 0, day = 0, year = 0;
    file_date(node, "traf.zpx", month, day, year);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 31);
    EXPECT_EQ(year, 2024);

    day = 7;
    year = 1999;
    // On failure file_date sets month to -1 and leaves day and year as they were.
    file_date(node, "NONE.ZPX", month, day, year);
    EXPECT_EQ(month, -1);
    EXPECT_EQ(day, 7);  // untouched
    EXPECT_EQ(year, 1999);
    file_date(node, "LOCKED.ZPX", month, day, year);
    EXPECT_EQ(month, -1);
}

}  // namespace
}  // namespace zephyx
