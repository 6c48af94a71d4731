/*
 * Checks how the program's words are read. The first word starting with "--" selects help, version
 * or a refusal. Otherwise every word is passed on as the node's options, joined by single blanks.
 * Also checks that the usage text names each option, environment variable and file, and checks the
 * form of the version and refusal lines.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephyx {
namespace {

// Only the first double-dash word counts, and it must match in full, so "--vers", "--help=all" and
// a bare "--" are refused and named. Words that start with a slash or a single dash belong to the
// node.
TEST(CommandLine, TheFirstDoubleDashWordDecides) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        ProgramRequest request;
        std::string node_options;
        std::string refused_word;
    } cases[] = {
        {"no words", {}, ProgramRequest::run, "", ""},
        {"node options joined as typed", {"/ab5", "/NC"}, ProgramRequest::run, "/ab5 /NC", ""},
        {"a single dash is the node's", {"-x", "/RCV"}, ProgramRequest::run, "-x /RCV", ""},
        {"help", {"--help"}, ProgramRequest::help, "", ""},
        {"help after node options", {"/RCV", "--help"}, ProgramRequest::help, "", ""},
        {"version", {"--version"}, ProgramRequest::version, "", ""},
        {"help before a bad word", {"--help", "--bogus"}, ProgramRequest::help, "", ""},
        {"a bad word before help", {"--bogus", "--help"}, ProgramRequest::refused, "", "--bogus"},
        {"no abbreviations", {"--vers"}, ProgramRequest::refused, "", "--vers"},
        {"a value glued on", {"--help=all"}, ProgramRequest::refused, "", "--help=all"},
        {"a bare double dash", {"--"}, ProgramRequest::refused, "", "--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = read_command_line(c.words);
        EXPECT_EQ(line.request, c.request);
        // Node options are compared only when the program is to run.
        if (c.request == ProgramRequest::run) {
            EXPECT_EQ(line.node_options, c.node_options);
        }
        EXPECT_EQ(line.refused_word, c.refused_word);
    }
}

TEST(CommandLine, TextsNameEveryOptionVariableAndTheVersion) {
    const std::string usage = usage_text();
    for (const char* word : {"/RCV", "/AB", "/NOWX", "/NC", "/B:", "/NOCLOCK", "/Q", "--help",
                             "--version", "ZEPHYX_COM1", "ZEPHYX_COM2", "ZEPHYX_DRIVE_A",
                             "ZEPHYX_DRIVE_B", "zphx.cfg", "INIT.TNC", "WX.ERR", "TBEACON.ZPX"}) {
        SCOPED_TRACE(word);
        EXPECT_NE(usage.find(word), std::string::npos);
    }
    EXPECT_EQ(version_line(), std::string("zephyx ") + ZEPHYX_VERSION + "\n");
    // One line for standard error.
    const std::string refusal = refusal_line("--bogus");
    EXPECT_NE(refusal.find("'--bogus'"), std::string::npos);
    EXPECT_EQ(refusal.find('\n'), refusal.size() - 1);
}

}  // namespace
}  // namespace zephyx
