/*
 * Tests the connect log. connect_log_entry cuts the callsign and bracketed stamp, with at most
 * three following characters, out of a connect notice. show_connects_log draws the stored entries
 * and a prompt, waits for a key, clears the pending key and restores the screen. The fixture hooks
 * the fake keyboard so the wait can be captured and then ended.
 */
#include <string>
#include <vector>

#include "console/main_screen.h"
#include "packet/connect_log.h"
#include "tnc_fixture.h"

namespace zephyx {
namespace {

TEST(ConnectLogEntry, CallsignAndStampWithUpToThreeCharactersAfterIt) {
    struct Case {
        const char* name;
        std::string line;
        std::string entry;
    };
    // A line with no closing bracket gives no entry, bell bytes are stripped wherever they sit,
    // and of "abcdef" after the stamp only "abc" is kept.
    const std::vector<Case> cases = {
        {"notice with stamp", "*** CONNECTED to N0CALL [06/15/97 10:20:30]\r",
         "N0CALL [06/15/97 10:20:30]\r"},
        {"no stamp", "*** CONNECTED to N0CALL\r", ""},
        {"bracket too close to the star", "*** CON]NECTED to N0CALL\r", ""},
        {"bells removed", "*** CONNECTED to \aN0CALL [06/15/97 10:20:30]\r\a",
         "N0CALL [06/15/97 10:20:30]\r"},
        {"more than three after the stamp", "*** CONNECTED to N0CALL [06/15/97 10:20:30]abcdef",
         "N0CALL [06/15/97 10:20:30]abc"},
        {"line ends before the entry", "*** CONNECTED]", ""},
        {"empty line", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connect_log_entry(c.line), c.entry);
    }
}

struct ConnectsLogScreen : TncFixture {
    std::vector<std::string> shown;  // rows 1-25 while the screen waits for a key

    // Captures the screen when the wait finds no key, then presses one.
    void answer_the_wait() {
        // The hook runs when the wait finds the keyboard empty; the guard limits the capture to
        // the first run, and pressing "x" lets the wait return.
        fake.keyboard.on_empty = [this] {
            if (!shown.empty()) return;
            for (int r = 1; r <= 25; ++r) shown.push_back(row(r));
            fake.keyboard.press("x");
        };
    }
};

TEST_F(ConnectsLogScreen, ShowsEachEntryOnItsRowThenThePrompt) {
    // Entry i is drawn on row i + 1, so the empty entries[1] leaves row 2 blank.
    auto& entries = node.state.connect_log.entries;
    entries[0] = "N0CALL [06/15/97 10:20:30]\r";
    entries[2] = "W2JUP-12 [06/15/97 11:00:00] vi";
    node.state.pending_key = std::string("\0Q", 2);
    answer_the_wait();

    show_connects_log(node);

    ASSERT_EQ(shown.size(), 25u);
    // The stored entry's trailing carriage return is not drawn.
    EXPECT_EQ(shown[0], "N0CALL [06/15/97 10:20:30]");
    EXPECT_EQ(shown[1], "");
    EXPECT_EQ(shown[2], "W2JUP-12 [06/15/97 11:00:00]");
    EXPECT_EQ(shown[3], "");
    EXPECT_EQ(shown[4], "");
    // The prompt sits two blank rows below the last entry row; with an empty log the same rule
    // puts it on row 3.
    EXPECT_EQ(shown[5], "Press any key to continue...");
    // The two-byte key left pending before the screen opened is cleared by it.
    EXPECT_EQ(node.state.pending_key, "");
}

TEST_F(ConnectsLogScreen, EmptyLogShowsOnlyThePrompt) {
    answer_the_wait();
    show_connects_log(node);
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1], "");
    EXPECT_EQ(shown[2], "Press any key to continue...");
}

TEST_F(ConnectsLogScreen, ScreenComesBackAfterTheKey) {
    node.screen.write_text(5, 1, "monitor text", 0x17);
    node.screen.write_text(20, 1, "lower area", 0x17);
    // entries[4] is drawn over row 5, so finding the old text there afterwards proves the earlier
    // screen is put back after the key.
    node.state.connect_log.entries[4] = "N0CALL [06/15/97 10:20:30]\r";
    answer_the_wait();
    show_connects_log(node);
    EXPECT_EQ(node.screen.row_text(5).substr(0, 12), "monitor text");
    EXPECT_EQ(node.screen.row_text(20).substr(0, 10), "lower area");
}

}  // namespace
}  // namespace zephyx
