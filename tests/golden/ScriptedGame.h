#pragma once
// Tests that play the game through harness script lines: a temporary data directory for its
// saves and password store, map seed 1, and a helper that runs lines and fails the test at the
// first line that fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "Runner.h"
#include "Script.h"
#include "support/Settings.h"

class ScriptedGameDir {
public:
    ScriptedGameDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "suisen-game-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) m_dir = pattern;
        settings.dataDir = m_dir;
        settings.configDir = m_dir;
        settings.seed = 1;
    }
    ~ScriptedGameDir() {
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }
    ScriptedGameDir(const ScriptedGameDir&) = delete;
    ScriptedGameDir& operator=(const ScriptedGameDir&) = delete;

    bool ok() const { return !m_dir.empty(); }
    const std::string& dir() const { return m_dir; }
    Settings settings;

private:
    std::string m_dir;
};

// Runs script lines on r; `name` prefixes the harness's messages.
inline void runScriptLines(Runner& r, const std::string& lines, const std::string& name) {
    const Script s = parseScript(lines);
    ASSERT_TRUE(s.ok()) << s.errors[0].message;
    ASSERT_EQ(r.run(s, name), Runner::OK);
}
