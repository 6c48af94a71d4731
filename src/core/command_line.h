#pragma once
#include <string>
#include <vector>

namespace zephyx {

// What the words of the command line ask for before the node starts.
enum class ProgramRequest { run, help, version, refused };

// The command line read: the node's "/" options as one text, or a request of its own.
struct CommandLine {
    ProgramRequest request = ProgramRequest::run;
    std::string node_options;  // the words joined by blanks, for parse_options
    std::string refused_word;  // the "--" word that is none of the program's
};

// Reads the words after the program's name. The first word that begins with "--" decides:
// "--help" and "--version" ask for those texts, any other is refused; the node's own
// options ("/RCV", "/AB5" ...) never begin so.
CommandLine read_command_line(const std::vector<std::string>& words);
// What --help prints: the options, the environment variables and the files of the folder.
std::string usage_text();
// What --version prints: the program's name and version, one line.
std::string version_line();
// The one line that refuses a word, for standard error.
std::string refusal_line(const std::string& word);

}  // namespace zephyx
