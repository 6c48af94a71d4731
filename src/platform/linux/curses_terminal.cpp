#include "platform/linux/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/fault.h"
#include "platform/linux/cp437.h"
#include "platform/linux/key_decoder.h"
#include "platform/linux/terminal_check.h"
#include "platform/linux/terminal_guard.h"

namespace zephyx {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kEscapeDelayMs = 50;
// While keys are known to be read to their end, the terminal is looked at again
// no sooner than this: a busy main loop asks for a key on every pass.
constexpr std::int64_t kKeyLookMs = 20;

// The terminal whose full screen (or raw keys) is up: the exit and signal
// paths have no other way to reach it.
std::atomic<CursesTerminal*> active_terminal{nullptr};

// A change of the terminal's size, told by SIGWINCH: the handler can only
// raise this flag and wake the main thread's wait (the full screen's wake
// descriptor; -1 when none is up). The size itself is read under the lock.
std::atomic<bool> resize_pending{false};
std::atomic<int> resize_wake_fd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void on_resize(int) {
    int saved = errno;
    resize_pending = true;
    if (int fd = resize_wake_fd.load(); fd >= 0) {
        std::uint64_t one = 1;
        ssize_t written = ::write(fd, &one, sizeof one);
        (void)written;
    }
    errno = saved;
}

// Installed before the terminal library starts, which then leaves SIGWINCH to
// us: resizes are followed here, whichever thread the signal reaches.
void catch_resizes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = on_resize;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGWINCH, &action, nullptr);
    });
}

// ncurses changes the SIGTSTP handler twice on every refresh unless the signal
// is already taken care of when the screen starts. The keys come raw, so Ctrl+Z
// sends no signal anyway: ignoring it costs nothing and saves those calls.
void ignore_stop_signal(struct sigaction& previous) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGTSTP, &ignore, &previous);
}

// A clock read without a system call (coarse, a few ms).
std::int64_t coarse_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The size the terminal reports; false when it reports none.
bool window_size(int fd, int& height, int& width) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    height = size.ws_row;
    width = size.ws_col;
    return true;
}

// ncurses needs a UTF-8 character type to print any glyph beyond ASCII. Only
// LC_CTYPE is touched: number formats must stay those of the C locale.
void choose_utf8_ctype() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::setlocale(LC_CTYPE, "");
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    });
}

void write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone takes nothing more
        done += static_cast<std::size_t>(n);
    }
}

// DOS colour numbers 0-7 in the terminal's order.
constexpr std::array<short, 8> kDosToCurses{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Sequences that terminals send for the same keys under different TERM
// settings; terminfo of a mismatched type misses them.
struct KeySequence {
    const char* text;
    int code;
};
const KeySequence kExtraKeys[] = {
    {"\033OP", KEY_F(1)},    {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},    {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},  {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},  {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},  {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)},
    {"\033[24~", KEY_F(12)}, {"\033[[A", KEY_F(1)},   {"\033[[B", KEY_F(2)},
    {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},   {"\033[[E", KEY_F(5)},
    {"\033[1~", KEY_HOME},   {"\033[7~", KEY_HOME},   {"\033OH", KEY_HOME},
    {"\033[H", KEY_HOME},    {"\033[4~", KEY_END},    {"\033[8~", KEY_END},
    {"\033OF", KEY_END},     {"\033[F", KEY_END},     {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},    {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},
    {"\033[3~", KEY_DC},     {"\033[2~", KEY_IC},
};

// A terminfo string capability, or "" when the terminal has none.
std::string capability(const char* name) {
    char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
    return value;
}

}  // namespace

struct CursesTerminal::State {
    enum class Mode { line, full, suspended };

    int in_fd = 0;
    int out_fd = 1;
    int wake_fd = -1;

    std::mutex mutex;  // guards everything below and every ncurses call
    Mode mode = Mode::line;
    SCREEN* screen = nullptr;
    FILE* in_file = nullptr;
    FILE* out_file = nullptr;

