#pragma once
// The script's key names and the canvas key index (scan code, +256 when extended) each one
// drives: the same index the desktop program gives the physical key, so a script presses
// exactly what a player would.
#include <string>
#include <vector>

// -1 for a name the script does not know.
int keyIndexFromName(const std::string& name);
// Every name, for messages.
const std::vector<std::string>& keyNames();
