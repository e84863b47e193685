/*
 * Exercises the scratch-pad streams on real files in throwaway directories. The pos in a URL picks
 * the file savedata_<pos>.bin, reads hand back its bytes, and written data replaces that file when
 * the stream is closed. Many tests hold to one promise: the old file survives whole unless the
 * close succeeds, and a failure reaches the pad's callback as an errno value. The last test covers
 * how the data and config directories follow from the settings, the XDG variables and HOME.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/Connector.h"
#include "support/Paths.h"
#include "support/Settings.h"

namespace fs = std::filesystem;

namespace {

// Owns one fresh directory for the length of a test and deletes it with its contents on leaving
// the scope. Declare it before streams that use the directory, so that they are destroyed first.
class TempDir {
public:
    TempDir() {
        std::string t = (fs::temp_directory_path() / "suisen-conn-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, so it needs a writable copy that ends in a zero
        // byte.
        std::vector<char> b(t.begin(), t.end());
        b.push_back('\0');
        path = mkdtemp(b.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::string path;
};

std::string readFile(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void writeFile(const std::string& p, const std::string& s) {
    std::ofstream f(p, std::ios::binary);
    f << s;
}

// Directory iteration has no fixed order, so the names are sorted to compare with a list. Leftover
// temporary files show up here too.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Connector, ScratchPadUrlsNameTheirFiles) {
    // An empty file name means the URL is refused. Only the part 0 after the slashes with a pos
    // made of digits yields a name, so text such as ../../ can't lead out of the pad's directory.
    const struct {
        const char* url;
        const char* file;
    } cases[] = {
        {"scratchpad:///0;pos=0", "savedata_0.bin"},
        {"scratchpad:///0;pos=256", "savedata_256.bin"},
        {"scratchpad:///0;pos=", ""},
        {"scratchpad:///1;pos=0", ""},
        {"http://host/x", ""},
        {"scratchpad:///0;pos=../../etc/passwd", ""},
        {"scratchpad:///0;pos=1/2", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Connector::fileName(c.url), c.file) << c.url;
}

TEST(Connector, AMissingSlotIsCreatedWithOneZeroByte) {
    TempDir tmp;
    // No level of not/yet/there exists, so opening the stream has to create the whole path.
    ScratchPad pad{tmp.path + "/not/yet/there", nullptr};
    DataInputStream in = Connector::openDataInputStream(pad, "scratchpad:///0;pos=0");
    EXPECT_EQ(in.readByte(), 0);
    // The end right after the first byte shows that the stream holds exactly the one byte put into
    // the new file.
    EXPECT_THROW(in.readByte(), EOFException);
    in.close();
    EXPECT_EQ(readFile(pad.dir + "/savedata_0.bin"), std::string(1, '\0'));
    // Opening one slot must not create another.
    EXPECT_FALSE(fs::exists(pad.dir + "/savedata_256.bin"));
}

TEST(Connector, AnExistingSlotIsReadAsItIs) {
    TempDir tmp;
    ScratchPad pad{tmp.path, nullptr};
    writeFile(tmp.path + "/savedata_256.bin", std::string("\x01\x02\x03", 3));
    DataInputStream in = Connector::openDataInputStream(pad, "scratchpad:///0;pos=256");
    EXPECT_EQ(in.remaining(), 3);
    // Values are read high byte first: 01 02 gives 0x0102, and the third byte is left for
    // readByte.
    EXPECT_EQ(in.readShort(), 0x0102);
    EXPECT_EQ(in.readByte(), 3);
    EXPECT_THROW(in.readByte(), EOFException);
}

TEST(Connector, AWrittenSlotReplacesTheOldFileOnlyWhenClosed) {
    TempDir tmp;
    std::vector<int> failures;
    // The callback collects each errno it is given, so the test can check both the value and how
    // often it was called.
    ScratchPad pad{tmp.path, [&](int e) { failures.push_back(e); }};
    std::string file = tmp.path + "/savedata_256.bin";
    writeFile(file, "old");
    {
        DataOutputStream out = Connector::openDataOutputStream(pad, "scratchpad:///0;pos=256");
        out.writeInt(10);
        // The int is already written to the stream here, yet the slot still shows the old text;
        // only close may change it.
        EXPECT_EQ(readFile(file), "old");
        out.close();
    }
    // 10 is stored high byte first as 00 00 00 0A. The length 4 is needed because the literal
    // starts with a zero byte, where a plain C string would end.
    EXPECT_EQ(readFile(file), std::string("\0\0\0\x0A", 4));
    // Finding the slot alone shows that no temporary file is left after a successful save.
    EXPECT_EQ(entries(tmp.path), std::vector<std::string>{"savedata_256.bin"});
    EXPECT_TRUE(failures.empty());
}

TEST(Connector, AStreamAbandonedBeforeCloseKeepsTheOldFile) {
    TempDir tmp;
    ScratchPad pad{tmp.path, nullptr};
    std::string file = tmp.path + "/savedata_256.bin";
    writeFile(file, "old");
    {
        DataOutputStream out = Connector::openDataOutputStream(pad, "scratchpad:///0;pos=256");
        // 400,000 bytes go in without a close. The destructor must drop them and leave neither a
        // changed slot nor a temporary file.
        for (int i = 0; i < 100000; ++i) out.writeInt(i);
    }
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(tmp.path), std::vector<std::string>{"savedata_256.bin"});
}

TEST(Connector, ASlotThatCannotBeOpenedIsReportedAndWritesNowhere) {
    TempDir tmp;
    // A regular file stands where the path needs a directory, which makes the system report
    // ENOTDIR, even for a user with full rights.
    writeFile(tmp.path + "/plain", "x");
    std::vector<int> failures;
    ScratchPad pad{tmp.path + "/plain/dir", [&](int e) { failures.push_back(e); }};
    DataOutputStream out = Connector::openDataOutputStream(pad, "scratchpad:///0;pos=0");
    out.writeInt(5);
    out.close();
    // A single entry: the open reports the failure, and the later write and close add no second
    // report.
    EXPECT_EQ(failures, std::vector<int>{ENOTDIR});
    EXPECT_TRUE(out.bytes().empty());
    DataInputStream in = Connector::openDataInputStream(pad, "scratchpad:///0;pos=0");
    // A stream that could not be opened throws IOException, unlike one that has run out of bytes,
    // which throws EOFException.
    EXPECT_THROW(in.readByte(), IOException);
}

// A write that fails half-way (here: the file size limit, like a full disk) must keep the
// old file and say why.
TEST(Connector, AFailedWriteKeepsTheOldFileAndIsReported) {
    TempDir tmp;
    std::vector<int> failures;
    ScratchPad pad{tmp.path, [&](int e) { failures.push_back(e); }};
    std::string file = tmp.path + "/savedata_256.bin";
    writeFile(file, "old");
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with EFBIG instead.
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. 1000 bytes
    // is far below the 400,000 written, so the failure comes partway through.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        DataOutputStream out = Connector::openDataOutputStream(pad, "scratchpad:///0;pos=256");
        for (int i = 0; i < 100000; ++i) out.writeInt(i);
        out.close();
    }
    // The limit and the signal setting belong to the whole process, so both are put back before
    // the checks and before later tests write files.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(failures, std::vector<int>{EFBIG});
    EXPECT_EQ(readFile(file), "old");
    EXPECT_EQ(entries(tmp.path), std::vector<std::string>{"savedata_256.bin"});
}

// Only regular files are read: a FIFO would block the start for good, a device could be read
// without end, and a file larger than the slot can hold is no slot.
TEST(Connector, OnlyARegularFileOfTheSlotsSizeIsOpenedForReading) {
    TempDir tmp;
    ScratchPad pad{tmp.path, nullptr};
    const std::string dir = tmp.path;
    // The slot size passed below is 33, so 33 bytes just fit and 34 are one too many.
    writeFile(dir + "/savedata_1.bin", std::string(33, 'h'));
    writeFile(dir + "/savedata_2.bin", std::string(34, 'h'));
    ASSERT_EQ(mkfifo((dir + "/savedata_3.bin").c_str(), 0600), 0);
    // Held open for writing here, so that a blocking open would return rather than hang.
    const int writer = open((dir + "/savedata_3.bin").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // Links are judged by what they point to: this one leads to a device and is refused, while
    // savedata_6.bin leads to a regular file and opens.
    fs::create_symlink("/dev/zero", dir + "/savedata_4.bin");
    fs::create_directory(dir + "/savedata_5.bin");
    fs::create_symlink(dir + "/savedata_1.bin", dir + "/savedata_6.bin");
    struct Case {
        const char* name;
        int err;  // 0: opened
    } cases[] = {
        {"savedata_1.bin", 0},     {"savedata_2.bin", EFBIG}, {"savedata_3.bin", EINVAL},
        {"savedata_4.bin", EINVAL}, {"savedata_5.bin", EINVAL}, {"savedata_6.bin", 0},
    };
    for (const Case& c : cases) {
        // Cleared so that a value left from the previous case can't pass for this one's error.
        errno = 0;
        const int fd = Connector::CreateFile_read(pad, c.name, 33);
        if (c.err == 0) {
            EXPECT_GE(fd, 0) << c.name;
            // Larger than the file, so a count of 33 is the file's real length and not the
            // buffer's.
            char b[40];
            EXPECT_EQ(read(fd, b, sizeof b), 33) << c.name;  // a plain blocking read
        } else {
            EXPECT_EQ(fd, -1) << c.name;
            EXPECT_EQ(errno, c.err) << c.name;
        }
        if (fd >= 0) close(fd);
    }
    close(writer);
    // Through the stream: refused files read as a stream that could not be opened.
    DataInputStream fifo = Connector::openDataInputStream(pad, "scratchpad:///0;pos=3");
    EXPECT_THROW(fifo.readByte(), IOException);
    // The last argument is the slot's size. The same 34-byte file is refused with 33 and read with
    // 34.
    DataInputStream big = Connector::openDataInputStream(pad, "scratchpad:///0;pos=2", 33);
    EXPECT_THROW(big.readByte(), IOException);
    DataInputStream fits = Connector::openDataInputStream(pad, "scratchpad:///0;pos=2", 34);
    EXPECT_EQ(fits.readByte(), 'h');
}

// A kill during a save leaves its temporary file behind; the next save of that slot removes
// such files, and nothing else.
TEST(Connector, AWriteRemovesTheTemporaryFilesEarlierWritesLeftBehind) {
    TempDir tmp;
    ScratchPad pad{tmp.path, nullptr};
    const std::string dir = tmp.path;
    const std::vector<std::string> stale = {"savedata_256.bin.tmp-a1B2c3", "savedata_256.bin.tmp-ZZZZZZ"};
    for (const std::string& n : stale) writeFile(dir + "/" + n, "left by a kill");
    std::vector<std::string> kept = {
        "savedata_256.bin.tmp-abc",      // not six characters
        "savedata_256.bin.tmp-abc.de",   // not letters and digits
        "savedata_256.bin.tmpxabcdef",   // another name
        "savedata_0.bin.tmp-abcdef",     // another slot's: its own save removes it
        "mine.bin.tmp-abcdef",           // not a slot at all
        "savedata_256.bin.tmp-locked",   // being written right now
    };
    for (const std::string& n : kept) writeFile(dir + "/" + n, "keep");
    // Both names fit the pattern with six letters, so it is only being a directory or a link that
    // keeps them from being removed.
    fs::create_directory(dir + "/savedata_256.bin.tmp-dirdir");
    fs::create_symlink(dir + "/mine.bin.tmp-abcdef", dir + "/savedata_256.bin.tmp-linkto");
    kept.insert(kept.end(), {"savedata_256.bin.tmp-dirdir", "savedata_256.bin.tmp-linkto"});
    const int busy = open((dir + "/savedata_256.bin.tmp-locked").c_str(), O_RDWR);
    ASSERT_GE(busy, 0);
    // flock belongs to the open file, not to the process, so this lock also holds against a second
    // open made by the save in this same process.
    ASSERT_EQ(flock(busy, LOCK_EX), 0);

    DataOutputStream out = Connector::openDataOutputStream(pad, "scratchpad:///0;pos=256");
    out.writeInt(7);
    out.close();
    // Closing releases the lock, so it has to wait until the save is done.
    close(busy);
    std::vector<std::string> want = kept;
    want.push_back("savedata_256.bin");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(dir), want);
    EXPECT_EQ(readFile(dir + "/savedata_256.bin"), std::string("\0\0\0\7", 4));
    EXPECT_EQ(readFile(dir + "/savedata_256.bin.tmp-locked"), "keep");
}

// Sets a variable, or unsets it when value is null, and restores the earlier state on leaving the
// scope, including the state of not being set. It keeps only the pointer to the name, so the name
// must outlive the object; the tests pass literals.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : m_name(name) {
        // The old value is copied because the text getenv points to may change once setenv is
        // called.
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~EnvVar() {
        if (m_old) setenv(m_name, m_old->c_str(), 1); else unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(Paths, DataAndConfigDirectories) {
    // A setting wins and is used as it is. Next comes an absolute XDG path with /suisen added; a
    // relative or unset one is passed over in favour of the default below HOME.
    const struct {
        const char* setting;
        const char* xdg;
        const char* data;
        const char* config;
    } cases[] = {
        {"/chosen", "/xdg", "/chosen", "/chosen"},
        {"", "/xdg", "/xdg/suisen", "/xdg/suisen"},
        {"", "relative", "/home/p/.local/share/suisen", "/home/p/.config/suisen"},
        {"", nullptr, "/home/p/.local/share/suisen", "/home/p/.config/suisen"},
    };
    EnvVar home("HOME", "/home/p");
    for (const auto& c : cases) {
        EnvVar data("XDG_DATA_HOME", c.xdg);
        EnvVar config("XDG_CONFIG_HOME", c.xdg);
        Settings s;
        s.dataDir = c.setting;
        s.configDir = c.setting;
        EXPECT_EQ(dataDirectory(s), c.data) << c.setting << " " << (c.xdg ? c.xdg : "-");
        EXPECT_EQ(configDirectory(s), c.config) << c.setting << " " << (c.xdg ? c.xdg : "-");
    }
}

}  // namespace
