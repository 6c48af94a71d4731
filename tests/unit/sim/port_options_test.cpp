/*
 * Checks read_command_line, which splits a command line between the options every simulator shares
 * (device, baud, link, path file, no-wait, verbose, help, version) and the program's own options,
 * which it hands to a callback. Each test goes through read. It puts the program name first, sets
 * a default baud, captures standard output and error around the call, and returns what was set,
 * taken and printed. The expectations fix the three results run, help_shown and bad, and the exact
 * one-line messages that go with them.
 */
#include "common/port_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephyx::sim {
namespace {

// --quiet has no letter, so it takes a code from first_own_option onward; the callback reports it
// by that number with an empty value.
constexpr int opt_quiet = first_own_option;

// Reads a command line with one own option of each kind (-x VALUE, --quiet); what the own
// options received lands in taken, as "code=value" lines.
struct Reading {
    OptionsResult result;
    LineOptions line;
    // Filled by the callback in call order; a no-argument option leaves nothing after the '='.
    std::vector<std::string> taken;
    std::string shown;     // what went to standard output
    std::string messages;  // what went to standard error
};

// own_ok is the callback's answer for every own option, so false makes any own option refuse the
// line; has_no_wait decides whether --no-wait is accepted at all.
Reading read(std::vector<std::string> words, bool own_ok = true, bool has_no_wait = true) {
    // getopt reads argv[0] as the program name, so the tests pass only the arguments.
    words.insert(words.begin(), "sim");
    std::vector<char*> argv;
    // The pointers point into words, which lives until read returns, so argv stays valid for the
    // whole call; the closing nullptr follows the argv convention.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    Reading reading{};
    // A default set before reading; the plain case checks it survives when no -b or --baud is
    // given.
    reading.line.port.baud = 2400;
    // The first string names the program in messages and the version line, the second is what help
    // prints; "x:" lets -x take a value, and both -x and --extra report the code 'x', which is 120
    // in the expected "120=..." lines.
    const OwnOptions own = {
        "sim",
        "help\n",
        "x:",
        {{"extra", required_argument, nullptr, 'x'}, {"quiet", no_argument, nullptr, opt_quiet}},
        [&](int code, const char* value) {
            // value is null for --quiet, so nothing is written after the '='.
            reading.taken.push_back(std::to_string(code) + "=" + (value ? value : ""));
            return own_ok;
        },
        has_no_wait};
    // Without this, a second read in the same test would go on from where the previous command
    // line stopped.
    optind = 0;  // getopt starts afresh for each command line
    // Both streams are captured before the call and released after it, so help, version and error
    // text can be compared exactly.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    reading.result =
        read_command_line(static_cast<int>(words.size()), argv.data(), own, reading.line);
    reading.messages = testing::internal::GetCapturedStderr();
    reading.shown = testing::internal::GetCapturedStdout();
    return reading;
}

TEST(SimPortOptions, SharedOptionsSetTheLine) {
    const Reading plain = read({});
    EXPECT_EQ(plain.result, OptionsResult::run);
    EXPECT_EQ(plain.messages, "");
    EXPECT_EQ(plain.line.port.baud, 2400);  // the program's default stays
    EXPECT_TRUE(plain.line.wait_for_listener);
    EXPECT_FALSE(plain.line.verbose);

    // Short and long spellings both work; shared options never reach the own-options callback.
    const Reading device = read({"-d", "/dev/ttyS1", "-b", "4800", "--no-wait", "-v"});
    EXPECT_EQ(device.result, OptionsResult::run);
    EXPECT_EQ(device.line.port.device, "/dev/ttyS1");
    EXPECT_EQ(device.line.port.baud, 4800);
    EXPECT_FALSE(device.line.wait_for_listener);
    EXPECT_TRUE(device.line.verbose);
    EXPECT_TRUE(device.taken.empty());

    // The pseudo-terminal options take the place of -d here.
    const Reading pseudo = read({"--link", "/tmp/a", "--path-file", "/tmp/b", "--baud", "1200"});
    EXPECT_EQ(pseudo.result, OptionsResult::run);
    EXPECT_EQ(pseudo.line.port.link_path, "/tmp/a");
    EXPECT_EQ(pseudo.line.port.path_file, "/tmp/b");
    EXPECT_EQ(pseudo.line.port.baud, 1200);
}

// Own options reach the callback in command-line order, mixed with shared ones; -x 1 and --extra=2
// both arrive with code 120.
TEST(SimPortOptions, OtherOptionsGoToTheProgram) {
    const Reading reading = read({"-x", "1", "--quiet", "--extra=2", "-b", "9600"});
    EXPECT_EQ(reading.result, OptionsResult::run);
    const std::vector<std::string> taken = {"120=1", std::to_string(opt_quiet) + "=", "120=2"};
    EXPECT_EQ(reading.taken, taken);
    EXPECT_EQ(reading.line.port.baud, 9600);
}

// -h returns help_shown before -x is seen, so the callback takes nothing; --version ahead of an
// unknown option also gives help_shown with no error message.
TEST(SimPortOptions, HelpOrVersionIsShownAndEndsTheReading) {
    const Reading reading = read({"-h", "-x", "1"});
    EXPECT_EQ(reading.result, OptionsResult::help_shown);
    EXPECT_EQ(reading.shown, "help\n");
    EXPECT_TRUE(reading.taken.empty());
    EXPECT_EQ(read({"--help"}).result, OptionsResult::help_shown);

    const Reading version = read({"--version", "--bogus"});
    EXPECT_EQ(version.result, OptionsResult::help_shown);
    // The version line is the program name, a space and ZEPHYX_VERSION.
    EXPECT_EQ(version.shown, std::string("sim ") + ZEPHYX_VERSION + "\n");
    EXPECT_EQ(version.messages, "");
}

TEST(SimPortOptions, WrongCommandLinesAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string message;  // a line of what the program says
    };
    // The same message whichever of --device and the pseudo-terminal option comes first.
    const std::string pseudo_only =
        "sim: --link and --path-file are for a pseudo-terminal, not --device\n";
    // 1234 is a number but no accepted line speed, 0 and a word are refused too, and 99999999999
    // overflows an int; all four share one message that quotes the text as given.
    const std::vector<Case> cases = {
        {"speed no serial line runs",
         {"-b", "1234"},
         "sim: --baud '1234': not a serial line speed\n"},
        {"speed zero", {"--baud", "0"}, "sim: --baud '0': not a serial line speed\n"},
        {"speed not a number", {"--baud", "fast"}, "sim: --baud 'fast': not a serial line speed\n"},
        {"speed beyond an int",
         {"--baud", "99999999999"},
         "sim: --baud '99999999999': not a serial line speed\n"},
        {"link beside a device", {"-d", "/dev/ttyS1", "-l", "/tmp/a"}, pseudo_only},
        {"path file beside a device", {"-p", "/tmp/b", "--device", "/dev/ttyS1"}, pseudo_only},
        {"argument without an option", {"-v", "stray"}, "sim: unexpected argument 'stray'\n"},
        {"unknown long option", {"--bogus"}, "sim: unknown option '--bogus' (see sim --help)\n"},
        {"unknown long option with a value",
         {"--bogus=1"},
         "sim: unknown option '--bogus=1' (see sim --help)\n"},
        {"unknown letter", {"-q"}, "sim: unknown option '-q' (see sim --help)\n"},
        {"missing value of a letter",
         {"-d"},
         "sim: a value is missing after '-d' (see sim --help)\n"},
        {"missing value of a long option",
         {"-v", "--link"},
         "sim: a value is missing after '--link' (see sim --help)\n"},
    };
    // SCOPED_TRACE names the failing case, since every case runs through the same checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = read(c.words);
        EXPECT_EQ(reading.result, OptionsResult::bad);
        // One line says what is wrong, nothing more.
        EXPECT_EQ(reading.messages, c.message);
    }

    // An own option the program refuses.
    EXPECT_EQ(read({"-x", "1"}, false).result, OptionsResult::bad);
    // A program that does not wait for a listener has no --no-wait.
    EXPECT_EQ(read({"--no-wait"}, true, false).result, OptionsResult::bad);
}

}  // namespace
}  // namespace zephyx::sim
