// The desktop program: the game in a window.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/Options.h"
#include "shell/Window.h"
#include "support/CommandLine.h"

// A parse error wins over help and version: it goes to stderr with the usage and exits with 2.
// Help and version print to stdout and exit with 0 without opening a window.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ShellOptions options = parseOptions(args);
    if (!options.error.empty()) {
        std::fprintf(stderr, "suisen: %s\n%s", options.error.c_str(), kShellUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kShellUsage, stdout);
        return 0;
    }
    if (options.version) {
        std::fputs(versionText("suisen").c_str(), stdout);
        return 0;
    }
    return runGameWindow(options);
}
