/*
 * Tests line_prompt and number_prompt. Each shows the prompt with a question mark, echoes keys
 * until Enter, and reads the line as exactly one item; otherwise it prints "Redo from start" and
 * asks again. PromptNode queues the typed characters and gives a print area of rows 15 to 22,
 * whose rows lines() collects. Before the full screen is up, the same lines go to the fake
 * terminal instead.
 */
#include "console/line_prompt.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_node.h"

namespace zephyx {
namespace {

// A node on the full screen whose keyboard holds the typed keys; running out
// of keys ends the test instead of waiting for ever.
struct PromptNode : TestNode {
    // on_empty throws when the keys run out, so a prompt that asks again more often than expected
    // fails rather than blocking.
    explicit PromptNode(const std::string& typed, bool full_screen = true) {
        node.full_screen = full_screen;
        node.screen.set_print_area(15, 22);
        for (char c : typed) fake.keyboard.press(std::string(1, c));
        fake.keyboard.on_empty = [] { throw std::runtime_error("no more keys"); };
    }
    // Rows 15 and on up to the first empty one.
    std::vector<std::string> lines() const {
        std::vector<std::string> shown;
        for (int r = 15; r <= 22 && !row(r).empty(); ++r) shown.push_back(row(r));
        return shown;
    }
};

TEST(LinePrompt, AnswersReadAsOneItem) {
    struct Case {
        const char* name;
        std::string typed;
        std::string answer;
        std::vector<std::string> lines;
    };
    // The echo keeps blanks and quotes as typed, while the answer loses the surrounding blanks and
    // quotes. A comma outside quotes makes two items and is refused, and so is a trailing comma.
    // Backspace on an empty line does nothing. Escape, DEL and other control characters are not
    // taken.
    const Case cases[] = {
        {"blanks around dropped", "  a b  \r", "a b", {"Name?   a b"}},
        {"quoted answer keeps its comma", "\"a, b\" \r", "a, b", {"Name? \"a, b\""}},
        {"empty line", "\r", "", {"Name?"}},
        {"two items: refused", "a, b\rc\r", "c", {"Name? a, b", "Redo from start", "Name? c"}},
        {"trailing comma: refused", "a,\rc\r", "c", {"Name? a,", "Redo from start", "Name? c"}},
        {"backspace", "ab\bc\r", "ac", {"Name? ac"}},
        {"backspace on an empty line", "\b\bx\r", "x", {"Name? x"}},
        {"keys that are not printable",
         "a\x1b\x7f\x01"
         "b\r",
         "ab",
         {"Name? ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptNode p(c.typed);
        EXPECT_EQ(line_prompt(p.node, "Name"), c.answer);
        EXPECT_EQ(p.lines(), c.lines);
        EXPECT_EQ(p.node.screen.cursor_column(), 1);  // at the start of the next line
    }
}

TEST(LinePrompt, NumbersRefuseWhatIsNotOne) {
    struct Case {
        std::string typed;
        double number;
        int refusals;
    };
    // &H reads hexadecimal (&H1F is 31) and E an exponent (1E2 is 100). An empty line is 0 and
    // "1." is 1. Text after the digits, two items, a second point, a lone minus and 1E99 are each
    // refused once. A quoted "4" is still read as 4.
    const Case cases[] = {
        {"12.5\r", 12.5, 0},  {" -3 \r", -3, 0},        {"\r", 0, 0},
        {"&H1F\r", 31, 0},    {"1E2\r", 100, 0},        {"abc\r7\r", 7, 1},
        {"12abc\r8\r", 8, 1}, {"1, 2\r9\r", 9, 1},      {"1E99\r.5\r", 0.5, 1},
        {"-\r1.\r", 1, 1},    {"1.2.3\r\"4\"\r", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PromptNode p(c.typed);
        EXPECT_EQ(number_prompt(p.node, "Rain gauge"), c.number);
        int refusals = 0;
        for (const std::string& line : p.lines()) refusals += line == "Redo from start";
        EXPECT_EQ(refusals, c.refusals);
    }
}

// Before the full screen the lines go to the line terminal.
TEST(LinePrompt, LineModePrintsWholeLines) {
    // false keeps the node off the full screen, so the lines go to the fake terminal.
    PromptNode p("a, b\rc\r", false);
    EXPECT_EQ(line_prompt(p.node, "Name"), "c");
    EXPECT_EQ(p.fake.terminal.lines,
              (std::vector<std::string>{"Name? a, b", "Redo from start", "Name? c"}));
}

}  // namespace
}  // namespace zephyx
