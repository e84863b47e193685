// SIGTERM, SIGINT and SIGHUP in each state of the game: the window ends within two seconds,
// a score-attack game is saved as on close, and nothing else touches the saved game.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Desktop.h"
#include "Play.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;
// The limit the tests hold the game to. The waits get 3000 ms more (5000 in all), so a late end is
// reported with the time it took and not just as a timeout.
constexpr int kEndWithinMs = 2000;

// The order matters: caseName uses the value as an index into kStateNames, so a new state goes
// into both lists at the same place.
enum class State { Title, FreeGame, ScoreAttack, SaveQuestion, TextEntry };

struct Case {
    State state;
    int signal;
};

// A file that cannot be opened gives the same empty string as an empty file. Callers that need the
// file to exist have to check for that themselves.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A saved free game made by the harness: new game, a little play, 保存 from the function menu.
bool makeSave(const std::string& dir, std::string& error) {
    const std::string script = dir + "/save.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the harness opens it.
    std::ofstream(script) << "wait 100\nkey Enter\nkey Enter\nwait 2000\nkey Cancel\nkey Up\nkey Enter\n"
                             "key Down\nkey Enter\nkey Enter\nwait 100\n";
    // `dir` is the data directory itself, so save.txt and harness-config come to lie beside the
    // save files; the listing at the end of the test allows for both.
    return runProgram({kBin + "/suisen-harness", "--data-dir", dir, "--seed", "3", script},
                      {"XDG_CONFIG_HOME=" + dir + "/harness-config"}, error, 60000) == 0;
}

// True once the window's top rows show the white edit line of a text entry.
bool entryOpen(Desktop& desk, unsigned long win) {
    Picture p;
    if (!desk.capture(win, p) || p.width < 20) return false;
    // Checks the third row without ten pixels at each end: in a 480 wide window x runs from 10 to
    // 469, pixels 970 to 1429 of the picture. The mask drops the alpha byte, and a single pixel
    // that is not white means no entry is open.
    for (int x = 10; x < p.width - 10; ++x)
        if ((p.pixels[static_cast<size_t>(2 * p.width + x)] & 0xFFFFFF) != 0xFFFFFF) return false;
    return true;
}

class Signals : public ::testing::TestWithParam<Case> {};

