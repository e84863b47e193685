#include "shell/Options.h"

#include <cctype>
#include <cstdlib>

const char* const kShellUsage =
    "usage: suisen [-wN] [-hN] [-xN] [-yN] [-a[N]] [-c] [-p] [-t]\n"
    "              [--data-dir DIR] [--seed N] [--server URL] [--help]\n"
    "  -wN -hN      client width and height in pixels (default 480 x 480)\n"
    "  -xN -yN      window position (default: centred, a quarter of the free height down)\n"
    "  -a[N]        translucent window with alpha N, 0-255 (default 128)\n"
    "  -c           black becomes transparent\n"
    "  -p           borderless window\n"
    "  -t           small utility window (ignored with -a or -c)\n"
    "  --data-dir   where saves live (default $XDG_DATA_HOME/suisen or ~/.local/share/suisen)\n"
    "  --seed       fixed seed for new maps (reproducible games)\n"
    "  --server     game server URL (default $SUISEN_SERVER or http://127.0.0.1:8080)\n";

namespace {

// The decimal number right after the letter, like atoi: digits up to the first other char.
std::optional<int> numberAfter(const std::string& arg) {
    size_t p = 2;
    bool neg = false;
    if (p < arg.size() && (arg[p] == '-' || arg[p] == '+')) {
        neg = arg[p] == '-';
        ++p;
    }
    if (p >= arg.size() || !std::isdigit(static_cast<unsigned char>(arg[p]))) return std::nullopt;
    long v = 0;
    while (p < arg.size() && std::isdigit(static_cast<unsigned char>(arg[p]))) {
        v = v * 10 + (arg[p] - '0');
        if (v > 1000000) v = 1000000;
        ++p;
    }
    return static_cast<int>(neg ? -v : v);
}

}  // namespace

ShellOptions parseOptions(const std::vector<std::string>& args) {
    ShellOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::optional<std::string> {
            std::string prefix = std::string(name) + "=";
            if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
            if (a == name && i + 1 < args.size()) return args[++i];
            if (a == name) o.warnings.push_back(std::string(name) + " needs a value");
            return std::nullopt;
        };
        if (a.rfind("--", 0) == 0) {
            std::string name = a.substr(0, a.find('='));
            if (name == "--help") {
                o.help = true;
            } else if (name == "--data-dir") {
                if (auto v = value("--data-dir")) o.settings.dataDir = *v;
            } else if (name == "--server") {
                if (auto v = value("--server")) o.settings.serverUrl = *v;
            } else if (name == "--seed") {
                if (auto v = value("--seed")) {
                    char* end = nullptr;
                    unsigned long s = std::strtoul(v->c_str(), &end, 10);
                    if (v->empty() || *end != 0) o.warnings.push_back("--seed needs a number: " + *v);
                    else o.settings.seed = static_cast<uint32_t>(s);
                }
            } else {
                o.warnings.push_back("unknown option " + a);
            }
            continue;
        }
        if (a.size() < 2 || a[0] != '-') continue;
        std::optional<int> n = numberAfter(a);
        switch (a[1]) {
        case 'w': if (n && *n > 0) o.width = *n; break;
        case 'h': if (n && *n > 0) o.height = *n; break;
        case 'x': if (n) o.x = *n; break;
        case 'y': if (n) o.y = *n; break;
        case 'a': o.alpha = n ? (*n < 0 ? 0 : (*n > 255 ? 255 : *n)) : 128; break;
        case 'c': o.colorKey = true; break;
        case 'p': o.popup = true; break;
        case 't': o.tool = true; break;
        default: break;  // other letters are ignored
        }
    }
    if (o.alpha || o.colorKey) o.tool = false;
    return o;
}

int defaultWindowX(int screenWidth, int clientWidth) { return (screenWidth - clientWidth) / 2; }

int defaultWindowY(int screenHeight, int clientHeight) { return (screenHeight - clientHeight) / 4; }
