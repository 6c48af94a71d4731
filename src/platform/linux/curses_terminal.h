#pragma once
#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/terminal.h"
#include "platform/waiter.h"

namespace zephyx {

// The operator's terminal through ncursesw: the 80 x 25 screen in CP437
// glyphs and the PC's colours, the keys as DOS key texts, and the wait for
// input. Before begin_full_screen and after end_full_screen it is a plain
// line terminal on the descriptors given.
//
// ncurses is not thread-safe: one lock guards every call into it, and no call
// blocks while holding it (beyond the escape delay of 50 ms after a lone ESC).
class CursesTerminal : public Terminal {
  public:
    // The terminal on the process's standard input and output.
    CursesTerminal();
    // The terminal on other descriptors (a pseudo-terminal in tests and benchmarks).
    CursesTerminal(int input_fd, int output_fd);
    // Leaves the full screen, keeping its text, when it is still up.
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    // Line mode (also while a shell has the terminal): the text's glyphs and a
    // line end. During the full screen the line is kept and printed after it ends.
    void print_line(const std::string& text) override;
    // Fault 68 naming TERM when TERM is unset, unknown or cannot place the
    // cursor, or naming the size when the terminal is smaller than 80 x 25.
    void check_full_screen() override;
    // Keys one at a time, without echo; Ctrl+C is a key, not a signal. Nothing
    // happens when the input is no terminal.
    void begin_raw_keys() override;
    void end_raw_keys() override;
    // Starts the full screen; the faults of check_full_screen.
    void begin_full_screen() override;
    // Draws the cells that differ from what the terminal shows, and the cursor.
    // A terminal that grew gets the whole picture again at its top left, the
    // rest blank; one below 80 x 25 shows a one-line notice instead until it
    // is large enough again.
    void show(const CellBuffer& cells, int cursor_row, int cursor_column) override;
    // Leaves the full screen; with `keep_text` the last screen's rows are then
    // printed as plain lines, so they stay readable below the shell prompt. A
    // picture as tall as the screen ends at the right margin without a line
    // end, so on an 80 x 25 terminal it stays where it was until more output.
    void end_full_screen(bool keep_text) override;
    // Hands the terminal to another program (a shell) and takes it back.
    void suspend() override;
    void resume() override;

    // The next key, after taking in whatever the terminal has sent.
    std::string read_key();
    // Blocks until input arrives, wake() is called or `seconds` have passed;
    // returns at once when keys arrived since the previous wait.
    void wait_for_input(double seconds);
    // Ends a current or the next wait; safe from any thread.
    void wake();
    // Rings the terminal's bell.
    void ring_bell();

  private:
    struct State;
    std::unique_ptr<State> s_;
};

// The keyboard of a CursesTerminal.
class CursesKeyboard : public Keyboard {
  public:
    explicit CursesKeyboard(CursesTerminal& terminal) : terminal_(terminal) {}
    std::string read_key() override { return terminal_.read_key(); }

  private:
    CursesTerminal& terminal_;
};

// The main thread's wait: on the terminal's input and on wake() from the
// serial receivers.
class CursesWaiter : public Waiter {
  public:
    explicit CursesWaiter(CursesTerminal& terminal) : terminal_(terminal) {}
    void wait(double seconds) override { terminal_.wait_for_input(seconds); }
    void wake() override { terminal_.wake(); }

  private:
    CursesTerminal& terminal_;
};

// The bell of a CursesTerminal. A terminal plays no tones: a tone rings the
// bell, so the operator still hears that something wants attention.
class TerminalSound : public Sound {
  public:
    explicit TerminalSound(CursesTerminal& terminal) : terminal_(terminal) {}
    void tone(int hertz, int milliseconds) override;
    void bell() override { terminal_.ring_bell(); }

  private:
    CursesTerminal& terminal_;
};

// Leaves the full screen (or the raw keys) of the running terminal, keeping
// its text; safe to call more than once and from any thread (not from a
// signal handler).
void restore_terminal_now();

}  // namespace zephyx
