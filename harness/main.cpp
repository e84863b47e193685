// suisen-harness: the game driven headless by a script on a virtual clock.
#include <iostream>
#include <string>
#include <vector>

#include "Args.h"
#include "Runner.h"
#include "support/CommandLine.h"

int main(int argc, char** argv) {
    const HarnessArgs args = parseHarnessArgs(std::vector<std::string>(argv + 1, argv + argc));
    if (args.help) {
        std::cout << kHarnessUsage;
        return 0;
    }
    if (args.version) {
        std::cout << versionText("suisen-harness");
        return 0;
    }
    if (!args.error.empty()) {
        std::cerr << "suisen-harness: " << args.error << "\n" << kHarnessUsage;
        return 2;
    }
    return runHarness(args, std::cerr);
}
