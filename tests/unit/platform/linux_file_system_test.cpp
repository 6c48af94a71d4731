#include "platform/linux/linux_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "fault_of.h"
#include "platform/linux/errno_fault.h"

namespace zephyx {
namespace {

namespace fs = std::filesystem;

// A fresh scratch folder per test, with a floppy folder for drive A:.
class LinuxFileSystemTest : public testing::Test {
  protected:
    LinuxFileSystemTest() {
        fs::create_directory(folder / "floppy");
        environment["ZEPHYX_DRIVE_A"] = (folder / "floppy").string();
    }
    ~LinuxFileSystemTest() override { fs::remove_all(folder); }

    void write_file(const fs::path& path, const std::string& data) {
        std::ofstream(path, std::ios::binary) << data;
    }
    std::string read_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream data;
        data << in.rdbuf();
        return data.str();
    }
    std::set<std::string> entries(const fs::path& dir) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
        return names;
    }

    // Runs `action` while the process may write files of `bytes` at most, with
    // SIGXFSZ ignored so that a write past the limit fails (EFBIG) instead.
    template <typename Action>
    static void with_size_limit(rlim_t bytes, Action action) {
        struct sigaction ignore {
        }, old_action{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &old_action);
        rlimit old_limit{};
        getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit small = old_limit;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
        action();
        setrlimit(RLIMIT_FSIZE, &old_limit);
        sigaction(SIGXFSZ, &old_action, nullptr);
    }

    static fs::path scratch_folder() {
        std::string pattern = (fs::temp_directory_path() / "zephyx-fs-XXXXXX").string();
        return mkdtemp(pattern.data());
    }

    fs::path folder = scratch_folder();
    std::map<std::string, std::string> environment;
    LinuxClock clock;
    LinuxFileSystem files{clock,
                          [this](const char* name) {
                              auto it = environment.find(name);
                              return it == environment.end() ? std::string() : it->second;
                          },
                          folder.string()};
};

// DOS names: found without regard to case, the exact entry first.
TEST_F(LinuxFileSystemTest, FindsNamesWithoutCasePreferringTheExactOne) {
    write_file(folder / "zphx.cfg", "lower");
    write_file(folder / "WX.LOG", "upper");
    write_file(folder / "wx.log", "lower");
    struct Case {
        const char* name;
        const char* contents;
    };
    const Case cases[] = {
        {"zphx.CFG", "lower"}, {"ZPHX.CFG", "lower"}, {"zphx.cfg", "lower"},
        {"WX.LOG", "upper"},   {"wx.log", "lower"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.read_all(c.name), c.contents);
        EXPECT_TRUE(files.exists(c.name));
        EXPECT_TRUE(files.present(c.name));
    }
}

TEST_F(LinuxFileSystemTest, WritesGoToTheFileFoundOrTheNameAsWritten) {
    write_file(folder / "wx.hst", "one\r\n");
    files.append("WX.HST", "two\r\n");
    files.open("NewFile.Txt", OpenMode::write)->write("x", 1);
    EXPECT_EQ(read_file(folder / "wx.hst"), "one\r\ntwo\r\n");
    EXPECT_EQ(entries(folder), (std::set<std::string>{"floppy", "wx.hst", "NewFile.Txt"}));

    auto file = files.open("newfile.txt", OpenMode::write);  // empties the file found
    file->write("new", 3);
    file->flush();
    EXPECT_EQ(read_file(folder / "NewFile.Txt"), "new");
}

TEST_F(LinuxFileSystemTest, StoresBytesAsGiven) {
    const std::string bytes("line\r\n\0\xff\x1a end", 12);
    files.open("BIN.DAT", OpenMode::write)->write(bytes.data(), bytes.size());
    EXPECT_EQ(read_file(folder / "BIN.DAT"), bytes);
    EXPECT_EQ(files.read_all("bin.dat"), bytes);
}

