#include "support/CommandLine.h"

#include <getopt.h>

#ifndef SUISEN_VERSION
#error "the build gives the project's version as SUISEN_VERSION"
#endif

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, const char* shortSpec,
                                   const std::vector<CommandLineOption>& longOptions, bool ignoreUnknownLetters) {
    ParsedCommandLine out;
    std::vector<std::string> words;
    words.reserve(args.size() + 1);
    words.push_back("program");
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<option> table;
    for (const CommandLineOption& o : longOptions) {
        int has = o.argument == CommandLineOption::kRequired   ? required_argument
                  : o.argument == CommandLineOption::kOptional ? optional_argument
                                                               : no_argument;
        table.push_back({o.name, has, nullptr, o.code});
    }
    table.push_back({nullptr, 0, nullptr, 0});
    // A leading ':' reports a missing value apart from an unknown option, and getopt prints
    // nothing itself: the programs word their own errors.
    const std::string spec = std::string(":") + shortSpec;

    const int argc = static_cast<int>(words.size());
    optind = 0;  // a fresh scan, also after an earlier one
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), spec.c_str(), table.data(), nullptr);
        if (c == -1) break;
        // After a long option optind is past it; inside a cluster of letters it is not, but
        // such a word never starts with "--".
        const std::string word = optind > 0 && optind <= argc ? argv[static_cast<size_t>(optind - 1)] : "";
        const bool isLong = word.rfind("--", 0) == 0;
        const std::string longName = word.substr(0, word.find('='));
        if (c == '?') {
            if (optopt == 0) {
                out.error = "unknown option " + longName;
            } else if (isLong) {
                out.error = longName + " takes no value";
            } else if (ignoreUnknownLetters) {
                continue;
            } else {
                out.error = std::string("unknown option -") + static_cast<char>(optopt);
            }
            break;
        }
        if (c == ':') {
            out.error = (isLong ? longName : std::string("-") + static_cast<char>(optopt)) + " needs a value";
            break;
        }
        ParsedOption p{c, std::nullopt};
        if (optarg) p.value = std::string(optarg);
        out.options.push_back(std::move(p));
    }
    if (out.error.empty())
        for (int i = optind; i < argc; ++i) out.operands.push_back(argv[static_cast<size_t>(i)]);
    return out;
}

std::string versionText(const char* program) { return std::string(program) + " " SUISEN_VERSION "\n"; }
