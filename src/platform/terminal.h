#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace zephyx {

// All 2000 cells of the 80 x 25 screen, row by row from row 1 column 1, each
// cell as its CP437 character byte followed by its attribute byte.
using CellBuffer = std::array<std::uint8_t, 4000>;

// The operator's terminal. Before the full screen starts (and after it ends)
// it is an ordinary line terminal.
class Terminal {
  public:
    virtual ~Terminal() = default;
    // Line mode: prints one line of CP437 text and a line end.
    virtual void print_line(const std::string& text) = 0;
    // Line mode: raises the fault begin_full_screen would raise for this
    // terminal (too small, or unable to place the cursor), without starting it.
    virtual void check_full_screen() = 0;
    // Line mode: each key is read as it is typed, without echo, until
    // end_raw_keys or the full screen; the terminal's own modes come back then.
    virtual void begin_raw_keys() = 0;
    virtual void end_raw_keys() = 0;
    // Starts the 80 x 25 full screen; raises a fault when the terminal is too
    // small or cannot place the cursor.
    virtual void begin_full_screen() = 0;
    // Shows the cells (only the changed ones reach the terminal).
    virtual void show(const CellBuffer& cells, int cursor_row, int cursor_column) = 0;
    // Leaves the full screen; the last screen's text stays readable in line mode
    // when `keep_text` is set. Raw keys of line mode end too.
    virtual void end_full_screen(bool keep_text) = 0;
    // Hands the terminal to another program and takes it back afterwards.
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

// Keys as DOS key texts: one byte, or byte 0 followed by the scan code.
class Keyboard {
  public:
    virtual ~Keyboard() = default;
    // The next waiting key, or the empty text when none is waiting.
    virtual std::string read_key() = 0;
};

// The screen thread: it sleeps until its work is due or something pokes it.
class Ticker {
  public:
    virtual ~Ticker() = default;
    // Calls `on_tick` soon, then again after the seconds each call returns
    // (infinity: only when poked), until stopped.
    virtual void start(std::function<double()> on_tick) = 0;
    // Stops the calls and waits for one in progress; from inside a call it only
    // asks the thread to end.
    virtual void stop() = 0;
    // Asks for a call soon; cheap and safe from any thread. Pokes close
    // together lead to one call.
    virtual void poke() = 0;
};

}  // namespace zephyx
