#pragma once
// Opens a web page in the user's browser through xdg-open.
#include <string>

// Starts `xdg-open URL` with an argument vector (never through a shell) and waits a few
// seconds for its verdict. False, with a message in `error`, when it could not be started or
// reported a failure (exit code 3: no browser found). A launcher still running after the wait
// is taken as success and reaped later.
bool launchWithXdgOpen(const std::string& url, std::string& error);
