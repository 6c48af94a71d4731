#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zephyx {

// A clock the test sets and advances by hand.
class FakeClock : public Clock {
  public:
    LocalTime now() override { return time; }
    void set_time_of_day(int hour, int minute, int second) override;
    void set_date(int month, int day, int year) override;
    double steady_seconds() override { return steady; }
    // Moves the time of day, the date and the steady clock forward.
    void advance(double seconds);
    // Sets date and time at once, e.g. set(2026, 12, 12, 10, 7, 30).
    void set(int year, int month, int day, int hour, int minute, int second);

    LocalTime time{2026, 6, 15, 10, 0, 0, 0};
    double steady = 1000.0;
};

// Files kept in memory, with errors a test can inject.
class FakeFileSystem : public FileSystem {
  public:
    struct Entry {
        std::string data;
        LocalTime modified;
        bool readable = true;
    };
    explicit FakeFileSystem(Clock& clock) : clock_(clock) {}
    std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
    bool exists(const std::string& name) override;
    bool present(const std::string& name) override;
    void remove(const std::string& name) override;
    void rename(const std::string& from, const std::string& to) override;
    std::optional<LocalTime> modified(const std::string& name) override;
    void set_modified(const std::string& name, const LocalTime& when) override;
    void replace(const std::string& name, const std::string& contents) override;
    std::string folder_name() override { return folder; }
    void remove_leftovers() override { ++leftover_sweeps; }

    // The stored name matching `name` (exact first, then without case), or "".
    std::string find(const std::string& name) const;
    // A file's bytes ("" when missing).
    std::string contents(const std::string& name) const;
    // Puts a file in place with the clock's time as its date.
    void put(const std::string& name, const std::string& data);

    std::map<std::string, Entry> files;
    std::string folder = "/home/operator/station";  // what folder_name() answers
    FaultCode write_fault = FaultCode::none;        // when set, every write raises it (disk_full)
    std::map<std::string, FaultCode> open_faults;   // upper-cased name -> fault of open and replace
    std::map<std::string, FaultCode> read_faults;   // upper-cased name -> fault raised by reads
    FaultCode rename_fault = FaultCode::none;       // when set, every rename raises it
    int leftover_sweeps = 0;                        // calls of remove_leftovers
    int flushes = 0;                                // files pushed to the disk (File::flush)

  private:
    Clock& clock_;
};

// One serial link fed and read by the test.
class FakeSerialLink : public SerialLink {
  public:
    std::size_t waiting() override { return input.size(); }
    int read_char() override;
    std::size_t read_waiting(std::string& into, std::size_t most) override;
    void write(const std::string& bytes) override { written += bytes; }
    FaultCode take_fault() override {
        FaultCode f = fault;
        fault = FaultCode::none;
        return f;
    }
    void close() override { closed = true; }
    // Adds received characters.
    void receive(const std::string& text) { input.insert(input.end(), text.begin(), text.end()); }

    std::deque<char> input;
    std::string written;
    FaultCode fault = FaultCode::none;
    bool closed = false;
    // Called when a read finds nothing waiting, so a test can feed more.
    std::function<void()> on_empty;
};

// Hands out the fake links by port name.
class FakeSerialPorts : public SerialPorts {
  public:
    std::unique_ptr<SerialLink> open(const std::string& port, int baud,
                                     std::size_t buffer_size) override;
    // The link for a port; the node's handle forwards to it.
    FakeSerialLink& link(const std::string& port) { return links[port]; }

    std::map<std::string, FakeSerialLink> links;
    std::map<std::string, int> opened_baud;
    std::vector<std::string> unavailable;  // ports that fail to open (device_unavailable)
};

