/*
 * Maps DOS-style names onto entries of a host folder, or of the drive folders named in the
 * environment, and carries out file operations there. Every public operation starts with locate,
 * which resolves the name to a folder and entry, tolerating case differences. It then makes POSIX
 * calls and turns errno into a Fault through fail. Open files are LinuxFile objects whose
 * Descriptor closes on every way out. replace writes a temporary named with the process id and a
 * counter, then renames it over the target; remove_leftovers later parses those names to delete
 * the temporaries of processes that are gone.
 */
#include "platform/linux/linux_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/fault.h"
#include "platform/linux/errno_fault.h"

namespace zephyx {

namespace {

// Every errno failure in this file ends here, mapped through file_fault.
[[noreturn]] void fail(int error) {
    throw Fault(file_fault(error));
}

// ASCII only: other bytes are kept, so non-ASCII names match only when byte-identical.
std::string upper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// No normalisation; locate has already refused entries holding a slash.
std::string join(const std::string& folder, const std::string& entry) {
    return folder + "/" + entry;
}

// stat follows links, so a link to a folder counts as a folder; any stat failure gives false.
bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Keeps a descriptor and closes it on every way out.
class Descriptor {
  public:
    // Takes ownership; a negative fd is accepted and never closed.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting the error a delayed write may bring.
    int close() {
        int result = ::close(fd_);
        // Set to -1 so the destructor does not close the descriptor a second time.
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Writes every byte, retrying interrupted and short writes. When a write
// fails part-way (a full disk, a size limit), the bytes it did write are cut
// off again, so the file keeps only whole writes.
void write_all(int fd, const char* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        const int error = errno;
        // The current offset minus the bytes this call wrote is where the call began. For example,
        // an offset of 100 after 60 of 80 bytes were written truncates to 40.
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        // Guards against truncating to a negative length when the offset is unknown (-1) or
        // smaller than the bytes written.
        if (done > 0 && end >= static_cast<off_t>(done)) {
            // Shrinking needs no space; there is nothing to do if it fails too.
            [[maybe_unused]] int ignored = ::ftruncate(fd, end - static_cast<off_t>(done));
        }
        fail(error);
    }
}

// The temporary name of a replace: "." + name + "." + process id + "." + count + ".tmp".
std::string temporary_name(const std::string& base, unsigned count) {
    // For example, base "DATA.TXT" in process 1234 with count 7 gives ".DATA.TXT.1234.7.tmp".
    return "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(count) + ".tmp";
}

// The process id in a temporary name of a replace, or 0 when the entry has none.
pid_t temporary_owner(const std::string& entry) {
    // Parses from the end, so dots inside the base are harmless. ".DATA.TXT.1234.7.tmp" gives rest
    // ".DATA.TXT.1234.7", count "7" and pid "1234", so it returns 1234.
    const std::string tail = ".tmp";
    if (entry.size() < 1 + tail.size() || entry[0] != '.' ||
        entry.compare(entry.size() - tail.size(), tail.size(), tail) != 0)
        return 0;
    const std::string rest = entry.substr(0, entry.size() - tail.size());
    const std::size_t count_dot = rest.rfind('.');
    // A dot at position 0 would leave no room for a base and a pid before the count.
    if (count_dot == std::string::npos || count_dot == 0) return 0;
    const std::size_t pid_dot = rest.rfind('.', count_dot - 1);
    if (pid_dot == std::string::npos || pid_dot == 0) return 0;
    const std::string pid = rest.substr(pid_dot + 1, count_dot - pid_dot - 1);
    const std::string count = rest.substr(count_dot + 1);
    auto digits = [](const std::string& text) {
        // Ten digits at most keeps strtoll in range; values above INT_MAX then give 0.
        return !text.empty() && text.size() <= 10 &&
               text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pid) || !digits(count)) return 0;
    const long long number = std::strtoll(pid.c_str(), nullptr, 10);
    return number <= INT_MAX ? static_cast<pid_t>(number) : 0;
}

// Pushes a file's or a folder's data to the disk; file systems that cannot
// (EINVAL, e.g. a pipe or some network mounts) are taken as done.
void sync_to_disk(int fd) {
    // EROFS is tolerated like EINVAL: a read-only file system has nothing to push.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
}

class LinuxFile : public File {
  public:
    explicit LinuxFile(int fd) : fd_(fd) {}
    // Returns 0 at end of file and retries reads cut short by a signal.
    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            ssize_t n = ::read(fd_.get(), buffer, size);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) fail(errno);
        }
    }
    void write(const char* buffer, std::size_t size) override {
        write_all(fd_.get(), buffer, size);
    }
    void flush() override {
        if (::fdatasync(fd_.get()) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    }
    std::uint64_t size() override {
        struct stat st;
        if (::fstat(fd_.get(), &st) != 0) fail(errno);
        return static_cast<std::uint64_t>(st.st_size);
    }

  private:
    Descriptor fd_;
};

}  // namespace

LinuxFileSystem::LinuxFileSystem(const LinuxClock& clock, Environment environment,
                                 std::string folder)
    : clock_(clock), environment_(std::move(environment)), folder_(std::move(folder)) {}

