#pragma once
// Run-time settings that come from the command line or the environment.
#include <cstdint>
#include <optional>
#include <string>

struct Settings {
    std::string dataDir;      // empty: the XDG data directory (resolved by persistence)
    std::string configDir;    // empty: the XDG config directory (password store)
    std::string serverUrl;    // empty: SUISEN_SERVER, else http://127.0.0.1:8080
    std::optional<uint32_t> seed;  // fixed map seed instead of the clock
};