// Only regular files count; a folder opens for reading on Linux but is no
// file, and a named pipe must not hang the open.
TEST_F(LinuxFileSystemTest, ExistsOnlyForRegularFiles) {
    fs::create_directory(folder / "LOGS");
    ASSERT_EQ(mkfifo((folder / "PIPE.TXT").c_str(), 0600), 0);
    EXPECT_FALSE(files.exists("LOGS"));
    EXPECT_FALSE(files.present("logs"));
    EXPECT_FALSE(files.exists("MISSING.TXT"));
    EXPECT_FALSE(files.present("MISSING.TXT"));
    EXPECT_FALSE(files.present("PIPE.TXT"));
    EXPECT_EQ(fault_of([&] { files.open("LOGS", OpenMode::read); }), 75);
    EXPECT_EQ(fault_of([&] { files.open("PIPE.TXT", OpenMode::read); }), 75);
    EXPECT_EQ(fault_of([&] { files.read_all("MISSING.TXT"); }), 53);
    EXPECT_FALSE(files.modified("LOGS").has_value());
    EXPECT_FALSE(files.modified("MISSING.TXT").has_value());
}

TEST_F(LinuxFileSystemTest, AnUnreadableFileIsPresentButDoesNotExist) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    write_file(folder / "LOCKED.TXT", "x");
    fs::permissions(folder / "LOCKED.TXT", fs::perms::none);
    EXPECT_FALSE(files.exists("LOCKED.TXT"));
    EXPECT_TRUE(files.present("LOCKED.TXT"));
    EXPECT_EQ(fault_of([&] { files.open("LOCKED.TXT", OpenMode::read); }), 70);
}

// No name reaches outside its folder.
TEST_F(LinuxFileSystemTest, RefusesNamesThatLeaveTheFolder) {
    write_file(folder.parent_path() / "zephyx-outside.txt", "secret");
    const char* names[] = {
        "../zephyx-outside.txt", "floppy/x", "a\\b", "..", ".", "", "A:../x", "A:"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fault_of([&] { files.open(name, OpenMode::read); }), 64);
        EXPECT_EQ(fault_of([&] { files.open(name, OpenMode::write); }), 64);
        EXPECT_EQ(fault_of([&] { files.replace(name, "x"); }), 64);
        EXPECT_FALSE(files.exists(name));
    }
    EXPECT_EQ(read_file(folder.parent_path() / "zephyx-outside.txt"), "secret");
    fs::remove(folder.parent_path() / "zephyx-outside.txt");
}

// The drives A: and B: are the folders the environment names; without one
// the drive is not ready, like an empty floppy drive.
TEST_F(LinuxFileSystemTest, DrivesAreTheFoldersOfTheEnvironment) {
    files.open("A:WX.LOG", OpenMode::write)->write("log", 3);
    EXPECT_EQ(read_file(folder / "floppy" / "WX.LOG"), "log");
    EXPECT_TRUE(files.exists("a:wx.log"));
    EXPECT_FALSE(files.exists("WX.LOG"));

    struct Case {
        const char* name;
        int fault;
    };
    environment["ZEPHYX_DRIVE_B"] = (folder / "no-such-folder").string();
    const Case cases[] = {{"B:WX.LOG", 71}, {"C:WX.LOG", 68}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fault_of([&] { files.open(c.name, OpenMode::write); }), c.fault);
        EXPECT_FALSE(files.exists(c.name));
    }
    environment.erase("ZEPHYX_DRIVE_A");
    EXPECT_EQ(fault_of([&] { files.open("A:WX.LOG", OpenMode::write); }), 71);
}

