#pragma once
// The player's server password, kept out of the save files: one file readable by its owner
// only (mode 0600) in the configuration directory. Its contents are never logged or shown.
#include <optional>
#include <string>

class PasswordStore {
public:
    explicit PasswordStore(std::string dir) : m_dir(std::move(dir)) {}

    // The stored password's bytes; nullopt when none is stored or it cannot be read.
    std::optional<std::string> load() const;
    // Replaces the stored password (whole, synced, mode 0600); false with errno in err.
    bool save(const std::string& password, int& err) const;
    std::string path() const { return m_dir + "/" + FILE_NAME; }

    static constexpr const char* FILE_NAME = "password";
    static constexpr size_t MAX_BYTES = 64;

private:
    std::string m_dir;
};
