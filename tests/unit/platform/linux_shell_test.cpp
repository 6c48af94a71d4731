#include "platform/linux/linux_shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zephyx {
namespace {

namespace fs = std::filesystem;

// The shell named by $SHELL runs to its end, and the program's own handling
// of Ctrl+C is back afterwards.
TEST(LinuxShell, RunsTheShellOfTheEnvironmentAndWaitsForIt) {
    fs::path folder = fs::temp_directory_path() / ("zephyx-shell-" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::path script = folder / "shell";
    fs::path marker = folder / "ran";
    std::ofstream(script) << "#!/bin/sh\nsleep 0.1\necho done > '" << marker.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);

    struct sigaction before {};
    sigaction(SIGINT, nullptr, &before);
    LinuxShell shell([&](const char* name) {
        return std::string(name) == "SHELL" ? script.string() : std::string();
    });
    shell.run_interactive();
    EXPECT_TRUE(fs::exists(marker));  // waited for the end, not just the start

    struct sigaction after {};
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace zephyx