TEST_F(LinuxFileSystemTest, RemovesAndRenamesTheFileFound) {
    write_file(folder / "wx.err", "e");
    write_file(folder / "Jan.log", "j");
    write_file(folder / "wx.log", "w");
    EXPECT_EQ(fault_of([&] { files.remove("MISSING"); }), 53);
    EXPECT_EQ(fault_of([&] { files.rename("MISSING", "OTHER"); }), 53);
    EXPECT_EQ(fault_of([&] { files.rename("WX.LOG", "JAN.LOG"); }), 58);
    EXPECT_EQ(fault_of([&] { files.rename("WX.LOG", "A:WX.LOG"); }), 74);
    files.remove("WX.ERR");
    files.rename("WX.LOG", "FEB.LOG");
    files.rename("jan.log", "JAN.LOG");  // a change of case only
    EXPECT_EQ(entries(folder), (std::set<std::string>{"floppy", "FEB.LOG", "JAN.LOG"}));
    EXPECT_EQ(read_file(folder / "FEB.LOG"), "w");
}

TEST_F(LinuxFileSystemTest, ModifiedTimesReadAndSetInTheProgramsTime) {
    write_file(folder / "traf.zpx", "x");
    const LocalTime when{2024, 3, 5, 6, 7, 8, 0};
    files.set_modified("TRAF.ZPX", when);
    auto read = files.modified("Traf.Zpx");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->year, 2024);
    EXPECT_EQ(read->month, 3);
    EXPECT_EQ(read->day, 5);
    EXPECT_EQ(read->hour, 6);
    EXPECT_EQ(read->minute, 7);
    EXPECT_EQ(read->second, 8);
    EXPECT_EQ(fault_of([&] { files.set_modified("MISSING", when); }), 53);

    // A file written after the time of day was set reads as written now.
    LocalTime now = clock.now();
    clock.set_time_of_day((now.hour + 5) % 24, now.minute, now.second);
    files.append("NEW.TXT", "x");
    auto written = files.modified("NEW.TXT");
    ASSERT_TRUE(written.has_value());
    double difference = clock.now().seconds_since_midnight() - written->seconds_since_midnight();
    EXPECT_NEAR(difference < -43200 ? difference + 86400 : difference, 0.0, 2.0);
}

