/*
 * Checks on disk how PasswordStore keeps one password: it reads back byte for byte, its file stays
 * closed to others, and unusable content is refused. Each test declares its TempDir before the
 * store, so the folder outlives the store and goes when the test ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/PasswordStore.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "suisen-pass-XXXXXX").string();
        std::vector<char> b(t.begin(), t.end());
        // mkdtemp writes into a C string, so the copy needs its own terminator.
        b.push_back('\0');
        path = mkdtemp(b.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::string path;
};

int modeOf(const std::string& p) {
    // Zeroed first: if stat fails, the mode reads as 0 and matches no expected value.
    struct stat st {};
    stat(p.c_str(), &st);
    return static_cast<int>(st.st_mode & 0777);
}

TEST(PasswordStore, KeepsThePasswordInAnOwnerOnlyFile) {
    TempDir tmp;
    PasswordStore store(tmp.path + "/config/suisen");
    EXPECT_EQ(store.load(), std::nullopt);
    int err = 0;
    // Bytes outside ASCII must come back unchanged.
    ASSERT_TRUE(store.save("pa\x83\x58word", err)) << err;
    EXPECT_EQ(store.load(), std::optional<std::string>("pa\x83\x58word"));
    EXPECT_EQ(modeOf(store.path()), 0600);
    EXPECT_EQ(modeOf(tmp.path + "/config/suisen"), 0700);
    ASSERT_TRUE(store.save("second", err));
    EXPECT_EQ(store.load(), std::optional<std::string>("second"));
    // After two saves just one entry may remain, with no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path + "/config/suisen"), fs::directory_iterator()), 1);
}

TEST(PasswordStore, AStoreOthersCouldReadIsClosedToThem) {
    TempDir tmp;
    PasswordStore store(tmp.path);
    {
        std::ofstream f(store.path());
        f << "secret";
    }
    chmod(store.path().c_str(), 0644);
    // Loading alone tightens the mode from 0644 to 0600.
    EXPECT_EQ(store.load(), std::optional<std::string>("secret"));
    EXPECT_EQ(modeOf(store.path()), 0600);
}

TEST(PasswordStore, RefusesWhatCannotBeAPassword) {
    TempDir tmp;
    PasswordStore store(tmp.path);
    int err = 0;
    EXPECT_FALSE(store.save(std::string(PasswordStore::MAX_BYTES + 1, 'x'), err));
    EXPECT_EQ(err, EINVAL);
    EXPECT_EQ(store.load(), std::nullopt);
    // A folder in the file's place counts as no password.
    fs::create_directory(store.path());
    EXPECT_EQ(store.load(), std::nullopt);
}

}  // namespace
