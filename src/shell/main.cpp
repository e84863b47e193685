// The desktop program: the game in a window.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/Options.h"
#include "shell/Window.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ShellOptions options = parseOptions(args);
    for (const std::string& w : options.warnings) std::fprintf(stderr, "suisen: %s\n", w.c_str());
    if (options.help) {
        std::fputs(kShellUsage, stdout);
        return 0;
    }
    return runGameWindow(options);
}