// Each case has its own directory, display and process. It makes a save with the harness, steers
// the real game into the state by keys, sends the signal and compares the save files byte for byte
// with what they held before.
TEST_P(Signals, EndTheGameInTimeAndKeepTheSaveAsTheRuleSays) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    const Case c = GetParam();
    const std::string dir = tempDir("suisen-signal");
    ASSERT_FALSE(dir.empty());
    const std::string data = dir + "/data";
    mkdir(data.c_str(), 0700);
    std::string error;
    ASSERT_TRUE(makeSave(data, error)) << error;
    const std::string header = readBytes(data + "/savedata_0.bin");
    const std::string game = readBytes(data + "/savedata_256.bin");
    // Without this a harness that saved nothing would go unnoticed: two missing files both read as
    // empty and would compare equal at the end.
    ASSERT_FALSE(game.empty());

    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child child({kBin + "/suisen", "-w480", "-h480", "-x0", "-y0", "--data-dir", data, "--seed", "7"},
                {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config",
                 "SUISEN_SERVER=http://127.0.0.1:9"},
                dir + "/suisen.log");
    ASSERT_TRUE(child.started());
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";
    // The key presses below name no window, so xdotool sends them to whichever one has the focus.
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // Presses the keys in turn, then leaves the game 700 ms to get to the next screen before
    // anything else is sent or checked.
    auto keys = [&](std::vector<std::string> names) {
        for (const std::string& k : names) ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", k}));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    };
    switch (c.state) {
    case State::Title:
        break;
    case State::FreeGame:
        keys({"Return", "Return"});
        break;
    case State::ScoreAttack:
        keys({"Return", "Down", "Return"});
        break;
    case State::SaveQuestion:
        keys({"Return", "Return"});
        ASSERT_TRUE(desk.sendClose(win));
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // -2 from a wait of 0 ms means the process is still running, so here the close has not
        // ended the game at once.
        ASSERT_EQ(child.wait(0), -2) << "the close did not ask whether to save";
        break;
    case State::TextEntry: {
        // その他, ログイン, the ID row, Enter: the edit line opens.
        keys({"Down", "Down", "Return"});
        keys({"Return"});
        keys({"Up", "Up", "Return"});
        bool open = false;
        // Looks up to 50 times with 100 ms between, about five seconds, and stops at the first
        // picture that shows the edit line.
        for (int i = 0; i < 50 && !(open = entryOpen(desk, win)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(open) << "no text entry opened";
        break;
    }
    }
    ASSERT_EQ(child.wait(0), -2) << "the game ended before the signal";
    // A new score-attack game saves itself as it starts; the signal's save must hold the
    // game as it is when the signal comes, later than that.
    const std::string gameBefore = readBytes(data + "/savedata_256.bin");

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.pid(), c.signal), 0);
    const int rc = child.wait(kEndWithinMs + 3000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    // This has to hold before the log and the save files are read; a game still running could be
    // writing them.
    ASSERT_NE(rc, -2) << "still running " << took.count() << " ms after the signal";
    EXPECT_LE(took.count(), kEndWithinMs);
    // wait() gives 128 + n for an end by signal n: 143 for SIGTERM, 130 for SIGINT, 129 for
    // SIGHUP. A game that caught the signal and then exited with 0 would fail here.
    EXPECT_EQ(rc, 128 + c.signal) << "ended by the signal";
    const std::string log = readBytes(dir + "/suisen.log");
    // An end within the limit is not enough: the log must also be free of the message that the
    // game did not end in time.
    EXPECT_EQ(log.find("did not end in time"), std::string::npos) << log;

    const std::string headerAfter = readBytes(data + "/savedata_0.bin");
    const std::string gameAfter = readBytes(data + "/savedata_256.bin");
    if (c.state == State::ScoreAttack) {
        EXPECT_NE(gameAfter, game) << "the score-attack game was not saved";
        EXPECT_NE(gameAfter, gameBefore) << "the score-attack game was not saved at the signal";
        // A save that was deleted or cut to nothing would also differ from both earlier contents,
        // so the two checks above need this one.
        EXPECT_FALSE(gameAfter.empty());
    } else {
        EXPECT_EQ(headerAfter, header) << "the save header changed";
        EXPECT_EQ(gameAfter, game) << "the saved game changed";
    }
    // No temporary file of a save is left behind.
    for (const auto& f : std::filesystem::directory_iterator(data)) {
        const std::string name = f.path().filename().string();
        // The last two names come from makeSave, which worked in this same directory.
        EXPECT_TRUE(name == "savedata_0.bin" || name == "savedata_256.bin" || name == "harness-config" ||
                    name == "save.txt")
            << name;
    }
    // After a failure the directory stays, with the log and the save files to look at.
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// A server that takes connections and never answers: the game's request waits on it.
class SilentServer {
public:
    // sin_port stays 0, so the system picks a free port and getsockname reads it back. If any step
    // fails the port remains 0, which the test checks. Nothing calls accept: the kernel completes
    // the connection from the listen queue, so the client gets through but receives no answer.
    SilentServer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(m_fd, 4) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentServer() {
        if (m_fd >= 0) close(m_fd);
    }
    int port() const { return m_port; }
    // True once a connection waits to be taken (within ms).
    bool connected(int ms) const {
        // A listening socket becomes readable when a connection is queued. As none is ever
        // accepted it stays readable, and asking again gives the same answer. A timeout (0) and an
        // error (-1) both count as not connected.
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, ms) == 1;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A signal while the game waits for a server ends it in order, not by the watchdog.
TEST(SignalsOnline, DuringAServerRequestTheGameEndsInOrder) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    const std::string dir = tempDir("suisen-signal");
    ASSERT_FALSE(dir.empty());
    // Declared before the desktop and the child, so it is destroyed after them: the socket stays
    // open as long as the game can be waiting on it.
    SilentServer server;
    ASSERT_GT(server.port(), 0);
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child child({kBin + "/suisen", "-w480", "-h480", "-x0", "-y0", "--data-dir", dir + "/data"},
                {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config",
                 "SUISEN_SERVER=http://127.0.0.1:" + std::to_string(server.port())},
                dir + "/suisen.log");
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    auto keys = [&](std::vector<std::string> names) {
        for (const std::string& k : names) ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", k}));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    };
    // Typing starts only once the edit line is seen, as earlier letters would go to the menu. The
    // pause in keys() after the final Return gives the line time to close, so the next call does
    // not mistake it for its own.
    auto entry = [&](const std::string& text) {
        bool open = false;
        for (int i = 0; i < 50 && !(open = entryOpen(desk, win)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(open) << "no text entry opened";
        ASSERT_TRUE(desk.xdotool({"type", "--delay", "40", text}));
        keys({"Return"});
    };
    // その他, ログイン, the ID, the password, then the login itself.
    keys({"Down", "Down", "Return"});
    keys({"Return"});
    keys({"Up", "Up", "Return"});
    entry("waiter");
    keys({"Down", "Return"});
    entry("waitpass1");
    keys({"Down", "Return"});
    ASSERT_TRUE(server.connected(5000)) << "the login never reached the server";
    // The queued connection shows only that the game has connected; the pause lets it go on to
    // wait for the answer before the signal comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(child.wait(0), -2);

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
    const int rc = child.wait(kEndWithinMs + 3000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LE(took.count(), kEndWithinMs);
    EXPECT_EQ(rc, 128 + SIGTERM);
    const std::string log = readBytes(dir + "/suisen.log");
    EXPECT_EQ(log.find("did not end in time"), std::string::npos) << log;
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

// A second signal while the first one's save is on disk: the save is finished, and the game
// ends by the first signal.
TEST(SignalsSaving, ASignalDuringTheSaveLetsItFinish) {
#ifdef SUISEN_SANITIZED
    GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
    const std::string dir = tempDir("suisen-signal");
    ASSERT_FALSE(dir.empty());
    const std::string data = dir + "/data";
    const std::string mark = dir + "/fsync-called";
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child child({kBin + "/suisen", "-w480", "-h480", "-x0", "-y0", "--data-dir", data, "--seed", "7"},
                {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "XDG_CONFIG_HOME=" + dir + "/config",
                 "SUISEN_SERVER=http://127.0.0.1:9", "LD_PRELOAD=" SUISEN_SLOWSYNC, "SUISEN_SLOW_FSYNC_MS=300",
                 "SUISEN_FSYNC_MARK=" + mark},
                dir + "/suisen.log");
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u) << "no window appeared";
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    for (const char* k : {"Return", "Down", "Return"}) ASSERT_TRUE(desk.xdotool({"key", "--delay", "80", k}));
    // Whatever the game wrote as it started is on disk by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    const std::string before = readBytes(data + "/savedata_256.bin");
    // The save made at the start may already have left the mark. If it stayed, the loop below
    // would end at once and the further signals could come before the signal's own save.
    unlink(mark.c_str());

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
    struct stat st{};
    // Looks every 5 ms for about a second; the steps are short so that the next signals still fall
    // within the slowed save.
    for (int i = 0; i < 200 && stat(mark.c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(stat(mark.c_str(), &st), 0) << "the signal's save never reached the disk";
    // The same signal again, and another: as an impatient user or a service manager sends.
    ASSERT_EQ(kill(child.pid(), SIGTERM), 0);
    ASSERT_EQ(kill(child.pid(), SIGINT), 0);
    const int rc = child.wait(kEndWithinMs + 3000);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_LE(took.count(), kEndWithinMs);
    // 143 and not 130: the SIGINT sent last must not replace the SIGTERM that began the end.
    EXPECT_EQ(rc, 128 + SIGTERM) << "not ended by the first signal";
    const std::string after = readBytes(data + "/savedata_256.bin");
    EXPECT_FALSE(after.empty()) << "the save was not finished";
    // `before` already holds the save made as the game started, so equal contents would mean the
    // signal's save never took its place.
    EXPECT_NE(after, before) << "the save was not finished";
    for (const auto& f : std::filesystem::directory_iterator(data)) {
        const std::string name = f.path().filename().string();
        // The harness does not run in this test, so only the two save files may be here; a
        // temporary file of an interrupted save fails.
        EXPECT_TRUE(name == "savedata_0.bin" || name == "savedata_256.bin") << "left behind: " << name;
    }
    if (!HasFailure()) std::filesystem::remove_all(dir);
}

const char* const kStateNames[] = {"Title", "FreeGame", "ScoreAttack", "SaveQuestion", "TextEntry"};

// Five states by three signals give 15 cases.
std::vector<Case> allCases() {
    std::vector<Case> v;
    for (State state : {State::Title, State::FreeGame, State::ScoreAttack, State::SaveQuestion, State::TextEntry})
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) v.push_back({state, sig});
    return v;
}

// {SaveQuestion, SIGINT} becomes "SaveQuestion_Int". Any signal other than SIGTERM and SIGINT is
// named "Hup", so a fourth one needs its own branch: GoogleTest requires the names to be unique.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const int sig = info.param.signal;
    return std::string(kStateNames[static_cast<int>(info.param.state)]) + "_" +
           (sig == SIGTERM ? "Term" : sig == SIGINT ? "Int" : "Hup");
}

INSTANTIATE_TEST_SUITE_P(EachStateAndSignal, Signals, ::testing::ValuesIn(allCases()), caseName);

}  // namespace
