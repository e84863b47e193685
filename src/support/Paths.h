#pragma once
// Where the game keeps its files. Nothing is created here; the users of a directory create
// it on first use.
#include <string>

struct Settings;

// The save files: Settings::dataDir, else $XDG_DATA_HOME/suisen, else ~/.local/share/suisen.
std::string dataDirectory(const Settings& settings);
// The password store: Settings::configDir, else $XDG_CONFIG_HOME/suisen, else ~/.config/suisen.
std::string configDirectory(const Settings& settings);
