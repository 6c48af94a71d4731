/*
 * Exercises the text-file viewer and the scroll-back view on a faked node. ViewerNode stores a
 * file, types its name and Enter at the prompt, then runs view_file. Each time the viewer waits on
 * an empty keyboard, the fake takes a snapshot of rows 1-25 and presses the next queued key, or
 * ESC once the queue runs out, so every view ends and the last snapshot is the one the tests
 * check. ScrollBackNode does the same through the wait_key hook for rows 1-22, and answers with
 * empty text after its list. Other tests replace the keyboard hook, either to make the station
 * busy or to read single key codes through wait_key_code.
 */
#include "console/viewer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_node.h"

namespace zephyx {
namespace {

// Extended keys are a zero byte followed by a scan byte. wait_key_code turns such a pair into the
// scan byte times 256, so kUp ('H', 72) is 18432, as KeyCodes checks.
const std::string kUp = std::string(1, '\0') + 'H';
const std::string kDown = std::string(1, '\0') + 'P';
const std::string kPgUp = std::string(1, '\0') + 'I';
const std::string kPgDn = std::string(1, '\0') + 'Q';
const std::string kHome = std::string(1, '\0') + 'G';
const std::string kEnd = std::string(1, '\0') + 'O';
const std::string kEsc = "\x1b";

// "line 1" CR LF ... "line n" CR LF.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

std::vector<std::string> repeated(const std::string& key, int times) {
    return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

// A node with the main screen up, both links open and the update 5 minutes
// away; each page the viewer waits on is kept, and the keys are handed out one
// per wait, then ESC.
struct ViewerNode : TestNode {
    std::vector<std::string> keys;
    std::size_t next = 0;
    std::vector<std::vector<std::string>> pages;  // rows 1-25 of each page waited on

    ViewerNode() {
        fake.clock.set(2026, 6, 15, 10, 0, 0);
        // 36000 is the clock's 10:00:00 counted in seconds (10 × 3600). With a length of 300, the
        // update falls due once the clock advances 300 seconds, which is what GivesWayToTheStation
        // does.
        node.state.tick_base = 36000;
        node.state.tick_length = 300;
        node.full_screen = true;
        node.state.tnc.port = fake.platform.ports.open("COM1", 9600, 8192);
        node.station_link = fake.platform.ports.open("COM2", 2400, 16382);
        // The snapshot is taken before the key is pressed, so each page is the screen that key
        // acts on. Once the queue is used up, ESC closes the view.
        fake.keyboard.on_empty = [this] {
            std::vector<std::string> page;
            for (int r = 1; r <= 25; ++r) page.push_back(row(r));
            pages.push_back(page);
            fake.keyboard.press(next < keys.size() ? keys[next++] : kEsc);
        };
    }
    // Views `name` with the keys; the last page shown.
    std::vector<std::string> view(const std::string& name, const std::string& bytes,
                                  std::vector<std::string> typed) {
        // The name is typed one character at a time and ended with CR, which answers the "File to
        // view?" prompt that view_file(node, true) shows. Resetting keys and next lets a second
        // view on the same node start over.
        fake.files.put(name, bytes);
        keys = std::move(typed);
        next = 0;
        for (char c : name) fake.keyboard.press(std::string(1, c));
        fake.keyboard.press("\r");
        view_file(node, true);
        // An empty result means the viewer never waited, as happens when there is no file to show.
        return pages.empty() ? std::vector<std::string>() : pages.back();
    }
    // The top line number the header shows.
    static int top_of(const std::vector<std::string>& page) {
        // The header begins "Line: " with the number from column 5. For "Line: 12     File: ..."
        // the eight characters are " 12     ", and stoi reads 12.
        return std::stoi(page.at(0).substr(5, 8));
    }
};

TEST(Viewer, KeysMoveThroughTheFile) {
    struct Case {
        const char* name;
        int lines;
        std::vector<std::string> keys;
        int top;
    };
    std::vector<std::string> nine_down_then_page_up = repeated(kDown, 9);
    nine_down_then_page_up.push_back(kPgUp);
    std::vector<std::string> down_to_30_then_page_up = repeated(kDown, 29);
    down_to_30_then_page_up.push_back(kPgUp);
    const Case cases[] = {
        {"End", 30, {kEnd}, 6},
        {"PgDn stops at the last page", 30, {kPgDn}, 6},
        {"PgDn on a long file", 100, {kPgDn, kPgDn}, 49},
        {"PgDn never passes the last page", 60, {kPgDn, kPgDn}, 36},
        {"Down stops at the last line", 30, repeated(kDown, 40), 30},
        {"PgDn on 10 lines", 10, {kPgDn}, 1},
        {"End on 10 lines", 10, {kEnd}, 1},
        {"Down on 10 lines", 10, repeated(kDown, 12), 10},
        {"PgUp from 10", 30, nine_down_then_page_up, 1},
        {"PgUp from 30", 30, down_to_30_then_page_up, 6},
        {"Up from the end", 30, {kEnd, kUp}, 5},
        {"Up at the top", 30, {kUp}, 1},
        {"Home", 30, {kEnd, kHome}, 1},
        {"other keys", 30, {"a", "\r", std::string(1, '\0') + 'K'}, 1},
    };
    // Each case gets a fresh node, so keys and pages from one case cannot leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerNode v;
        const auto page = v.view("WX.HST", numbered_lines(c.lines), c.keys);
        EXPECT_EQ(ViewerNode::top_of(page), c.top);
        // Row 2 must hold the very line that the header names.
        EXPECT_EQ(page[1], "line " + std::to_string(c.top));
    }
}

TEST(Viewer, PagesShowTwentyFourLinesThenBlankRows) {
    ViewerNode v;
    auto page = v.view("WX.HST", numbered_lines(30), {kEnd});
    for (int r = 2; r <= 25; ++r) EXPECT_EQ(page[r - 1], "line " + std::to_string(r + 4));
    page = v.view("WX.HST", numbered_lines(30), repeated(kDown, 29));
    EXPECT_EQ(page[1], "line 30");
    for (int r = 3; r <= 25; ++r) EXPECT_EQ(page[r - 1], "") << "row " << r;
}

TEST(Viewer, HeaderNamesTheLineAndTheFile) {
    ViewerNode v;
    const auto page = v.view("WX.HST", numbered_lines(40), repeated(kDown, 11));
    // Row 1 is 80 characters wide. "Line: " and the number fill 13 columns, and "File: " with the
    // name padded to 19 fills the next 25, so "Quit: ESC" begins at column 38.
    EXPECT_EQ(v.node.screen.row_text(1),
              "Line: 12     File: WX.HST             Quit: ESC   Move \x18 \x19 PGUP PGDN HOME "
              "END   ");
    // A long name is cut to 19 characters; the header stays 80 wide.
    ViewerNode w;
    w.view("A-LONG-FILE-NAME.TEXT", "x\r\n", {});
    // The 21-character name keeps only its first 19 characters, so the field width and the column
    // of "Quit: ESC" stay the same.
    EXPECT_EQ(w.pages.at(0).at(0).substr(13, 25), "File: A-LONG-FILE-NAME.TE");
    EXPECT_EQ(w.node.screen.row_text(1).substr(38, 9), "Quit: ESC");
}

// The lines are read with the text-file rules, and only what shows is kept.
TEST(Viewer, LinesAsTheFileHoldsThem) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;  // rows 2, 3, ...; the rest blank
    };
    const std::string long_line(100, 'x');
    // CR LF, a lone LF, LF CR and a lone CR each end exactly one line, so "c\n\rd" gives c and
    // then d with no empty line between. Byte 26 ends the file even in mid-line. A line longer
    // than 80 keeps its first 80 characters, and control bytes reach the screen unchanged.
    const Case cases[] = {
        {"CR LF, LF, LF CR and CR", "a\r\nb\nc\n\rd\re", {"a", "b", "c", "d", "e"}},
        {"empty lines", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"byte 26 ends the file",
         "a\r\nb\x1a"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"a long line cut to 80", long_line + "\r\nb", {std::string(80, 'x'), "b"}},
        {"control bytes are glyphs", "\x1b[2J\x07\x08\x1d|", {"\x1b[2J\x07\x08\x1d|"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerNode v;
        const auto page = v.view("TEXT.TXT", c.bytes, {});
        for (int r = 2; r <= 25; ++r) {
            // Row 2 shows the first line, so row r holds line index r−2. Rows past the expected
            // lines must be blank.
            const std::size_t i = static_cast<std::size_t>(r - 2);
            EXPECT_EQ(page[r - 1], i < c.rows.size() ? c.rows[i] : "") << "row " << r;
        }
        // No case moves the page, because only the closing ESC is pressed.
        EXPECT_EQ(ViewerNode::top_of(page), 1);
    }
}

// At most 480 lines, from at most the first megabyte of the file.
TEST(Viewer, ReadsABoundedPartOfTheFile) {
    ViewerNode v;
    auto page = v.view("BIG.TXT", numbered_lines(600), {kEnd});
    EXPECT_EQ(ViewerNode::top_of(page), 456);
    EXPECT_EQ(page[24], "line 479");
    page = v.view("BIG.TXT", numbered_lines(600), repeated(kDown, 500));
    EXPECT_EQ(page[1], "line 479");
    EXPECT_EQ(page[2], "line 480");
    EXPECT_EQ(page[3], "");

    ViewerNode w;
    // The megabyte line starts at byte 7, so the first 2^20 bytes end inside it. It shows cut to
    // 80, and "last" never appears.
    const std::string megabyte_line(1 << 20, 'y');
    page = w.view("BIN.DAT", "first\r\n" + megabyte_line + "\r\nlast\r\n", {});
    EXPECT_EQ(page[1], "first");
    EXPECT_EQ(page[2], std::string(80, 'y'));
    EXPECT_EQ(page[3], "");
}

// With an empty name, or a name that matches no file, the viewer returns without waiting. No page
// is recorded, and row 1 keeps the prompt and what was typed.
TEST(Viewer, NothingShowsWithoutAFile) {
    struct Case {
        const char* name;
        std::string typed;
        std::string row_1;
    };
    const Case cases[] = {{"empty name", "\r", "File to view?"},
                          {"missing file", "NOFILE.TXT\r", "File to view? NOFILE.TXT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerNode v;
        for (char k : c.typed) v.fake.keyboard.press(std::string(1, k));
        view_file(v.node, true);
        EXPECT_TRUE(v.pages.empty());
        EXPECT_EQ(v.row(1), c.row_1);
    }
}

// view_file(node, false) asks for no name and shows MSG.ZPX. message_waiting drops to 0 whether or
// not the file exists. A shown file gives one page, which the ESC pressed at the first wait
// closes.
TEST(Viewer, MessagesFileClearsTheWaitingMark) {
    struct Case {
        const char* name;
        bool file;
    };
    for (const Case& c : {Case{"MSG.ZPX missing", false}, Case{"MSG.ZPX shown", true}}) {
        SCOPED_TRACE(c.name);
        ViewerNode v;
        if (c.file) v.fake.files.put("MSG.ZPX", "N0CALL: hello\r\n");
        v.node.state.message_waiting = 1;
        view_file(v.node, false);
        EXPECT_EQ(v.node.state.message_waiting, 0);
        EXPECT_EQ(v.pages.size(), c.file ? 1u : 0u);
        if (c.file) {
            EXPECT_EQ(v.pages[0][0].substr(13, 13), "File: MSG.ZPX");
            EXPECT_EQ(v.pages[0][1], "N0CALL: hello");
        }
    }
}

// The view gives the station priority: it ends by itself when the update
// falls due or a receive buffer fills; in monitor mode only for the TNC.
TEST(Viewer, GivesWayToTheStation) {
    struct Case {
        const char* name;
        bool monitor_mode;
        std::function<void(ViewerNode&)> busy;
        bool ends;
    };
    // The station link ends the view at 7191 waiting characters but not at 7190, and the TNC ends
    // it at 4001. In monitor mode only the TNC does.
    const Case cases[] = {
        {"update due", false, [](ViewerNode& v) { v.fake.clock.advance(300); }, true},
        {"7191 station characters", false,
         [](ViewerNode& v) { v.station().receive(std::string(7191, '0')); }, true},
        {"7190 station characters", false,
         [](ViewerNode& v) { v.station().receive(std::string(7190, '0')); }, false},
        {"4001 TNC characters", false,
         [](ViewerNode& v) { v.tnc().receive(std::string(4001, 'x')); }, true},
        {"monitor mode: update due", true, [](ViewerNode& v) { v.fake.clock.advance(300); }, false},
        {"monitor mode: 7191 station characters", true,
         [](ViewerNode& v) { v.station().receive(std::string(7191, '0')); }, false},
        {"monitor mode: 4001 TNC characters", true,
         [](ViewerNode& v) { v.tnc().receive(std::string(4001, 'x')); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewerNode v;
        v.node.state.monitor_mode = c.monitor_mode ? 1 : 0;
        v.fake.files.put("WX.HST", numbered_lines(30));
        int waits = 0;
        // This replaces ViewerNode's hook. The first wait makes the station busy without pressing
        // a key, and ESC comes only at the third wait. So one wait means the view ended by itself,
        // and three mean it ran until ESC.
        v.fake.keyboard.on_empty = [&] {
            if (++waits == 1) c.busy(v);
            if (waits == 3) v.fake.keyboard.press(kEsc);
        };
        for (char k : std::string("WX.HST\r")) v.fake.keyboard.press(std::string(1, k));
        view_file(v.node, true);
        EXPECT_EQ(waits, c.ends ? 1 : 3);
    }
}

// A plain key gives its byte as an unsigned value, so "\xC8" is 200 rather than negative. A zero
// byte with a second byte gives that byte times 256, so F12 is 134 × 256 = 34304.
TEST(Viewer, KeyCodes) {
    struct Case {
        std::string key;
        std::int32_t code;
    };
    const Case cases[] = {
        {kEsc, 27},     {"a", 97},
        {"\xC8", 200},  {kUp, 18432},
        {kDown, 20480}, {kPgUp, 18688},
        {kPgDn, 20736}, {kHome, 18176},
        {kEnd, 20224},  {std::string(1, '\0') + '\x86', 34304},  // F12
    };
    for (const Case& c : cases) {
        ViewerNode v;
        // Without the hook, the wait finds only the single key pressed.
        v.fake.keyboard.on_empty = nullptr;
        v.fake.keyboard.press(c.key);
        EXPECT_EQ(wait_key_code(v.node), c.code) << c.code;
    }
}

// Giving way, the wait returns the code of the previous key (0 before any).
TEST(Viewer, KeyWaitGivingWayRepeatsThePreviousCode) {
    ViewerNode v;
    v.fake.keyboard.on_empty = nullptr;
    // 4001 TNC characters make the wait give way before any key is pressed, so it returns 0.
    v.tnc().receive(std::string(4001, 'x'));
    EXPECT_EQ(wait_key_code(v.node), 0);
    // Emptying the TNC input stops the giving way, so the next wait returns the Up key.
    v.tnc().input.clear();
    v.fake.keyboard.press(kUp);
    EXPECT_EQ(wait_key_code(v.node), 18432);
    // The update falling due gives way again, and the last code, 18432, comes back even though no
    // key was pressed.
    v.fake.clock.advance(300);
    EXPECT_EQ(wait_key_code(v.node), 18432);
}

// The scroll-back view with a wait that records each page and answers with
// the keys given (then the empty text, as a wait that gave way).
struct ScrollBackNode : TestNode {
    std::vector<std::string> keys;
    std::size_t next = 0;
    std::vector<std::vector<std::string>> pages;  // rows 1-22 at each wait
    std::vector<int> cursor_rows;

    ScrollBackNode(const std::string& text, std::vector<std::string> answers)
        : keys(std::move(answers)) {
        node.full_screen = true;
        node.state.scroll_back.text = text;
        // Row 23 is checked blank at every wait, so no page may write past row 22.
        node.hooks.wait_key = [this] {
            std::vector<std::string> page;
            for (int r = 1; r <= 22; ++r) page.push_back(row(r));
            pages.push_back(page);
            cursor_rows.push_back(node.screen.cursor_row());
            EXPECT_EQ(row(23), "");
            return next < keys.size() ? keys[next++] : std::string();
        };
    }
};

std::vector<std::string> blank_rows(int count) {
    return std::vector<std::string>(static_cast<std::size_t>(count), "");
}

// Even with no text, one blank page is shown and waited on, with the cursor on row 23 below it.
TEST(ScrollBack, EmptyTextShowsABlankPageAndWaits) {
    ScrollBackNode s("", {});
    show_scrollback(s.node);
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0], blank_rows(22));
    EXPECT_EQ(s.cursor_rows[0], 23);
}

TEST(ScrollBack, PagesOfTwentyTwoRows) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r";
    ScrollBackNode s(text, {"x"});
    show_scrollback(s.node);
    ASSERT_EQ(s.pages.size(), 2u);
    for (int r = 1; r <= 22; ++r) EXPECT_EQ(s.pages[0][r - 1], "line " + std::to_string(r));
    for (int r = 1; r <= 8; ++r) EXPECT_EQ(s.pages[1][r - 1], "line " + std::to_string(r + 22));
    for (int r = 9; r <= 22; ++r) EXPECT_EQ(s.pages[1][r - 1], "") << "row " << r;
    EXPECT_EQ(s.node.state.scroll_back.text, text);
}

// ESC at the first page ends the view even though 38 lines remain.
TEST(ScrollBack, EscapeLeavesAtOnce) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\r";
    ScrollBackNode s(text, {kEsc});
    show_scrollback(s.node);
    EXPECT_EQ(s.pages.size(), 1u);
}

// Text shows as in the monitor area: CR LF ends one line, a long line goes on
// in the next row (on the next page when that row is the 23rd), control bytes
// are glyphs and code 29 moves one column left.
TEST(ScrollBack, TextShowsAsReceived) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> first_rows;
        std::vector<std::string> second_page_rows;  // empty: one page only
    };
    const std::string eighty(80, 'a');
    std::string twenty_one_lines;
    for (int i = 0; i < 21; ++i) twenty_one_lines += "l\r";
    // CR CR gives an empty row. Exactly 80 characters followed by CR take one row, not two. Code
    // 29 steps back, so y lands where x was. Twenty-one short lines plus 80 a's fill rows 1-22, so
    // the wrapped "bc" starts the second page.
    const Case cases[] = {
        {"CR LF and LF", "a\r\nb\nc\r\rd", {"a", "b", "c", "", "d"}, {}},
        {"80 characters then CR", eighty + "\rb", {eighty, "b"}, {}},
        {"81 characters", eighty + "bc", {eighty, "bc"}, {}},
        {"glyphs", "\x1b[2J\x07x\x1dy", {"\x1b[2J\x07y"}, {}},
        {"wrapping onto row 23", twenty_one_lines + eighty + "bc", {}, {"bc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollBackNode s(c.text, {});
        show_scrollback(s.node);
        ASSERT_FALSE(s.pages.empty());
        for (std::size_t i = 0; i < c.first_rows.size(); ++i)
            EXPECT_EQ(s.pages[0][i], c.first_rows[i]) << "row " << i + 1;
        if (!c.second_page_rows.empty()) {
            ASSERT_GE(s.pages.size(), 2u);
            EXPECT_EQ(s.pages[0][21], eighty);
            EXPECT_EQ(s.pages[1][0], c.second_page_rows[0]);
        }
    }
}

TEST(ScrollBack, StarAppendsTheTextToTmpZpxEachTime) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\r";
    text += "\n\x1b end";
    ScrollBackNode s(text, {"*", "*"});
    s.fake.files.put("TMP.ZPX", "old\r\n");
    show_scrollback(s.node);
    std::string once;
    for (int i = 1; i <= 30; ++i) once += "line " + std::to_string(i) + "\r\r\n";
    once += "\n\x1b end";
    EXPECT_EQ(s.fake.files.contents("TMP.ZPX"), "old\r\n" + once + once);
    EXPECT_EQ(s.node.state.scroll_back.text, text);
}

}  // namespace
}  // namespace zephyx
