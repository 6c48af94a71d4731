/*
 * Implements the test platform: a clock moved by hand, files held in a map, serial links fed from
 * queues, a key queue, and a waiter that advances the clock instead of sleeping. FakePlatform owns
 * one of each and builds the Platform from references to them, so the code under test and the test
 * act on the same objects. File names are matched exactly first, then without case, through
 * FakeFileSystem::find. Every fault a test sets in a map or field is raised before the operation
 * that checks it changes any file.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "platform/fault.h"

namespace zephyx {

namespace {

std::string upper(std::string text) {
    // Bytes go through unsigned char because std::toupper is undefined for negative values other
    // than EOF.
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Normalises the fields after seconds were added, through the C calendar.
LocalTime normalised(LocalTime t, double add_seconds) {
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    // Example: 23:59:59.500 plus 1 second gives 60500 ms, so 60 seconds and 500 ms, which timegm
    // carries into 00:00:00.500 of the next day.
    double total_ms = t.second * 1000.0 + t.millisecond + add_seconds * 1000.0;
    long long whole_ms = static_cast<long long>(total_ms);
    long long secs = whole_ms / 1000;
    long long ms = whole_ms % 1000;
    // A negative remainder is borrowed from the seconds: second 0 and 200 ms minus 0.7 gives -500
    // ms, so -1 second and 500 ms, the previous minute's :59.500.
    if (ms < 0) {
        ms += 1000;
        --secs;
    }
    tm.tm_sec = static_cast<int>(secs);
    tm.tm_isdst = 0;
    // timegm and gmtime_r count in UTC, so no daylight-saving rule shifts the hour; the fields
    // only carry over.
    time_t stamp = timegm(&tm);
    std::tm out{};
    gmtime_r(&stamp, &out);
    return LocalTime{out.tm_year + 1900, out.tm_mon + 1, out.tm_mday,         out.tm_hour,
                     out.tm_min,         out.tm_sec,     static_cast<int>(ms)};
}

// A file of the fake tree; writes land in the tree as they are made.
class FakeFile : public File {
  public:
    // open passes 0 for reads and the current length for writes, so a write never starts inside
    // existing data.
    FakeFile(FakeFileSystem& fs, std::string name, std::size_t pos)
        : fs_(fs), name_(std::move(name)), pos_(pos) {}
    std::size_t read(char* buffer, std::size_t size) override {
        auto fault = fs_.read_faults.find(upper(name_));
        if (fault != fs_.read_faults.end()) throw Fault(fault->second);
        const std::string& data = fs_.files[name_].data;
        if (pos_ >= data.size()) return 0;
        std::size_t n = std::min(size, data.size() - pos_);
        std::copy_n(data.data() + pos_, n, buffer);
        pos_ += n;
        return n;
    }
    void write(const char* buffer, std::size_t size) override {
        if (fs_.write_fault != FaultCode::none) throw Fault(fs_.write_fault);
        std::string& data = fs_.files[name_].data;
        // A write past the end grows the data; a write inside it overwrites without changing the
        // length.
        if (data.size() < pos_ + size) data.resize(pos_ + size);
        std::copy_n(buffer, size, data.begin() + static_cast<std::ptrdiff_t>(pos_));
        pos_ += size;
    }
    void flush() override { ++fs_.flushes; }
    std::uint64_t size() override { return fs_.files[name_].data.size(); }

  private:
    FakeFileSystem& fs_;
    std::string name_;
    std::size_t pos_;
};

// The node's handle on a fake link: it forwards to the link the test holds.
class ForwardingLink : public SerialLink {
  public:
    // Opening a port marks the test's link as open again, so a test can tell a reopen from a
    // close.
    explicit ForwardingLink(FakeSerialLink& link) : link_(link) { link_.closed = false; }
    std::size_t waiting() override { return link_.waiting(); }
    int read_char() override { return link_.read_char(); }
    std::size_t read_waiting(std::string& into, std::size_t most) override {
        return link_.read_waiting(into, most);
    }
    void write(const std::string& bytes) override { link_.write(bytes); }
    FaultCode take_fault() override { return link_.take_fault(); }
    void close() override { link_.close(); }

  private:
    FakeSerialLink& link_;
};

}  // namespace

void FakeClock::set_time_of_day(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw Fault(FaultCode::illegal_argument);
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    // The millisecond is reset along with the time; the date is kept.
    time.millisecond = 0;
}

void FakeClock::set_date(int month, int day, int year) {
    if (!valid_date(month, day, year)) throw Fault(FaultCode::illegal_argument);
    time.month = month;
    time.day = day;
    time.year = year;
}

void FakeClock::advance(double seconds) {
    time = normalised(time, seconds);
    // The steady clock moves only here; set, set_time_of_day and set_date leave it as it was.
    steady += seconds;
}

void FakeClock::set(int year, int month, int day, int hour, int minute, int second) {
    time = LocalTime{year, month, day, hour, minute, second, 0};
}

std::string FakeFileSystem::find(const std::string& name) const {
    if (files.count(name)) return name;
    std::string wanted = upper(name);
    // The fallback takes the first match in map order: with "A.TXT" and "a.txt" both stored,
    // "A.txt" finds "A.TXT", since "A" sorts before "a".
    for (const auto& [stored, entry] : files)
        if (upper(stored) == wanted) return stored;
    return "";
}

std::string FakeFileSystem::contents(const std::string& name) const {
    std::string found = find(name);
    return found.empty() ? "" : files.at(found).data;
}

void FakeFileSystem::put(const std::string& name, const std::string& data) {
    std::string found = find(name);
    // An existing file keeps its stored spelling; its data, date and readability are replaced.
    files[found.empty() ? name : found] = Entry{data, clock_.now(), true};
}

std::unique_ptr<File> FakeFileSystem::open(const std::string& name, OpenMode mode) {
    auto fault = open_faults.find(upper(name));
    if (fault != open_faults.end()) throw Fault(fault->second);
    std::string found = find(name);
    if (mode == OpenMode::read) {
        if (found.empty()) throw Fault(FaultCode::file_not_found);
        if (!files[found].readable) throw Fault(FaultCode::permission_denied);
        return std::make_unique<FakeFile>(*this, found, 0);
    }
    if (write_fault != FaultCode::none) throw Fault(write_fault);
    if (found.empty()) found = name;
    Entry& entry = files[found];
    entry.modified = clock_.now();
    // Only OpenMode::write empties the file; any other writing mode keeps the data and starts at
    // its end.
    if (mode == OpenMode::write) entry.data.clear();
    return std::make_unique<FakeFile>(*this, found, entry.data.size());
}

bool FakeFileSystem::exists(const std::string& name) {
    std::string found = find(name);
    // Unlike present, an unreadable file or one with an open fault counts as missing.
    return !found.empty() && files[found].readable && !open_faults.count(upper(name));
}

bool FakeFileSystem::present(const std::string& name) {
    return !find(name).empty();
}

void FakeFileSystem::remove(const std::string& name) {
    std::string found = find(name);
    if (found.empty()) throw Fault(FaultCode::file_not_found);
    files.erase(found);
}

void FakeFileSystem::rename(const std::string& from, const std::string& to) {
    if (rename_fault != FaultCode::none) throw Fault(rename_fault);
    std::string found = find(from);
    if (found.empty()) throw Fault(FaultCode::file_not_found);
    // The target is looked up without case, so renaming to "LOG.TXT" while "log.txt" exists raises
    // file_already_exists, even when "log.txt" is the file being renamed.
    if (!find(to).empty()) throw Fault(FaultCode::file_already_exists);
    Entry entry = files[found];
    files.erase(found);
    // The entry, with its date, is stored under `to` spelled as given.
    files[to] = entry;
}

std::optional<LocalTime> FakeFileSystem::modified(const std::string& name) {
    std::string found = find(name);
    // Missing and unreadable files both give no date.
    if (found.empty() || !files[found].readable) return std::nullopt;
    return files[found].modified;
}

void FakeFileSystem::set_modified(const std::string& name, const LocalTime& when) {
    std::string found = find(name);
    if (found.empty()) throw Fault(FaultCode::file_not_found);
    files[found].modified = when;
}

void FakeFileSystem::replace(const std::string& name, const std::string& contents) {
    auto fault = open_faults.find(upper(name));
    if (fault != open_faults.end()) throw Fault(fault->second);
    if (write_fault != FaultCode::none) throw Fault(write_fault);
    std::string found = find(name);
    // Like put, but open and write faults apply first.
    files[found.empty() ? name : found] = Entry{contents, clock_.now(), true};
}

int FakeSerialLink::read_char() {
    // on_empty runs once per empty read so a test can feed input as it is needed; if it adds
    // nothing, -1 means no character.
    if (input.empty() && on_empty) on_empty();
    if (input.empty()) return -1;
    unsigned char c = static_cast<unsigned char>(input.front());
    input.pop_front();
    return c;
}

std::size_t FakeSerialLink::read_waiting(std::string& into, std::size_t most) {
    if (input.empty() && on_empty) on_empty();
    // At most `most` characters are moved; zero when nothing is waiting even after on_empty.
    const std::size_t count = std::min(most, input.size());
    into.append(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(count));
    input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

std::unique_ptr<SerialLink> FakeSerialPorts::open(const std::string& port, int baud, std::size_t) {
    if (std::find(unavailable.begin(), unavailable.end(), port) != unavailable.end())
        throw Fault(FaultCode::device_unavailable);
    // The buffer size is ignored; links[port] creates the link if the test never touched it.
    opened_baud[port] = baud;
    return std::make_unique<ForwardingLink>(links[port]);
}

std::string FakeKeyboard::read_key() {
    if (keys.empty() && on_empty) on_empty();
    // An empty key text means no key even after on_empty.
    if (keys.empty()) return "";
    std::string key = keys.front();
    keys.pop_front();
    return key;
}

void FakeWaiter::wait(double seconds) {
    ++waits;
    waited += seconds;
    // The clock moves before on_wait, so input the test feeds there sees the later time.
    clock_.advance(seconds);
    if (on_wait) on_wait();
}

float FakeRandom::next() {
    if (values.empty()) return 0;
    // The values repeat in a cycle: {0.1, 0.9} gives 0.1, 0.9, 0.1, and an empty list always gives
    // 0.
    float v = values[position % values.size()];
    ++position;
    return v;
}

FakePlatform::FakePlatform()
    : platform{clock,
               files,
               ports,
               terminal,
               keyboard,
               ticker,
               waiter,
               sound,
               shell,
               random,
               [this](const char* name) {
                   // The environment is read at each call, so a test can change it after
                   // construction; an unset name gives an empty string.
                   auto it = environment.find(name);
                   return it == environment.end() ? std::string() : it->second;
               }} {}

}  // namespace zephyx