    CellBuffer latest{};  // the cells last given to show()
    bool have_latest = false;
    int cursor_row = 1;
    int cursor_column = 1;
    CellBuffer shown{};  // what the terminal shows
    bool redraw_all = true;
    std::array<attr_t, 256> attributes{};  // per DOS attribute byte
    std::array<short, 256> pairs{};

    int height = kRows;  // the terminal's size while the full screen is up
    int width = kColumns;
    bool too_small = false;  // the size notice shows instead of the picture

    KeyDecoder keys;
    std::uint64_t keys_decoded = 0;
    std::uint64_t keys_seen_by_wait = 0;
    // The full screen's input was read to its end and nothing has arrived since,
    // as far as the last wait saw, as of this time (monotonic ms); -1: not known.
    std::int64_t input_drained_ms = -1;
    struct sigaction stop_action {};  // SIGTSTP's handling before the full screen
    bool input_alive = true;
    std::string utf8_pending;  // line mode: bytes of a character not complete yet
    std::vector<std::string> held_lines;

    bool raw_keys = false;   // line mode with keys taken as typed
    termios line_modes{};    // the input's modes before the raw keys
    bool line_open = false;  // the last output ended without its line end
    // A question is printed and its line not ended yet: by the answer's echo,
    // by the rest of the line, or by a line end when the program ends.
    bool question_open = false;

    void set_up_colours();
    void pump_input();
    bool input_known_drained() const;
    void pump_full_screen_input();
    void pump_line_input();
    void follow_size(bool certainly);
    void draw_notice();
    void draw();
    void close_screen();
    void leave_raw_keys();
    void write_line(const std::string& text);
    void print_kept_text();
};

void CursesTerminal::State::set_up_colours() {
    enum { mono, eight, sixteen } kind = mono;
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 129)
            kind = sixteen;
        else if (COLOR_PAIRS >= 64)
            kind = eight;
    }
    if (kind == sixteen) {
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 16; ++fg)
                init_pair(static_cast<short>(bg * 16 + fg + 1),
                          static_cast<short>(kDosToCurses[fg & 7] + (fg >= 8 ? 8 : 0)),
                          kDosToCurses[bg]);
    } else if (kind == eight) {
        // Black on black is pair 0, which only the default colours can set.
        assume_default_colors(COLOR_BLACK, COLOR_BLACK);
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 8; ++fg)
                if (bg || fg)
                    init_pair(static_cast<short>(bg * 8 + fg), kDosToCurses[fg], kDosToCurses[bg]);
    }
    for (int a = 0; a < 256; ++a) {
        int fg = a & 15, bg = (a >> 4) & 7;
        attr_t attribute = (a & 0x80) ? A_BLINK : A_NORMAL;
        short pair = 0;
        if (kind == sixteen) {
            pair = static_cast<short>(bg * 16 + fg + 1);
        } else if (kind == eight) {
            pair = static_cast<short>(bg * 8 + (fg & 7));
            if (fg >= 8) attribute |= A_BOLD;
        } else {
            // Without colours the bars and dialogs (dark on light) show reversed.
            if (bg > (fg & 7)) attribute |= A_REVERSE;
            if (fg >= 8) attribute |= A_BOLD;
        }
        attributes[static_cast<std::size_t>(a)] = attribute;
        pairs[static_cast<std::size_t>(a)] = pair;
    }
}

void CursesTerminal::State::pump_input() {
    std::size_t before = keys.keys.size();
    if (mode == Mode::full)
        pump_full_screen_input();
    else if (mode == Mode::line)
        pump_line_input();
    if (keys.keys.size() > before) keys_decoded += keys.keys.size() - before;
}

// True when the full screen's keys were read to their end a moment ago and no
// wait has seen input since: asking the terminal again would find nothing.
bool CursesTerminal::State::input_known_drained() const {
    return mode == Mode::full && input_drained_ms >= 0 && !resize_pending.load() &&
           coarse_ms() - input_drained_ms < kKeyLookMs;
}

