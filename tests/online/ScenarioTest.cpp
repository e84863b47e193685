// The online scenarios: every tests/scenario/online_*.txt is a harness script played against a
// real game server on loopback. Lines starting with "# online:" say what the server and the
// data directory hold before the run and what is checked after it:
//   # online: account ID PASS NICK          the account is registered before the run
//   # online: server-down                   the game is pointed at a port where nothing listens
//   # online: server-silent                 ... at a port that takes connections but never
//                                           answers, so every request runs into its timeout
//   # online: saved-game MODE MS            a game of MODE (free or score-attack) on a fresh
//                                           map, saved as resumable with its clock at MS
//   # online: after local-status N          the local save's status afterwards
//   # online: after stored ID PASS          the server holds the local save byte for byte, as
//                                           sent with status 2
//   # online: after not-stored ID PASS      the server holds no saved game for the account
//   # online: after ranked NICK             the ranking page lists NICK with the score that the
//                                           local save holds as sent
// The harness itself runs the script's keys and its expectations on the game state.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "OnlineFixture.h"
#include "persistence/GameSaves.h"
#include "support/Text.h"

namespace onlinetest {
namespace {

namespace fs = std::filesystem;

// A harness run that takes longer than this has hung (a request waits at most the
// transport's timeouts, and a scenario makes a handful of them).
constexpr int kHungSeconds = 180;

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

struct Scenario {
    std::string name;
    std::string path;
    std::vector<std::vector<std::string>> before, after;
    std::vector<std::string> harnessOptions;
};

// Test names carry the script's name; a failure names its path.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.path; }

Scenario readScenario(const fs::path& path) {
    Scenario s{path.stem().string(), path.string(), {}, {}, {}};
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# online:", 0) == 0) {
            std::vector<std::string> w = words(line.substr(9));
            if (w.empty()) continue;
            if (w[0] == "after") s.after.emplace_back(w.begin() + 1, w.end());
            else s.before.push_back(w);
        } else if (line.rfind("# harness:", 0) == 0) {
            for (const std::string& o : words(line.substr(10))) s.harnessOptions.push_back(o);
        }
    }
    return s;
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    fs::path dir = fs::path(SUISEN_SOURCE_DIR) / "tests" / "scenario";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string n = e.path().filename().string();
        if (n.rfind("online_", 0) == 0 && e.path().extension() == ".txt") out.push_back(readScenario(e.path()));
    }
    std::sort(out.begin(), out.end(), [](const Scenario& a, const Scenario& b) { return a.name < b.name; });
    return out;
}

// A loopback port that was free a moment ago: nothing listens there.
int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// A loopback port that takes connections (the system completes them) and never answers.
class SilentPort {
public:
    SilentPort() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (m_fd >= 0 && bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 && listen(m_fd, 8) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (m_fd >= 0) close(m_fd);
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

struct HarnessRun {
    int status = -1;  // exit status; -1 killed as hung or not started
    std::string output;
};

// Runs the harness in dir, its output (stdout and stderr) kept for the failure message.
HarnessRun runHarness(const std::vector<std::string>& args, const std::string& dir) {
    HarnessRun run;
    std::string out = dir + "/harness.log";
    std::vector<std::string> all = {std::string(SUISEN_BINARY_DIR) + "/suisen-harness"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHungSeconds);
    int status = 0;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) done = true;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    run.output = savetest::readFile(out);
    if (!done) run.output += "\n(killed after " + std::to_string(kHungSeconds) + " s: the game hung)";
    return run;
}

class OnlineScenario : public OnlineTest, public ::testing::WithParamInterface<Scenario> {
protected:
    Settings gameSettings() const {
        Settings s;
        s.dataDir = work + "/data";
        s.configDir = work + "/config/suisen";
        return s;
    }
    int8_t localStatus() {
        Game mc(host, gameSettings());
        mc.savesForTest().loadGame(0, 0);
        return mc.world().saveStatus();
    }

    std::string work;
};

TEST_P(OnlineScenario, Plays) {
    const Scenario& sc = GetParam();
    work = std::string(SUISEN_BINARY_DIR) + "/scenario/" + sc.name;
    fs::remove_all(work);
    fs::create_directories(work + "/data");
    std::string serverUrl = url();
    std::unique_ptr<SilentPort> silent;
    for (const auto& w : sc.before) {
        if (w[0] == "account" && w.size() == 4) {
            ASSERT_TRUE(enroll(w[1], w[2], w[3])) << "cannot register " << w[1];
        } else if (w[0] == "server-down" && w.size() == 1) {
            serverUrl = "http://127.0.0.1:" + std::to_string(closedPort());
        } else if (w[0] == "server-silent" && w.size() == 1) {
            silent = std::make_unique<SilentPort>();
            ASSERT_GT(silent->port(), 0);
            serverUrl = "http://127.0.0.1:" + std::to_string(silent->port());
        } else if (w[0] == "saved-game" && w.size() == 3 && (w[1] == "free" || w[1] == "score-attack")) {
            saveGameAt(host, gameSettings(), w[1] == "score-attack", std::stoll(w[2]));
        } else {
            FAIL() << sc.path << ": unknown directive \"online: " << w[0] << "\"";
        }
    }

    // The harness's own configuration directory (password store) stays inside the run.
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    std::vector<std::string> args = {"--data-dir", work + "/data", "--server", serverUrl};
    args.insert(args.end(), sc.harnessOptions.begin(), sc.harnessOptions.end());
    args.push_back(sc.path);
    HarnessRun run = runHarness(args, work);
    ASSERT_EQ(run.status, 0) << sc.path << "\n" << run.output;

    for (const auto& w : sc.after) {
        if (w[0] == "local-status" && w.size() == 2) {
            EXPECT_EQ(localStatus(), std::stoi(w[1])) << sc.path;
        } else if (w[0] == "stored" && w.size() == 3) {
            std::string local = withStatus(savetest::readFile(work + "/data/savedata_256.bin"), 2);
            EXPECT_EQ(storedOnServer(w[1], w[2]), local) << sc.path << ": the server does not hold the saved game";
        } else if (w[0] == "not-stored" && w.size() == 3) {
            servertest::Reply r = file(servertest::fileHead(w[1], w[2], "kvl7r3", "READ", "P0"));
            EXPECT_TRUE(r.body.empty() || r.body[0] != '0') << sc.path << ": the server still holds a game";
        } else if (w[0] == "ranked" && w.size() == 2) {
            Game saved(host, gameSettings());
            ASSERT_TRUE(saved.savesForTest().loadGame(1, 0)) << sc.path;
            std::string row = servertest::rankingCells(w[1], saved.world().highScore());
            servertest::Reply page = server().get("/personal/putrank.php?ap=kvl7r3");
            EXPECT_NE(page.body.find(row), std::string::npos) << sc.path << ": no " << row << " in\n" << page.body;
        } else {
            ADD_FAILURE() << sc.path << ": unknown directive \"online: after " << w[0] << "\"";
        }
    }
    // Nothing the server logged holds a password of the run.
    std::string log = server().logText();
    for (const auto& w : sc.before) {
        if (w[0] == "account") {
            EXPECT_EQ(log.find(w[2]), std::string::npos) << "the server logged a password";
        }
    }
}

std::string nameOf(const ::testing::TestParamInfo<Scenario>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Scripts, OnlineScenario, ::testing::ValuesIn(scenarios()), nameOf);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(OnlineScenario);

}  // namespace
}  // namespace onlinetest
