/*
 * Turns the argument list into a HarnessArgs. The generic parser splits it into coded options and
 * operands, a loop then checks and stores the option values, and the operands are read last.
 * Failure is reported through the error field alone: the first message stops the option loop and
 * keeps the later checks from replacing it. Other fields may already be filled when error is set,
 * so callers must look at error first.
 */
#include "Args.h"

#include "support/CommandLine.h"

#include <cctype>
#include <cstdlib>

const char* const kHarnessUsage =
    "usage: suisen-harness [--data-dir DIR] [--size WxH] [--seed N] [--server URL] SCRIPT\n"
    "       suisen-harness --help | --version\n"
    "  runs the game headless on a virtual clock (one tick per virtual millisecond)\n"
    "  --data-dir DIR  saves (and the password store) live here; default: a temporary\n"
    "                  directory removed when the run ends\n"
    "  --size WxH      client size in pixels (default 480x480)\n"
    "  --seed N        fixed seed for new maps\n"
    "  --server URL    game server for login, transfer and ranking (without it the online\n"
    "                  commands fail as with no network)\n"
    "script commands, one per line, '#' starts a comment line:\n"
    "  wait MS | key NAME [MS] | down NAME | up NAME | move X Y | click X Y | rclick X Y\n"
    "  rdblclick X Y | drag X1 Y1 X2 Y2 MS | wheel N | type TEXT | resize W H\n"
    "  shot FILE.png | dump FILE.json | expect FIELD OP VALUE  (OP: == != < <= > >=)\n"
    "exit status: 0 done, 1 an expectation failed, 2 a bad command line or script\n";

namespace {

// Splits at the first x, so "640x480" gives 640 and 480, while "1x2x3" fails because "2x3" is not
// all digits. On failure w or h may already have been overwritten.
bool parseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    auto num = [](const std::string& t, int& v) {
        // Five digits at most keeps atoi within int: "99999" converts without overflow and is then
        // refused by the range check.
        if (t.empty() || t.size() > 5) return false;
        for (char c : t)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = std::atoi(t.c_str());
        return v >= 1 && v <= 8192;
    };
    return num(s.substr(0, x), w) && num(s.substr(x + 1), h);
}

}  // namespace

HarnessArgs parseHarnessArgs(const std::vector<std::string>& args) {
    // Long-only options count from 256, above every character code, so none can collide with 'h'.
    enum { kDataDir = 256, kSize, kSeed, kServer, kVersion };
    const std::vector<CommandLineOption> options = {
        {"data-dir", CommandLineOption::kRequired, kDataDir},
        {"size", CommandLineOption::kRequired, kSize},
        {"seed", CommandLineOption::kRequired, kSeed},
        {"server", CommandLineOption::kRequired, kServer},
        {"help", CommandLineOption::kNone, 'h'},
        {"version", CommandLineOption::kNone, kVersion},
    };
    HarnessArgs a;
    const ParsedCommandLine cmd = parseCommandLine(args, "h", options, false);
    a.error = cmd.error;
    // A parser error skips this loop altogether, and an error set by one option ends it before the
    // next.
    for (size_t i = 0; i < cmd.options.size() && a.error.empty(); ++i) {
        const ParsedOption& o = cmd.options[i];
        const std::string value = o.value.value_or("");
        switch (o.code) {
        case 'h':
            a.help = true;
            break;
        case kVersion:
            a.version = true;
            break;
        case kDataDir:
            if (value.empty()) a.error = "--data-dir needs a directory";
            a.dataDir = value;
            break;
        case kSize:
            if (!parseSize(value, a.width, a.height))
                a.error = "--size needs WxH with 1 to 8192 pixels each, not \"" + value + "\"";
            break;
        case kSeed: {
            char* end = nullptr;
            // strtoull alone would accept leading blanks and a sign, so the first character must
            // be a digit. The end pointer catches trailing text as in "12ab", and an overflowing
            // number comes back as the largest value, which the limit refuses.
            const unsigned long long v = std::strtoull(value.c_str(), &end, 10);
            if (value.empty() || *end != 0 || !std::isdigit(static_cast<unsigned char>(value[0])) || v > 0xFFFFFFFFull)
                a.error = "--seed needs a number from 0 to 4294967295, not \"" + value + "\"";
            else
                a.settings.seed = static_cast<uint32_t>(v);
            break;
        }
        case kServer:
            a.server = true;
            a.settings.serverUrl = value;
            break;
        }
    }
    if (a.error.empty() && cmd.operands.size() > 1)
        a.error = "only one script, not \"" + cmd.operands[0] + "\" and \"" + cmd.operands[1] + "\"";
    if (a.error.empty() && !cmd.operands.empty()) a.script = cmd.operands.front();
    // Help and version runs need no script.
    if (a.error.empty() && !a.help && !a.version && a.script.empty()) a.error = "no script given";
    return a;
}