// ncurses keeps the bytes after an ESC in its own queue, where poll() cannot
// see them: take everything it has, every time.
void CursesTerminal::State::pump_full_screen_input() {
    follow_size(false);
    wint_t character = 0;
    for (int got; (got = wget_wch(stdscr, &character)) != ERR;) {
        if (got == KEY_CODE_YES) {
            if (character == KEY_RESIZE) {
                follow_size(true);
            } else {
                feed_key_code(keys, static_cast<int>(character));
            }
        } else {
            feed_key_char(keys, static_cast<char32_t>(character));
        }
    }
    finish_key_input(keys);
    input_drained_ms = coarse_ms();
}

// Before and after the full screen the terminal is in its own line mode: the
// keys typed arrive a line at a time, Enter as a line feed.
void CursesTerminal::State::pump_line_input() {
    while (input_alive) {
        pollfd ready{in_fd, POLLIN, 0};
        if (::poll(&ready, 1, 0) <= 0) break;
        if (ready.revents & (POLLERR | POLLNVAL)) {
            input_alive = false;
            break;
        }
        char buffer[256];
        ssize_t n = ::read(in_fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            input_alive = errno == EAGAIN;
            break;
        }
        if (n == 0) {
            // End of input: a Ctrl+D on a terminal, or input that is gone for good.
            if (!isatty(in_fd) || (ready.revents & POLLHUP)) input_alive = false;
            break;
        }
        utf8_pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t i = 0;
        while (i < utf8_pending.size()) {
            auto lead = static_cast<unsigned char>(utf8_pending[i]);
            std::size_t length = lead < 0x80    ? 1
                                 : lead >= 0xF0 ? 4
                                 : lead >= 0xE0 ? 3
                                 : lead >= 0xC0 ? 2
                                                : 0;
            if (length == 0) {  // a stray continuation byte
                ++i;
                continue;
            }
            if (i + length > utf8_pending.size()) break;
            char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
            for (std::size_t k = 1; k < length; ++k)
                c = (c << 6) | (static_cast<unsigned char>(utf8_pending[i + k]) & 0x3F);
            if (c == U'\n') question_open = false;  // the terminal echoed the line end
            feed_key_char(keys, c == U'\n' ? U'\r' : c);
            i += length;
        }
        utf8_pending.erase(0, i);
    }
    finish_key_input(keys);
}

// After a change of size (or when `certainly` is set): the picture again at
// the top left with the rest blank, or the size notice while it does not fit.
void CursesTerminal::State::follow_size(bool certainly) {
    if (!resize_pending.exchange(false) && !certainly) return;
    int now_height = height, now_width = width;
    if (window_size(out_fd, now_height, now_width) &&
        (now_height != height || now_width != width)) {
        resize_term(now_height, now_width);
        height = now_height;
        width = now_width;
    }
    too_small = !size_problem(height, width).empty();
    werase(stdscr);
    clearok(curscr, TRUE);
    redraw_all = true;
    if (too_small)
        draw_notice();
    else if (have_latest)
        draw();
    else
        wrefresh(stdscr);
}

// One line in place of the picture, which does not fit; the node runs on.
void CursesTerminal::State::draw_notice() {
    const std::string notice = "Terminal too small for Zephyx: " + std::to_string(width) + " x " +
                               std::to_string(height) + ", needs 80 x 25 (still running)";
    werase(stdscr);
    mvwaddnstr(stdscr, 0, 0, notice.c_str(), std::max(width - 1, 1));
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
}

void CursesTerminal::State::draw() {
    if (too_small) return;
    for (int i = 0; i < kRows * kColumns; ++i) {
        auto at = static_cast<std::size_t>(i * 2);
        if (!redraw_all && latest[at] == shown[at] && latest[at + 1] == shown[at + 1]) continue;
        wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(latest[at])), L'\0'};
        cchar_t cell;
        setcchar(&cell, glyph, attributes[latest[at + 1]], pairs[latest[at + 1]], nullptr);
        int row = i / kColumns, column = i % kColumns;
        // Writing the terminal's bottom-right cell would scroll the screen;
        // inserting does not. Anywhere else inserting would push a cell right.
        if (row == height - 1 && column == width - 1)
            mvwins_wch(stdscr, row, column, &cell);
        else
            mvwadd_wch(stdscr, row, column, &cell);
    }
    shown = latest;
    redraw_all = false;
    wmove(stdscr, cursor_row - 1, cursor_column - 1);
    wrefresh(stdscr);
}

