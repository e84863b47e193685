#pragma once
// One way of reading the command line for the game, its server and the harness: glibc's
// getopt_long over the arguments, with the programs' options described by tables.
#include <optional>
#include <string>
#include <vector>

struct CommandLineOption {
    enum Argument { kNone, kRequired, kOptional };
    const char* name;   // the long name without "--"
    Argument argument;
    int code;           // the short letter it stands for, or a code of 256 and above
};

struct ParsedOption {
    int code;
    std::optional<std::string> value;
};

struct ParsedCommandLine {
    std::vector<ParsedOption> options;   // in the order given
    std::vector<std::string> operands;   // what is not an option
    std::string error;                   // the first thing wrong; empty when all is well
};

// shortSpec is getopt's: a letter, ':' after it when it takes a value, '::' when the value is
// optional (then it can only be written right after the letter, as in -w640). An unknown or
// ambiguous long option is always an error; unknown letters are errors too unless
// ignoreUnknownLetters, and are then left out.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, const char* shortSpec,
                                   const std::vector<CommandLineOption>& longOptions, bool ignoreUnknownLetters);

// "PROGRAM VERSION\n", what --version prints.
std::string versionText(const char* program);