LinuxFileSystem::Place LinuxFileSystem::locate(const std::string& name) const {
    // Without a drive prefix: the working folder, with the entry taken as written and not yet
    // found.
    Place place{folder_, name, name, false};
    // A second character ':' marks a drive. For example, "b:X" gives drive B and the name "X".
    if (name.size() >= 2 && name[1] == ':') {
        char drive = upper(name.substr(0, 1))[0];
        if (drive != 'A' && drive != 'B') throw Fault(FaultCode::device_unavailable);
        // The drive's folder comes from the operator's environment only, never
        // from the name itself.
        std::string folder = environment_(drive == 'A' ? "ZEPHYX_DRIVE_A" : "ZEPHYX_DRIVE_B");
        if (folder.empty() || !is_folder(folder)) throw Fault(FaultCode::disk_not_ready);
        place.folder = folder;
        place.written = place.entry = name.substr(2);
    }
    const std::string& plain = place.written;
    // The three-character string includes the NUL; a plain literal would end before it, and only
    // "/" and "\\" would be checked.
    if (plain.empty() || plain == "." || plain == ".." ||
        plain.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        throw Fault(FaultCode::bad_file_name);

    struct stat st;
    // lstat: an exact entry counts as found even when it is a dangling link, and no scan is made.
    if (::lstat(join(place.folder, plain).c_str(), &st) == 0) {
        place.found = true;
        return place;
    }
    DIR* dir = ::opendir(place.folder.c_str());
    // An unreadable folder yields not found, so open then creates the name as written.
    if (!dir) return place;
    std::string wanted = upper(plain);
    bool best_regular = false;
    while (dirent* item = ::readdir(dir)) {
        std::string entry = item->d_name;
        if (upper(entry) != wanted) continue;
        bool regular = is_regular(join(place.folder, entry));
        // A regular file beats anything else; otherwise the smaller byte order wins. Between
        // "DATA.txt" and "Data.TXT", both regular, "DATA.txt" wins because 'A' sorts before 'a'.
        bool better = !place.found || (regular && !best_regular) ||
                      (regular == best_regular && entry < place.entry);
        if (better) {
            place.entry = entry;
            place.found = true;
            best_regular = regular;
        }
    }
    ::closedir(dir);
    return place;
}

std::unique_ptr<File> LinuxFileSystem::open(const std::string& name, OpenMode mode) {
    Place place = locate(name);
    // When nothing was found, entry equals the name as written, so a created file keeps the
    // caller's case.
    std::string path = join(place.folder, place.entry);
    // O_CLOEXEC keeps the descriptor out of any child process.
    int flags = O_CLOEXEC;
    switch (mode) {
        case OpenMode::read:
            flags |= O_RDONLY;
            break;
        case OpenMode::write:
            flags |= O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case OpenMode::append:
            flags |= O_WRONLY | O_CREAT | O_APPEND;
            break;
    }
    // Non-blocking until it is known to be a file: a named pipe must not hang
    // the open.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0) fail(errno);
    // Wrapped before the checks below, so each throw closes the descriptor.
    auto file = std::make_unique<LinuxFile>(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) fail(errno);
    // A folder opens for reading on Linux.
    if (S_ISDIR(st.st_mode)) throw Fault(FaultCode::path_access_error, "a folder, not a file");
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))
        throw Fault(FaultCode::path_access_error, "not a file");
    // Back to blocking, so reads and writes wait as on a normal file.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) fail(errno);
    return file;
}