void CursesTerminal::State::close_screen() {
    int own = wake_fd;
    resize_wake_fd.compare_exchange_strong(own, -1);
    // The library restores the cursor only when it hid it itself; whoever hid
    // it, the shell gets a visible cursor back on every way out.
    const std::string show_cursor = capability("cnorm");
    if (mode == Mode::full) endwin();
    write_all(out_fd, show_cursor);
    delscreen(screen);
    screen = nullptr;
    std::fclose(in_file);
    std::fclose(out_file);
    in_file = out_file = nullptr;
    mode = Mode::line;
    sigaction(SIGTSTP, &stop_action, nullptr);
    input_drained_ms = -1;
    forget_terminal_for_crash();
}

void CursesTerminal::State::leave_raw_keys() {
    if (!raw_keys) return;
    tcsetattr(in_fd, TCSANOW, &line_modes);
    raw_keys = false;
    forget_terminal_for_crash();
}

void CursesTerminal::State::write_line(const std::string& text) {
    write_all(out_fd, (line_open ? "\n" : "") + cp437_to_utf8(text) + "\n");
    line_open = false;
    question_open = false;
}

// The last screen as plain lines: its rows down to the last one holding
// text, each without its trailing blanks. A picture that reaches the last row
// ends with its row filled to the right margin and no line end: a line end
// would scroll its first row away on a terminal just as tall, and at the
// margin whatever comes next starts a line of its own.
void CursesTerminal::State::print_kept_text() {
    std::vector<std::string> kept;
    for (int r = 0; r < kRows; ++r) {
        std::string row;
        for (int c = 0; c < kColumns; ++c)
            row += static_cast<char>(latest[static_cast<std::size_t>((r * kColumns + c) * 2)]);
        while (!row.empty() && (row.back() == ' ' || row.back() == '\0' || row.back() == '\xFF'))
            row.pop_back();
        kept.push_back(row);
    }
    while (!kept.empty() && kept.back().empty()) kept.pop_back();
    int height = 0, width = 0;
    const bool fills = kept.size() == static_cast<std::size_t>(kRows) &&
                       window_size(out_fd, height, width) && width >= kColumns;
    if (fills) kept.back().resize(static_cast<std::size_t>(width), ' ');
    std::string text;
    for (std::size_t i = 0; i < kept.size(); ++i)
        text += cp437_to_utf8(kept[i]) + (fills && i + 1 == kept.size() ? "" : "\n");
    write_all(out_fd, text);
    line_open = fills;
}

CursesTerminal::CursesTerminal() : CursesTerminal(STDIN_FILENO, STDOUT_FILENO) {}

CursesTerminal::CursesTerminal(int input_fd, int output_fd) : s_(std::make_unique<State>()) {
    s_->in_fd = input_fd;
    s_->out_fd = output_fd;
    s_->wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    choose_utf8_ctype();
}

CursesTerminal::~CursesTerminal() {
    end_full_screen(true);
    if (s_->wake_fd >= 0) ::close(s_->wake_fd);
}

void CursesTerminal::print_line(const std::string& text) {
    std::lock_guard lock(s_->mutex);
    if (s_->mode == State::Mode::full) {
        s_->held_lines.push_back(text);
        return;
    }
    s_->write_line(text);
}

void CursesTerminal::print_text(const std::string& text) {
    std::lock_guard lock(s_->mutex);
    if (s_->mode == State::Mode::full) {
        s_->held_lines.push_back(text);
        return;
    }
    // What follows continues this line: it needs no line end of its own.
    write_all(s_->out_fd, cp437_to_utf8(text));
    s_->line_open = false;
    if (!text.empty()) s_->question_open = true;
}

bool CursesTerminal::echoes_typing() {
    std::lock_guard lock(s_->mutex);
    termios modes{};
    return s_->mode == State::Mode::line && !s_->raw_keys && isatty(s_->in_fd) &&
           tcgetattr(s_->in_fd, &modes) == 0 && (modes.c_lflag & ECHO) && (modes.c_lflag & ICANON);
}