// Records what line mode printed and what the full screen showed.
class FakeTerminal : public Terminal {
  public:
    void print_line(const std::string& text) override {
        lines.push_back(open_line + text);
        open_line.clear();
    }
    void print_text(const std::string& text) override { open_line += text; }
    bool echoes_typing() override { return echoes; }
    void check_full_screen() override {
        ++checks;
        if (refusal != FaultCode::none) throw Fault(refusal, "terminal refused");
    }
    void begin_raw_keys() override { raw_keys = true; }
    void end_raw_keys() override { raw_keys = false; }
    void begin_full_screen() override {
        check_full_screen();
        raw_keys = false;
        full = true;
    }
    void show(const CellBuffer& c, int, int) override {
        cells = c;
        ++shows;
    }
    void end_full_screen(bool keep) override {
        raw_keys = false;
        full = false;
        kept_text = keep;
    }
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }

    std::vector<std::string> lines;  // the lines ended so far
    std::string open_line;           // printed after the last line end
    bool echoes = false;             // the terminal shows what is typed (its own line mode)
    CellBuffer cells{};
    int shows = 0;
    int checks = 0;
    FaultCode refusal = FaultCode::none;  // when set, the full screen is refused with it
    bool raw_keys = false;
    bool full = false;
    bool kept_text = false;
    bool suspended = false;
};

// A queue of key texts.
class FakeKeyboard : public Keyboard {
  public:
    std::string read_key() override;
    bool input_ended() override { return ended && keys.empty(); }
    void press(const std::string& key) { keys.push_back(key); }
    // ALT+letter as byte 0 and the scan code.
    void press_scan(int scan_code) { keys.push_back(std::string(1, '\0') + char(scan_code)); }

    std::deque<std::string> keys;
    std::function<void()> on_empty;  // called when a read finds no key
    bool ended = false;              // the input ends after the keys pressed
};

// A screen thread the test runs by hand.
class FakeTicker : public Ticker {
  public:
    void start(std::function<double()> on_tick) override { tick = std::move(on_tick); }
    void stop() override { tick = nullptr; }
    void poke() override { ++pokes; }
    // Calls the tick `times` times (while started); `delay` keeps what the last call asked for.
    void fire(int times = 1) {
        for (int i = 0; i < times && tick; ++i) {
            std::function<double()> call = tick;  // the tick may stop the ticker
            delay = call();
        }
    }
    std::function<double()> tick;
    int pokes = 0;
    double delay = 0;  // seconds to the next call the last call asked for (infinity: none)
};

// A wait costs no real time: it moves the fake clock forward instead.
class FakeWaiter : public Waiter {
  public:
    explicit FakeWaiter(FakeClock& clock) : clock_(clock) {}
    void wait(double seconds) override;
    void wake() override {}
    int waits = 0;
    double waited = 0;
    std::function<void()> on_wait;  // runs after each wait (tests feed input here)

  private:
    FakeClock& clock_;
};

class FakeSound : public Sound {
  public:
    void tone(int hertz, int milliseconds) override { tones.push_back({hertz, milliseconds}); }
    void bell() override { ++bells; }
    std::vector<std::pair<int, int>> tones;
    int bells = 0;
};

class FakeShell : public Shell {
  public:
    void run_interactive() override { ++runs; }
    int runs = 0;
};

// A fixed sequence of numbers in [0, 1).
class FakeRandom : public Random {
  public:
    void seed(std::uint32_t value) override { seeded = value; }
    float next() override;
    std::vector<float> values{0.5f};
    std::size_t position = 0;
    std::uint32_t seeded = 0;
};

// All fakes together, and the Platform that points at them.
struct FakePlatform {
    FakePlatform();
    FakeClock clock;
    FakeFileSystem files{clock};
    FakeSerialPorts ports;
    FakeTerminal terminal;
    FakeKeyboard keyboard;
    FakeTicker ticker;
    FakeWaiter waiter{clock};
    FakeSound sound;
    FakeShell shell;
    FakeRandom random;
    std::map<std::string, std::string> environment;
    Platform platform;
};

}  // namespace zephyx
