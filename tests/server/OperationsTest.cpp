// What running the server as a service needs: the health check, a stop that lets running
// requests finish, and the installed systemd unit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "PgTestDb.h"
#include "ServerFixture.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

TEST(HealthCheck, AnswersWhileTheDatabaseIsThereAndRefusesOnceItIsGone) {
    struct Case {
        const char* what;
        void (*breakIt)(const std::string& db);
    } cases[] = {
        {"file removed", [](const std::string& db) { fs::remove(db); }},
        {"file replaced", [](const std::string& db) {
             fs::copy_file(db, db + ".new");
             fs::rename(db + ".new", db);
         }},
    };
    for (const Case& c : cases) {
        if (pgCluster()) break;  // the file cases are SQLite's
        ServerProcess s;
        ASSERT_TRUE(s.ok()) << s.error();
        Reply good = s.get("/healthz");
        EXPECT_EQ(good.status, 200) << c.what;
        EXPECT_EQ(good.body, "ok\n") << c.what;
        EXPECT_EQ(good.header("Cache-Control"), "no-store");
        c.breakIt(s.dir() + "/server.db");
        Reply bad = s.get("/healthz");
        EXPECT_EQ(bad.status, 503) << c.what;
        EXPECT_NE(bad.body.find("database"), std::string::npos) << c.what;
    }
}

TEST(HealthCheck, RefusesOnceThePostgresqlDatabaseIsGone) {
    if (!pgCluster()) GTEST_SKIP() << "runs in the PostgreSQL variant of the suite";
    ServerProcess s;
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_EQ(s.get("/healthz").status, 200);
    pgExec(pgAdminUrl(), "DROP DATABASE \"" + pgDatabaseName(s.db()) + "\" WITH (FORCE)");
    Reply bad = s.get("/healthz");
    EXPECT_EQ(bad.status, 503);
    EXPECT_NE(bad.body.find("database"), std::string::npos);
}

// A client connection on which the test sends a request in parts.
class Connection {
public:
    explicit Connection(int port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Connection() {
        if (m_fd >= 0) close(m_fd);
    }
    bool send(const std::string& s) { return m_fd >= 0 && ::send(m_fd, s.data(), s.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(s.size()); }
    // Reads until the text holds `until` or the peer closes; at most 30 s.
    std::string readUntil(const std::string& until) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_in.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            ssize_t n = recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            m_in.append(buf, static_cast<size_t>(n));
        }
        return m_in;
    }

private:
    int m_fd = -1;
    std::string m_in;
};

TEST(GracefulStop, ARunningRequestFinishesBeforeTheServerExits) {
    ServerProcess s;
    ASSERT_TRUE(s.ok()) << s.error();
    std::string body = "id=latecomer&pass=late1234&pass2=late1234&nick=late";
    Connection c(s.port());
    // With "Expect: 100-continue" the server says when it has taken the request up: then it is
    // running for sure, and the stop comes while it waits for its body.
    ASSERT_TRUE(c.send("POST /personal/entry.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                       "Content-Type: application/x-www-form-urlencoded\r\nExpect: 100-continue\r\n"
                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
    ASSERT_NE(c.readUntil("100 Continue").find("100 Continue"), std::string::npos);
    kill(s.pid(), SIGTERM);
    ASSERT_TRUE(c.send(body));
    std::string reply = c.readUntil("</html>");
    EXPECT_NE(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
    EXPECT_NE(reply.find("登録しました"), std::string::npos) << reply;
    int status = s.terminate();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(s.logText().find("cmd=ENTRY status=200 account=latecomer"), std::string::npos) << s.logText();
    // No new connection is taken any more.
    EXPECT_EQ(s.get("/healthz").status, 0);
}

// Runs a command; its exit status and everything it printed.
std::pair<int, std::string> run(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return {-1, ""};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

bool onPath(const std::string& program) { return run("command -v " + program).first == 0; }

TEST(ServiceUnit, IsInstalledWithTheServerAndPassesSystemdsCheck) {
    if (!onPath("systemd-analyze")) GTEST_SKIP() << "no systemd-analyze (scripts/install-deps installs systemd)";
    char pattern[] = "/tmp/suisen-install-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string prefix = pattern;
    auto [installed, log] = run("cmake --install '" SUISEN_BINARY_DIR "' --prefix '" + prefix +
                                "' --component suisen-server");
    ASSERT_EQ(installed, 0) << log;
    std::string unit = prefix + "/lib/systemd/system/suisen-server.service";
    std::ifstream in(unit);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(fs::exists(prefix + "/sbin/suisen-server")) << log;
    // The unit starts the program the install put in place, with its own user and state.
    for (std::string line : {"ExecStart=" + prefix + "/sbin/suisen-server --listen ${SUISEN_LISTEN} --db ${SUISEN_DB}",
                             std::string("DynamicUser=yes"), std::string("StateDirectory=suisen-server"),
                             std::string("Environment=SUISEN_DB=/var/lib/suisen-server/server.db")})
        EXPECT_NE(text.str().find("\n" + line), std::string::npos) << line << "\n" << text.str();
    // Silence is the pass: systemd-analyze only warns about unknown keys and bad values.
    auto [verified, said] = run("systemd-analyze verify --man=no '" + unit + "'");
    EXPECT_EQ(verified, 0) << said;
    EXPECT_EQ(said, "");
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace servertest