void CursesTerminal::check_full_screen() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode != State::Mode::line) return;
    if (std::string problem = terminal_problem(s_->out_fd); !problem.empty())
        throw Fault(FaultCode::device_unavailable, problem);
}

void CursesTerminal::begin_raw_keys() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode != State::Mode::line || s_->raw_keys) return;
    termios modes{};
    if (tcgetattr(s_->in_fd, &modes) != 0) return;
    termios raw_modes = modes;
    raw_modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw_modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    if (tcsetattr(s_->in_fd, TCSANOW, &raw_modes) != 0) return;
    s_->line_modes = modes;
    s_->raw_keys = true;
    // Output is left as it was: the lines printed meanwhile stay plain lines.
    remember_terminal_for_crash(s_->in_fd, s_->out_fd, &modes, "");
    active_terminal = this;
}

void CursesTerminal::end_raw_keys() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode != State::Mode::line) return;
    s_->leave_raw_keys();
    CursesTerminal* self = this;
    active_terminal.compare_exchange_strong(self, nullptr);
}

void CursesTerminal::begin_full_screen() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode != State::Mode::line) return;
    // The terminal library keeps the modes it finds as those to restore.
    s_->leave_raw_keys();
    if (std::string problem = terminal_problem(s_->out_fd); !problem.empty())
        throw Fault(FaultCode::device_unavailable, problem);
    termios line_mode{};
    bool have_line_mode = tcgetattr(s_->in_fd, &line_mode) == 0;

    catch_resizes();
    ignore_stop_signal(s_->stop_action);
    s_->in_file = fdopen(dup(s_->in_fd), "r");
    s_->out_file = fdopen(dup(s_->out_fd), "w");
    if (s_->in_file) s_->screen = newterm(nullptr, s_->out_file, s_->in_file);
    if (!s_->screen) {
        sigaction(SIGTSTP, &s_->stop_action, nullptr);
        if (s_->in_file) std::fclose(s_->in_file);
        if (s_->out_file) std::fclose(s_->out_file);
        s_->in_file = s_->out_file = nullptr;
        const char* type = std::getenv("TERM");
        throw Fault(FaultCode::device_unavailable,
                    std::string("cannot use the terminal (TERM=") + (type ? type : "") +
                        "); Zephyx needs a terminal of at least 80 x 25");
    }
    set_term(s_->screen);
    s_->mode = State::Mode::full;
    getmaxyx(stdscr, s_->height, s_->width);
    if (std::string problem = size_problem(s_->height, s_->width); !problem.empty()) {
        s_->close_screen();
        throw Fault(FaultCode::device_unavailable, problem);
    }
    s_->too_small = false;
    resize_pending = false;
    resize_wake_fd = s_->wake_fd;
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    set_escdelay(kEscapeDelayMs);
    for (const KeySequence& key : kExtraKeys) define_key(key.text, key.code);
    s_->set_up_colours();
    curs_set(1);
    // No look for typed-ahead keys in the middle of a refresh: two polls each.
    typeahead(-1);
    // Until the screen has once been through endwin(), ncurses takes us for a
    // low-level caller and writes at every cursor move; after it, a refresh is
    // gathered and written with one call.
    wrefresh(stdscr);
    endwin();
    wrefresh(stdscr);
    clearok(curscr, TRUE);
    s_->redraw_all = true;
    s_->keys = KeyDecoder{};

    std::string reset = capability("rmcup") + capability("sgr0") + capability("cnorm");
    remember_terminal_for_crash(s_->in_fd, s_->out_fd, have_line_mode ? &line_mode : nullptr,
                                reset);
    active_terminal = this;
}

void CursesTerminal::show(const CellBuffer& cells, int cursor_row, int cursor_column) {
    std::lock_guard lock(s_->mutex);
    s_->latest = cells;
    s_->have_latest = true;
    s_->cursor_row = std::min(std::max(cursor_row, 1), kRows);
    s_->cursor_column = std::min(std::max(cursor_column, 1), kColumns);
    if (s_->mode != State::Mode::full) return;
    s_->follow_size(false);
    s_->draw();
}