bool LinuxFileSystem::exists(const std::string& name) {
    try {
        Place place = locate(name);
        // Opening, not just stat, is what proves the file readable.
        if (!place.found) return false;
        // O_NONBLOCK: a named pipe must not hang the test.
        Descriptor fd(
            ::open(join(place.folder, place.entry).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        return fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (const Fault&) {
        return false;
    }
}

bool LinuxFileSystem::present(const std::string& name) {
    try {
        Place place = locate(name);
        return place.found && is_regular(join(place.folder, place.entry));
    } catch (const Fault&) {
        return false;
    }
}

void LinuxFileSystem::remove(const std::string& name) {
    Place place = locate(name);
    if (!place.found) throw Fault(FaultCode::file_not_found);
    if (::unlink(join(place.folder, place.entry).c_str()) != 0) fail(errno);
}

void LinuxFileSystem::rename(const std::string& from, const std::string& to) {
    Place source = locate(from);
    if (!source.found) throw Fault(FaultCode::file_not_found);
    Place target = locate(to);
    if (target.folder != source.folder) throw Fault(FaultCode::rename_across_disks);
    // The target resolved to the source's own entry: the names differ only in case.
    bool same_file = target.found && target.entry == source.entry;
    if (target.found && !same_file) throw Fault(FaultCode::file_already_exists);
    std::string old_path = join(source.folder, source.entry);
    std::string new_path = join(target.folder, target.written);
    // Identical paths: nothing to rename.
    if (old_path == new_path) return;
    if (same_file) {
        // A change of case only: the target "exists" as the source itself.
        if (::rename(old_path.c_str(), new_path.c_str()) != 0) fail(errno);
        return;
    }
    // RENAME_NOREPLACE refuses a target created after the check above, atomically.
    if (::renameat2(AT_FDCWD, old_path.c_str(), AT_FDCWD, new_path.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // EINVAL or ENOSYS means the flag or the call is unsupported; any other error is a real
    // failure.
    if (errno != EINVAL && errno != ENOSYS) fail(errno);
    // A file system without RENAME_NOREPLACE: the target was checked above.
    if (::rename(old_path.c_str(), new_path.c_str()) != 0) fail(errno);
}

std::optional<LocalTime> LinuxFileSystem::modified(const std::string& name) {
    try {
        Place place = locate(name);
        if (!place.found) return std::nullopt;
        Descriptor fd(
            ::open(join(place.folder, place.entry).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        // Whole seconds plus nanoseconds, at system_clock precision.
        auto stamp = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) +
                std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        return clock_.local_time(stamp);
    } catch (const Fault&) {
        return std::nullopt;
    }
}

void LinuxFileSystem::set_modified(const std::string& name, const LocalTime& when) {
    Place place = locate(name);
    if (!place.found) throw Fault(FaultCode::file_not_found);
    // host_time raises fault 5 when the fields name no time.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  clock_.host_time(when).time_since_epoch())
                  .count();
    long long seconds = ms / 1000;
    long long fraction = ms % 1000;
    // Floors toward negative infinity for times before the epoch. ms = -1500 gives seconds -1 and
    // fraction -500, which become -2 and 500, that is -2 s + 0.5 s.
    if (fraction < 0) {
        fraction += 1000;
        --seconds;
    }
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;  // the access time stays
    times[1].tv_sec = static_cast<time_t>(seconds);
    times[1].tv_nsec = static_cast<long>(fraction * 1000000);
    // Flags 0 follow a link, so the file it points at gets the new time.
    if (::utimensat(AT_FDCWD, join(place.folder, place.entry).c_str(), times, 0) != 0) fail(errno);
}

void LinuxFileSystem::replace(const std::string& name, const std::string& contents) {
    Place place = locate(name);
    std::string target = join(place.folder, place.entry);
    struct stat old_file;
    // stat follows links, so a dangling link counts as not existing and is replaced like a new
    // name.
    bool existed = ::stat(target.c_str(), &old_file) == 0;
    if (existed) {
        if (S_ISDIR(old_file.st_mode)) throw Fault(FaultCode::path_access_error);
        // A read-only file stays as it is, as an open for writing would refuse it.
        if (::access(target.c_str(), W_OK) != 0) fail(errno);
        struct stat link;
        if (::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // Replace the file the link points at and keep the link.
            char real[PATH_MAX];
            // The resolved path makes the rename land on the linked file and leave the link in
            // place.
            if (!::realpath(target.c_str(), real)) fail(errno);
            target = real;
        }
    }
    // target always holds a '/', from join or from realpath's absolute path.
    std::string folder = target.substr(0, target.rfind('/'));
    std::string base = target.substr(target.rfind('/') + 1);
    std::string temporary;
    int fd = -1;
    // O_EXCL refuses an existing name and the counter moves on; after more than 100 collisions the
    // last EEXIST is raised.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = join(folder, temporary_name(base, temporaries_++));
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) fail(errno);
    }
    Descriptor file(fd);
    try {
        write_all(fd, contents.data(), contents.size());
        // The old file's permission bits carry over; a new file keeps 0666 minus the umask.
        if (existed && ::fchmod(fd, old_file.st_mode & 07777) != 0) fail(errno);
        // The data reaches the disk before the rename, so the name never shows an unwritten file.
        sync_to_disk(fd);
        // close() sets the descriptor to -1, so the guard will not close it again.
        if (file.close() != 0) fail(errno);
        if (::rename(temporary.c_str(), target.c_str()) != 0) fail(errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself reaches the disk only with its folder.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) fail(errno);
    sync_to_disk(dir.get());
}

std::string LinuxFileSystem::folder_name() {
    char real[PATH_MAX];
    // When realpath fails, the folder is returned as given.
    return ::realpath(folder_.c_str(), real) ? std::string(real) : folder_;
}

void LinuxFileSystem::remove_leftovers() {
    // Only the working folder is scanned, not the drive folders.
    DIR* dir = ::opendir(folder_.c_str());
    if (!dir) fail(errno);
    std::vector<std::string> leftovers;
    while (dirent* item = ::readdir(dir)) {
        const std::string entry = item->d_name;
        const pid_t owner = temporary_owner(entry);
        // Skips entries that are not temporaries, and this process's own.
        if (owner <= 0 || owner == ::getpid()) continue;
        // A process of that number still running may be replacing the file now.
        if (::kill(owner, 0) == 0 || errno == EPERM) continue;
        // Collected first and unlinked after closedir, so the deletions do not disturb readdir.
        if (is_regular(join(folder_, entry))) leftovers.push_back(entry);
    }
    ::closedir(dir);
    for (const std::string& entry : leftovers)
        if (::unlink(join(folder_, entry).c_str()) != 0 && errno != ENOENT) fail(errno);
}

}  // namespace zephyx