TEST_F(LinuxFileSystemTest, ReplaceRenamesOverTheFileFoundAndLeavesNoTemporaryFile) {
    write_file(folder / "zphx.cfg", "old contents");
    fs::permissions(folder / "zphx.cfg",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    files.replace("zphx.CFG", "new\r\n");
    EXPECT_EQ(read_file(folder / "zphx.cfg"), "new\r\n");
    EXPECT_EQ(fs::status(folder / "zphx.cfg").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    files.replace("TBEACON.ZPX", "t");
    EXPECT_EQ(entries(folder), (std::set<std::string>{"floppy", "zphx.cfg", "TBEACON.ZPX"}));
}

TEST_F(LinuxFileSystemTest, ReplaceThroughALinkKeepsTheLink) {
    write_file(folder / "real.zpx", "old");
    fs::create_symlink("real.zpx", folder / "traf.zpx");
    files.replace("TRAF.ZPX", "new");
    EXPECT_TRUE(fs::is_symlink(folder / "traf.zpx"));
    EXPECT_EQ(read_file(folder / "real.zpx"), "new");
    EXPECT_EQ(entries(folder), (std::set<std::string>{"floppy", "real.zpx", "traf.zpx"}));
}

// A write that fails half-way (here: the process may not write files larger
// than 16 bytes) leaves the old file whole and no temporary file behind.
TEST_F(LinuxFileSystemTest, AFailedReplaceKeepsTheOldFile) {
    write_file(folder / "YTD.DAT", "old");
    int fault = 0;
    with_size_limit(
        16, [&] { fault = fault_of([&] { files.replace("ytd.dat", std::string(1000, 'x')); }); });

    EXPECT_EQ(fault, 61);
    EXPECT_EQ(read_file(folder / "YTD.DAT"), "old");
    EXPECT_EQ(entries(folder), (std::set<std::string>{"floppy", "YTD.DAT"}));
}

// An append that runs into a size limit part-way takes its bytes back: the
// file keeps whole writes only, and the limit is a full disk (61).
TEST_F(LinuxFileSystemTest, AnAppendCutShortLeavesNoPartOfIt) {
    write_file(folder / "WX.LOG", "0123456789");
    auto file = files.open("wx.log", OpenMode::append);
    int fault = 0;
    std::uint64_t size_after = 0;
    with_size_limit(16, [&] {
        fault = fault_of([&] { file->write("abcdefghijklmn", 14); });
        size_after = file->size();
        file->write("abc", 3);  // fits under the limit
    });

    EXPECT_EQ(fault, 61);
    EXPECT_EQ(size_after, 10u);
    EXPECT_EQ(read_file(folder / "WX.LOG"), "0123456789abc");
}

// What a replace cut short by a crash leaves is removed; files that merely
// look alike, and those of a process still running, stay.
TEST_F(LinuxFileSystemTest, LeftoversOfAReplaceAreRemoved) {
    const std::string running = std::to_string(getpid());
    const std::string gone = "2147483646";  // above any process id the kernel hands out
    for (const std::string& name : std::vector<std::string>{
             ".YTD.DAT." + gone + ".0.tmp", ".zphx.cfg." + gone + ".17.tmp",
             ".YTD.DAT." + running + ".3.tmp", "YTD.DAT", "notes.tmp", ".x.12a.0.tmp", ".tmp"})
        write_file(folder / name, "x");
    files.remove_leftovers();
    EXPECT_EQ(entries(folder),
              (std::set<std::string>{"floppy", ".YTD.DAT." + running + ".3.tmp", "YTD.DAT",
                                     "notes.tmp", ".x.12a.0.tmp", ".tmp"}));
}

// A power cut in the middle of a replace: a child rewriting a 1 MB file is
// killed at random moments. The file is always whole, the old or the new one,
// and what the child left behind is swept away afterwards.
TEST_F(LinuxFileSystemTest, AReplaceKilledAtAnyMomentLeavesAWholeFile) {
    const std::string one(1 << 20, '1');
    const std::string two(1 << 20, '2');
    files.replace("YTD.DAT", one);
    std::mt19937 random(20260615);
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE(kill);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) files.replace("YTD.DAT", i % 2 ? one : two);
        }
        usleep(static_cast<useconds_t>(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = read_file(folder / "YTD.DAT");
        ASSERT_TRUE(now == one || now == two) << now.size() << " bytes";
    }
    files.remove_leftovers();
    EXPECT_EQ(entries(folder), (std::set<std::string>{"floppy", "YTD.DAT"}));
}

TEST_F(LinuxFileSystemTest, ReplaceRefusesAReadOnlyFileAndAFolder) {
    fs::create_directory(folder / "TRAF.ZPX");
    EXPECT_EQ(fault_of([&] { files.replace("traf.zpx", "x"); }), 75);
    if (geteuid() == 0) return;  // the superuser writes every file
    write_file(folder / "RO.ZPX", "old");
    fs::permissions(folder / "RO.ZPX", fs::perms::owner_read);
    EXPECT_EQ(fault_of([&] { files.replace("RO.ZPX", "new"); }), 70);
    EXPECT_EQ(read_file(folder / "RO.ZPX"), "old");
}

// The one errno table: the common failures and their fault numbers.
TEST(FileFault, MapsErrnoToTheErrorLogNumbers) {
    struct Case {
        int error;
        int fault;
    };
    const Case cases[] = {{ENOENT, 53}, {EACCES, 70},      {EPERM, 70}, {EROFS, 70},
                          {ENOSPC, 61}, {EDQUOT, 61},      {EIO, 57},   {EEXIST, 58},
                          {ENXIO, 68},  {ENODEV, 68},      {EXDEV, 74}, {ENOTDIR, 76},
                          {EMFILE, 67}, {ENAMETOOLONG, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(file_fault(c.error), c.fault);
    }
    EXPECT_EQ(device_fault(ENOENT), 68);
    EXPECT_EQ(device_fault(EACCES), 70);
}

}  // namespace
}  // namespace zephyx
