// The curses terminal on a pseudo-terminal: what the operator's terminal
// receives and what its keys turn into.
#include "platform/linux/curses_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/fault.h"

namespace zephyx {
namespace {

// A pseudo-terminal of a given size; everything the program side writes is
// collected from the terminal side.
class PseudoTerminal {
  public:
    PseudoTerminal(int rows, int columns) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        reader_ = std::thread([this] {
            char buffer[4096];
            for (;;) {
                pollfd ready{master_, POLLIN, 0};
                if (poll(&ready, 1, 20) < 0 || stop_) return;
                if (!(ready.revents & POLLIN)) continue;
                ssize_t n = read(master_, buffer, sizeof buffer);
                if (n <= 0) return;
                std::lock_guard lock(mutex_);
                output_.append(buffer, static_cast<std::size_t>(n));
            }
        });
    }
    ~PseudoTerminal() {
        stop_ = true;
        reader_.join();
        close(slave_);
        close(master_);
    }
    int program_side() const { return slave_; }
    // Gives the terminal a new size and tells the program, as a window would.
    void resize(int rows, int columns) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_col = static_cast<unsigned short>(columns);
        ioctl(master_, TIOCSWINSZ, &size);
        raise(SIGWINCH);
    }
    // Everything the program wrote so far.
    std::string output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    // Forgets the output so far.
    void clear() {
        std::lock_guard lock(mutex_);
        output_.clear();
    }
    // Types bytes on the terminal's keyboard.
    void type(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits (at most 10 s: a loaded machine may be slow) until the output holds `text`.
    bool output_contains(const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard lock(mutex_);
                if (output_.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
    std::thread reader_;
};

// All 2000 cells blank, light grey on blue.
CellBuffer blank_screen() {
    CellBuffer cells;
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = ' ';
        cells[i + 1] = 0x17;
    }
    return cells;
}

// Puts CP437 text into the cells from (row, column), counted from 1.
void put(CellBuffer& cells, int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        cells[static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2 + i * 2] =
            static_cast<std::uint8_t>(text[i]);
}

struct CursesTerminalTest : ::testing::Test {
    CursesTerminalTest() {
        setenv("TERM", "xterm-256color", 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
    }
    // The next key, waiting for the terminal's input to arrive.
    static std::string next_key(CursesTerminal& terminal) {
        for (int i = 0; i < 50; ++i) {
            std::string key = terminal.read_key();
            if (!key.empty()) return key;
            terminal.wait_for_input(0.1);
        }
        return "";
    }
};

TEST_F(CursesTerminalTest, RefusesATerminalSmallerThan80By25) {
    for (auto [rows, columns] : {std::pair{24, 80}, std::pair{25, 79}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        PseudoTerminal pty(rows, columns);
        CursesTerminal terminal(pty.program_side(), pty.program_side());
        try {
            terminal.begin_full_screen();
            FAIL() << "the full screen started";
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.number, 68);
            EXPECT_NE(std::string(fault.what()).find("80 x 25"), std::string::npos) << fault.what();
        }
        terminal.print_line("still a line terminal");
        EXPECT_TRUE(pty.output_contains("still a line terminal"));
    }
}

// A terminal that cannot show the screen is refused before anything is sent
// to it, with a message that says what to change.
TEST_F(CursesTerminalTest, RefusesATerminalThatCannotShowTheScreen) {
    struct Case {
        const char* term;  // nullptr: TERM unset
        int rows, columns;
        const char* named;  // "" when the terminal is fine
    } cases[] = {
        {nullptr, 25, 80, "TERM is not set"},
        {"dumb", 25, 80, "TERM=dumb cannot place the cursor"},
        {"no-such-terminal", 25, 80, "TERM=no-such-terminal is unknown"},
        {"xterm-256color", 24, 80, "80 columns and 24 rows"},
        {"xterm-256color", 25, 79, "79 columns and 25 rows"},
        {"xterm-256color", 25, 80, ""},
        {"linux", 30, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + " " + std::to_string(c.columns) +
                     " x " + std::to_string(c.rows));
        if (c.term)
            setenv("TERM", c.term, 1);
        else
            unsetenv("TERM");
        PseudoTerminal pty(c.rows, c.columns);
        CursesTerminal terminal(pty.program_side(), pty.program_side());
        std::string message;
        try {
            terminal.check_full_screen();
        } catch (const Fault& fault) {
            EXPECT_EQ(fault.number, 68);
            message = fault.what();
        }
        if (*c.named) {
            EXPECT_NE(message.find(c.named), std::string::npos) << message;
            EXPECT_NE(message.find("80 x 25"), std::string::npos) << message;
            EXPECT_THROW(terminal.begin_full_screen(), Fault);
        } else {
            EXPECT_EQ(message, "");
        }
        terminal.print_line("line mode");
        ASSERT_TRUE(pty.output_contains("line mode"));
        EXPECT_EQ(pty.output(), "line mode\r\n");  // nothing sent to the terminal before
    }
}

// Before the full screen, raw keys arrive as typed, unechoed, Ctrl+C as a key;
// the terminal's own modes come back afterwards.
TEST_F(CursesTerminalTest, RawKeysInLineMode) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.program_side(), &before), 0);
    terminal.begin_raw_keys();
    struct Case {
        const char* name;
        std::string typed;
        std::string key;
    } cases[] = {
        {"letter", "a", "a"},
        {"ALT+Q", "\x1bq", std::string("\0\x10", 2)},
        {"Ctrl+C", "\x03", "\x03"},
        {"Enter", "\r", "\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.type(c.typed);
        EXPECT_EQ(next_key(terminal), c.key);
    }
    terminal.print_line("No data at COM2");
    EXPECT_TRUE(pty.output_contains("No data at COM2\r\n"));
    EXPECT_EQ(pty.output(), "No data at COM2\r\n");  // nothing typed was echoed

    terminal.end_raw_keys();
    termios after{};
    ASSERT_EQ(tcgetattr(pty.program_side(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST_F(CursesTerminalTest, KeysBecomeDosKeyTexts) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    terminal.begin_full_screen();
    struct Case {
        const char* name;
        std::string typed;
        std::string key;
    };
    const Case cases[] = {
        {"letter", "k", "k"},
        {"Enter", "\r", "\r"},
        {"Ctrl+C", "\x03", "\x03"},
        {"Backspace", "\x7f", "\x08"},
        {"ALT+Q", "\x1bq", std::string("\0\x10", 2)},
        {"page up", "\x1b[5~", std::string("\0\x49", 2)},
        {"up", "\x1b[A", std::string("\0\x48", 2)},
        {"F1", "\x1bOP", std::string("\0\x3b", 2)},
        {"home", "\x1b[1~", std::string("\0\x47", 2)},
        {"F12", "\x1b[24~", std::string("\0\x86", 2)},
        {"Escape alone", "\x1b", "\x1b"},
        {"degree sign", "\xc2\xb0", "\xf8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pty.type(c.typed);
        EXPECT_EQ(next_key(terminal), c.key);
        EXPECT_EQ(terminal.read_key(), "");
    }
    terminal.end_full_screen(false);
}

TEST_F(CursesTerminalTest, WakeEndsAWaitAtOnce) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    terminal.begin_full_screen();
    terminal.wake();
    auto start = std::chrono::steady_clock::now();
    terminal.wait_for_input(30);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    terminal.end_full_screen(false);
}

TEST_F(CursesTerminalTest, ShowsGlyphsAndKeepsTheLastScreenAsText) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    terminal.print_line("Looking for U-II port...");
    EXPECT_TRUE(pty.output_contains("Looking for U-II port...\r\n"));

    terminal.begin_full_screen();
    CellBuffer cells = blank_screen();
    put(cells, 1, 1, "Zephyxstorm");
    put(cells, 2, 3,
        " 59 \xF8"
        "F \x1b[2J\x07");  // received control bytes are glyphs only
    put(cells, 25, 62, "Press ALT+q to quit");
    terminal.show(cells, 15, 1);
    EXPECT_TRUE(pty.output_contains("\u00b0F \u2190[2J\u2022"));
    terminal.print_line("after the screen");

    terminal.end_full_screen(true);
    EXPECT_TRUE(pty.output_contains("Zephyxstorm\r\n   59 \u00b0F \u2190[2J\u2022\r\n"));
    EXPECT_TRUE(
        pty.output_contains(std::string(61, ' ') + "Press ALT+q to quit\r\nafter the screen\r\n"));
}

// A picture as tall as the screen ends at the right margin without a line end,
// so the terminal does not scroll it; what comes next starts a line of its own.
TEST_F(CursesTerminalTest, AFullPictureIsKeptWithoutScrolling) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    terminal.begin_full_screen();
    CellBuffer cells = blank_screen();
    for (int row = 1; row <= 25; ++row) put(cells, row, 1, "r");
    const std::string quit = "Press ALT+q";
    put(cells, 25, 62, quit);
    terminal.show(cells, 1, 1);
    pty.clear();
    terminal.end_full_screen(true);
    ASSERT_TRUE(pty.output_contains(quit));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::string rows;
    for (int row = 1; row < 25; ++row) rows += "r\r\n";
    EXPECT_NE(pty.output().find(rows + "r" + std::string(60, ' ') + quit + std::string(8, ' ')),
              std::string::npos);
    EXPECT_EQ(pty.output().substr(pty.output().size() - 8), std::string(8, ' '));
    terminal.print_line("next");
    EXPECT_TRUE(pty.output_contains(quit + std::string(8, ' ') + "\r\nnext\r\n"))
        << testing::PrintToString(pty.output().substr(pty.output().size() - 40));
}

// After a change of size the picture comes again; below 80 x 25 a one-line
// notice stands in for it until the terminal is large enough.
TEST_F(CursesTerminalTest, FollowsChangesOfSize) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    terminal.begin_full_screen();
    CellBuffer cells = blank_screen();
    put(cells, 1, 1, std::string(20, 'w'));
    terminal.show(cells, 1, 1);
    ASSERT_TRUE(pty.output_contains("wwwwwwwwwwwwwwwwwwww"));

    pty.clear();
    pty.resize(20, 70);
    terminal.show(cells, 1, 1);
    EXPECT_TRUE(pty.output_contains("Terminal too small for Zephyx: 70 x 20, needs 80 x 25"));
    EXPECT_EQ(pty.output().find("wwwwwwwwwwwwwwwwwwww"), std::string::npos);
    terminal.show(cells, 1, 1);  // the node goes on showing: nothing reaches the terminal
    EXPECT_EQ(pty.output().find("wwwwwwwwwwwwwwwwwwww"), std::string::npos);

    pty.clear();
    pty.resize(30, 100);
    EXPECT_EQ(terminal.read_key(), "");  // the main loop's next look at the keys
    EXPECT_TRUE(pty.output_contains("wwwwwwwwwwwwwwwwwwww"));
    terminal.end_full_screen(false);
}

TEST_F(CursesTerminalTest, ResumingAfterAShellDrawsTheWholeScreenAgain) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    terminal.begin_full_screen();
    CellBuffer cells = blank_screen();
    put(cells, 1, 1, std::string(20, 'w'));
    terminal.show(cells, 1, 1);
    EXPECT_TRUE(pty.output_contains("wwwwwwwwwwwwwwwwwwww"));
    terminal.suspend();
    pty.type("typed for the shell");
    EXPECT_EQ(terminal.read_key(), "");  // the shell's input is left alone
    pty.clear();
    terminal.resume();
    EXPECT_TRUE(pty.output_contains("wwwwwwwwwwwwwwwwwwww"));
    terminal.end_full_screen(false);
}

TEST_F(CursesTerminalTest, LineModeKeysArriveALineAtATime) {
    PseudoTerminal pty(25, 80);
    CursesTerminal terminal(pty.program_side(), pty.program_side());
    pty.type("ab\n");
    EXPECT_EQ(next_key(terminal), "a");
    EXPECT_EQ(next_key(terminal), "b");
    EXPECT_EQ(next_key(terminal), "\r");
}

}  // namespace
}  // namespace zephyx