void CursesTerminal::end_full_screen(bool keep_text) {
    std::lock_guard lock(s_->mutex);
    CursesTerminal* self = this;
    active_terminal.compare_exchange_strong(self, nullptr);
    s_->leave_raw_keys();
    if (s_->mode == State::Mode::line) {
        // A question left unanswered: what the shell prints next starts a line of its own.
        if (s_->question_open) write_all(s_->out_fd, "\n");
        s_->question_open = false;
        return;
    }
    s_->close_screen();
    if (keep_text && s_->have_latest) s_->print_kept_text();
    for (const std::string& line : s_->held_lines) s_->write_line(line);
    s_->held_lines.clear();
}

void CursesTerminal::suspend() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode != State::Mode::full) return;
    def_prog_mode();
    endwin();
    s_->mode = State::Mode::suspended;
}

void CursesTerminal::resume() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode != State::Mode::suspended) return;
    reset_prog_mode();
    s_->mode = State::Mode::full;
    // The terminal may have changed its size meanwhile.
    s_->follow_size(true);
}

std::string CursesTerminal::read_key() {
    std::lock_guard lock(s_->mutex);
    if (!s_->input_known_drained()) s_->pump_input();
    return take_key(s_->keys);
}

bool CursesTerminal::input_ended() {
    std::lock_guard lock(s_->mutex);
    s_->pump_input();
    return !s_->input_alive && s_->keys.keys.empty();
}

void CursesTerminal::wait_for_input(double seconds) {
    bool watch_input = false;
    {
        std::lock_guard lock(s_->mutex);
        if (!s_->input_known_drained()) s_->pump_input();
        if (s_->keys_decoded != s_->keys_seen_by_wait) {
            s_->keys_seen_by_wait = s_->keys_decoded;
            return;
        }
        watch_input = s_->input_alive && s_->mode != State::Mode::suspended;
    }
    if (!(seconds > 0)) return;
    pollfd ready[2] = {{s_->wake_fd, POLLIN, 0}, {s_->in_fd, POLLIN, 0}};
    int timeout_ms = static_cast<int>(std::ceil(std::min(seconds, 86400.0) * 1000.0));
    int n = ::poll(ready, watch_input ? 2 : 1, timeout_ms);
    if (n > 0 && (ready[0].revents & POLLIN)) {
        std::uint64_t count = 0;
        while (::read(s_->wake_fd, &count, sizeof count) == sizeof count) {
        }
    }
    std::lock_guard lock(s_->mutex);
    if (n > 0 && watch_input && ready[1].revents) {
        // In the full screen the terminal is raw: readable with nothing to
        // read is the end of the input, which must not wake every wait.
        int waiting = 0;
        if ((ready[1].revents & (POLLERR | POLLNVAL)) ||
            (s_->mode == State::Mode::full && ioctl(s_->in_fd, FIONREAD, &waiting) == 0 &&
             waiting == 0))
            s_->input_alive = false;
    }
    // A wait that watched the keys and saw none knows there is nothing to read.
    const bool keys_seen = n > 0 && watch_input && ready[1].revents;
    if (keys_seen)
        s_->input_drained_ms = -1;
    else if (s_->mode == State::Mode::full && watch_input && n >= 0)
        s_->input_drained_ms = coarse_ms();
    if (!s_->input_known_drained()) s_->pump_input();
    s_->keys_seen_by_wait = s_->keys_decoded;
}

void CursesTerminal::wake() {
    std::uint64_t one = 1;
    ssize_t written = ::write(s_->wake_fd, &one, sizeof one);
    (void)written;  // a full counter already wakes the wait
}

void CursesTerminal::ring_bell() {
    std::lock_guard lock(s_->mutex);
    if (s_->mode == State::Mode::full)
        beep();
    else
        write_all(s_->out_fd, "\a");
}

void TerminalSound::tone(int hertz, int milliseconds) {
    (void)hertz;
    (void)milliseconds;
    terminal_.ring_bell();
}

void restore_terminal_now() {
    if (CursesTerminal* terminal = active_terminal.load()) terminal->end_full_screen(true);
}

}  // namespace zephyx
