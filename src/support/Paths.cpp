/*
 * Works out two directory paths afresh on each call from the settings and the environment, without
 * checking that they exist.
 */
#include "support/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "support/Settings.h"

namespace {

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; the account's entry in the user database is asked next, and
    // the working directory is the last resort.
    if (home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

// XDG base directories count only when they are absolute paths.
std::string xdg(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && v[0] == '/') return std::string(v) + "/suisen";
    return homeDirectory() + fallback;
}

}  // namespace

std::string dataDirectory(const Settings& settings) {
    if (!settings.dataDir.empty()) return settings.dataDir;
    return xdg("XDG_DATA_HOME", "/.local/share/suisen");
}

std::string configDirectory(const Settings& settings) {
    if (!settings.configDir.empty()) return settings.configDir;
    return xdg("XDG_CONFIG_HOME", "/.config/suisen");
}
