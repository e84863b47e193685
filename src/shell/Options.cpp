/*
 * Turns the argument list into a ShellOptions in one pass over what parseCommandLine found.
 * Options are applied in order, so a later one overrides an earlier one for the same field.
 * Unusable sizes and positions are passed over, while a bad seed sets the error text. Help,
 * version and error are only recorded here, for the caller to act on.
 */
#include "shell/Options.h"

#include <cctype>
#include <cstdlib>

#include "support/CommandLine.h"

const char* const kShellUsage =
    "usage: suisen [-wN] [-hN] [-xN] [-yN] [-a[N]] [-c] [-p] [-t]\n"
    "              [--data-dir DIR] [--seed N] [--server URL]\n"
    "       suisen --help | --version\n"
    "  -wN -hN      client width and height in pixels (default 480 x 480)\n"
    "  -xN -yN      window position (default: centred, a quarter of the free height down)\n"
    "  -a[N]        translucent window with alpha N, 0-255 (default 128)\n"
    "  -c           black becomes transparent\n"
    "  -p           borderless window\n"
    "  -t           small utility window (ignored with -a or -c)\n"
    "  --data-dir   where saves live (default $XDG_DATA_HOME/suisen or ~/.local/share/suisen)\n"
    "  --seed       fixed seed for new maps (reproducible games)\n"
    "  --server     game server URL (default $SUISEN_SERVER or http://127.0.0.1:8080)\n"
    "  --help       this list\n"
    "  --version    the version\n";

namespace {

// The decimal number at the start of text, like atoi: digits up to the first other char.
std::optional<int> leadingNumber(const std::string& text) {
    size_t p = 0;
    bool neg = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        neg = text[p] == '-';
        ++p;
    }
    // A sign with no digit after it is not a number, so it gives no value rather than 0.
    if (p >= text.size() || !std::isdigit(static_cast<unsigned char>(text[p]))) return std::nullopt;
    long v = 0;
    while (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) {
        v = v * 10 + (text[p] - '0');
        // Holding the value at 1000000 keeps the next step within a long and the result within an
        // int, however many digits follow.
        if (v > 1000000) v = 1000000;
        ++p;
    }
    return static_cast<int>(neg ? -v : v);
}

}  // namespace

ShellOptions parseOptions(const std::vector<std::string>& args) {
    // The long options' codes start at 256, above the letters' codes, so both kinds can share one
    // switch.
    enum { kDataDir = 256, kSeed, kServer, kHelp, kVersion };
    const std::vector<CommandLineOption> longOptions = {
        {"data-dir", CommandLineOption::kRequired, kDataDir},
        {"seed", CommandLineOption::kRequired, kSeed},
        {"server", CommandLineOption::kRequired, kServer},
        {"help", CommandLineOption::kNone, kHelp},
        {"version", CommandLineOption::kNone, kVersion},
    };
    // The letters' numbers follow them directly (-w640), so they are optional values; other
    // letters are ignored, as they always were.
    const ParsedCommandLine cmd = parseCommandLine(args, "w::h::x::y::a::cpt", longOptions, true);
    ShellOptions o;
    o.error = cmd.error;
    for (const ParsedOption& p : cmd.options) {
        // Empty both when the option had no value and when the value does not start with a number,
        // so -w and -wabc both leave the width alone.
        const std::optional<int> n = p.value ? leadingNumber(*p.value) : std::nullopt;
        switch (p.code) {
        case 'w':
            if (n && *n > 0) o.width = *n, o.placed = o.sized = true;
            break;
        case 'h':
            if (n && *n > 0) o.height = *n, o.placed = o.sized = true;
            break;
        case 'x':
            if (n) o.x = *n, o.placed = true;
            break;
        case 'y':
            if (n) o.y = *n, o.placed = true;
            break;
        // A bare -a gives 128, -a300 is held at 255 and -a-5 at 0.
        case 'a': o.alpha = n ? (*n < 0 ? 0 : (*n > 255 ? 255 : *n)) : 128; break;
        case 'c': o.colorKey = true; break;
        case 'p': o.popup = true; break;
        case 't': o.tool = true; break;
        case kHelp: o.help = true; break;
        case kVersion: o.version = true; break;
        case kDataDir: o.settings.dataDir = *p.value; break;
        case kServer: o.settings.serverUrl = *p.value; break;
        case kSeed: {
            const std::string& v = *p.value;
            char* end = nullptr;
            const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // strtoull itself would accept leading blanks or a minus sign, hence the test for a
            // digit first. *end catches trailing text as in 12a, and a number too big for strtoull
            // comes back as its maximum, which is above the limit.
            if (v.empty() || !std::isdigit(static_cast<unsigned char>(v[0])) || *end != 0 || s > 0xFFFFFFFFull) {
                // An error found earlier is kept, so the first problem is the one reported.
                if (o.error.empty()) o.error = "--seed needs a number from 0 to 4294967295, not \"" + v + "\"";
            } else {
                o.settings.seed = static_cast<uint32_t>(s);
            }
            break;
        }
        default: break;
        }
    }
    // This asks whether -a was given, not what its value is, so -a0 also turns -t off. It waits
    // for the end of the pass so that the order of the options does not matter.
    if (o.alpha || o.colorKey) o.tool = false;
    return o;
}

// A 480 wide client on a 1920 wide screen starts at 720; one wider than the screen gets a negative
// position.
int defaultWindowX(int screenWidth, int clientWidth) { return (screenWidth - clientWidth) / 2; }

int defaultWindowY(int screenHeight, int clientHeight) { return (screenHeight - clientHeight) / 4; }
