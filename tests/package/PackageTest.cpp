// The Debian package as a user gets it: built from this tree with CPack, checked by lintian,
// unpacked into a scratch root, and its programs run from there with the source and build
// trees hidden, so nothing they need can come from either.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <glob.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Desktop.h"
#include "Play.h"

namespace {

const std::string kSrc = SUISEN_SOURCE_DIR;
const std::string kBin = SUISEN_BINARY_DIR;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the package into dir; the path of the .deb, empty on failure (with cpack's output).
std::string buildPackage(const std::string& dir, std::string& out) {
    if (runProgram({"cpack", "-G", "DEB", "--config", kBin + "/CPackConfig.cmake", "-B", dir}, {}, out, 300000) != 0)
        return "";
    glob_t g{};
    std::string deb;
    if (glob((dir + "/*.deb").c_str(), 0, nullptr, &g) == 0 && g.gl_pathc == 1) deb = g.gl_pathv[0];
    globfree(&g);
    return deb;
}

// The source and build trees become empty directories for the program: a private mount
// namespace with an empty file system mounted over each (the build tree first, since it may
// lie inside the source tree).
std::vector<std::string> withoutTrees(const std::vector<std::string>& argv) {
    std::vector<std::string> v = {"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                  "mount -t tmpfs tmpfs \"$1\" && mount -t tmpfs tmpfs \"$2\" && shift 2 && exec \"$@\"",
                                  "sh", kBin, kSrc};
    v.insert(v.end(), argv.begin(), argv.end());
    return v;
}

bool canHideTrees(std::string& why) {
    std::string out;
    if (runProgram(withoutTrees({"true"}), {}, out, 20000) == 0) return true;
    why = "no private mount namespace here (needs root or user namespaces): " + out;
    return false;
}

class Package : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef SUISEN_SANITIZED
        GTEST_SKIP() << "the package is made and tried from the plain build";
#endif
        m_dir = tempDir("suisen-package");
        ASSERT_FALSE(m_dir.empty());
        std::string out;
        m_deb = buildPackage(m_dir + "/deb", out);
        ASSERT_FALSE(m_deb.empty()) << out;
    }
    void TearDown() override {
        if (!m_dir.empty() && !HasFailure()) std::filesystem::remove_all(m_dir);
    }
    // Unpacks the package into m_dir/root.
    std::string unpack() {
        const std::string root = m_dir + "/root";
        std::string out;
        EXPECT_EQ(runProgram({"dpkg", "-x", m_deb, root}, {}, out), 0) << out;
        return root;
    }
    std::string field(const std::string& name) {
        std::string out;
        runProgram({"dpkg-deb", "-f", m_deb, name}, {}, out);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    std::string m_dir;
    std::string m_deb;
};

TEST_F(Package, LintianFindsNoErrorOrWarning) {
    std::string out;
    int rc = runProgram({"sh", "-c", "lintian --fail-on error,warning --no-tag-display-limit \"$0\" 2>&1", m_deb}, {},
                        out, 300000);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_FALSE(std::regex_search(out, std::regex("(^|\n)[EW]: "))) << out;
}

TEST_F(Package, HoldsTheProgramsAndDesktopFilesAndDependsOnWhatTheyUse) {
    EXPECT_EQ(field("Package"), "suisen");
    EXPECT_EQ(field("Version"), SUISEN_VERSION_TEXT);
    const std::string depends = field("Depends");
    // The font is found by name at run time and the browser launcher is started as a program,
    // so no library dependency brings them; the libraries come from dpkg-shlibdeps.
    for (const char* dep : {"fonts-ipafont-gothic", "xdg-utils", "libsdl2-2.0-0", "libfreetype6", "libcurl4",
                            "libsqlite3-0", "libc6"})
        EXPECT_TRUE(std::regex_search(depends, std::regex(std::string("(^|, )") + dep + "( |,|$)")))
            << dep << " missing from " << depends;

    const std::string root = unpack();
    const std::string share = root + "/usr/share";
    std::vector<std::string> files = {
        root + "/usr/games/suisen", root + "/usr/sbin/suisen-server", share + "/applications/suisen.desktop",
        share + "/metainfo/" SUISEN_APPSTREAM_ID ".metainfo.xml", share + "/icons/hicolor/scalable/apps/suisen.svg",
        share + "/man/man6/suisen.6.gz", share + "/man/man8/suisen-server.8.gz", share + "/doc/suisen/copyright"};
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        files.push_back(share + "/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                        "/apps/suisen.png");
    for (const std::string& f : files) {
        struct stat st{};
        EXPECT_EQ(stat(f.c_str(), &st), 0) << f;
    }
}

// The program of the desktop entry's Exec line (field codes dropped), as found in the root.
std::string execProgram(const std::string& root, std::vector<std::string>& args) {
    const std::string text = readText(root + "/usr/share/applications/suisen.desktop");
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("\nExec=([^\n]*)\n"))) return "";
    std::istringstream words(m[1].str());
    std::string program, w;
    words >> program;
    while (words >> w)
        if (w.size() != 2 || w[0] != '%') args.push_back(w);
    for (const char* dir : {"/usr/bin/", "/usr/games/"}) {
        const std::string p = root + dir + program;
        if (access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

TEST_F(Package, InstalledGameStartsFromItsDesktopEntryAndPlays) {
    std::string why;
    if (!canHideTrees(why)) GTEST_SKIP() << why;
    const std::string root = unpack();
    std::vector<std::string> argv;
    const std::string program = execProgram(root, argv);
    ASSERT_FALSE(program.empty()) << "the Exec line names no program of the package";
    argv.insert(argv.begin(), program);
    // A fixed map, so the window's pictures can be compared with the harness's.
    argv.insert(argv.end(), {"--seed", "7"});

    std::string out;
    ASSERT_TRUE(harnessPictures(kBin + "/suisen-harness", kFirstSteps, m_dir, out)) << out;
    const std::string home = m_dir + "/home";
    mkdir(home.c_str(), 0700);
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    // The window opens in the middle of the screen, where the pointer starts: out of its way,
    // or the menus would follow it.
    ASSERT_TRUE(desk.xdotool({"mousemove", "1020", "760"}));
    Child game(withoutTrees(argv),
               {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
                "XDG_CONFIG_HOME=" + home + "/config", "SUISEN_SERVER=http://127.0.0.1:9"},
               m_dir + "/suisen.log");
    ASSERT_TRUE(game.started());
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared; " << readText(m_dir + "/suisen.log");
    playAndCompare(desk, win, kFirstSteps, m_dir);

    // Closed with the save question answered "はい": the save lands in the default data folder.
    ASSERT_TRUE(desk.sendClose(win));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", "Return"}));
    EXPECT_EQ(game.wait(20000), 0) << readText(m_dir + "/suisen.log");
    struct stat st{};
    EXPECT_EQ(stat((home + "/data/suisen/savedata_256.bin").c_str(), &st), 0);
}

// The status line of GET path from 127.0.0.1:port; empty when there is no answer.
std::string statusLine(int port, const std::string& path) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        const std::string req = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
            char buf[512];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) reply.assign(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return reply.substr(0, reply.find("\r\n"));
}

TEST_F(Package, InstalledServerServesFromAScratchDirectory) {
    std::string why;
    if (!canHideTrees(why)) GTEST_SKIP() << why;
    const std::string root = unpack();
    const std::string data = m_dir + "/server-data";
    const std::string log = m_dir + "/server.log";
    Child server(withoutTrees({root + "/usr/sbin/suisen-server", "--listen", "127.0.0.1:0", "--data-dir", data}), {},
                 log);
    ASSERT_TRUE(server.started());
    std::smatch m;
    std::string text;
    const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)");
    for (int i = 0; i < 200 && !std::regex_search(text, m, listening); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        text = readText(log);
    }
    ASSERT_FALSE(m.empty()) << text;
    const int port = std::stoi(m[1].str());
    const std::string status = statusLine(port, "/personal/");
    EXPECT_TRUE(std::regex_match(status, std::regex("HTTP/1\\.[01] 200 OK"))) << status << "\n" << text;
    struct stat st{};
    ASSERT_EQ(stat((data + "/server.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the accounts database is the owner's alone";
    kill(server.pid(), SIGTERM);
    EXPECT_EQ(server.wait(5000), 0) << readText(log);
}

}  // namespace
