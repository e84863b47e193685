/*
 * Starts the server binary as a child process on a free loopback port, talks HTTP to it over plain
 * sockets and cleans up after it. The constructor prepares a private folder and a database, forks,
 * and reads the chosen port from the child's output; the requests then connect to that port. get
 * and post build request text for raw, which, like postFrom, ends in rawFrom, where the reply is
 * read and split. The process ID is the shared state: the calls that reap the child set it to -1,
 * so that later calls and the destructor do not signal it again.
 */
#include "ServerProcess.h"

#include "PgTestDb.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace servertest {
namespace {

// Also the limit of exitStatus, which waits for a server that is expected to end by itself.
constexpr int kStartSeconds = 30;   // generous: sanitizer builds start slowly
constexpr int kRequestSeconds = 30; // one request, including a slow password hash

}  // namespace

// Failures handled here are left in m_error and end the constructor with a plain return. The
// object then counts as built, so the destructor still runs and removes what had been made up to
// that point.
ServerProcess::ServerProcess(const std::vector<std::string>& options, const std::vector<std::string>& environment,
                             FileLimit files, MemoryLimit memory) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/suisen-server-test-XXXXXX";
    // mkdtemp overwrites the XXXXXX in place, so the pattern holds the real folder name
    // afterwards. m_dir is set only once that has worked, and an empty m_dir tells the destructor
    // that there is no folder to remove.
    if (!mkdtemp(pattern.data())) {
        m_error = "mkdtemp failed";
        return;
    }
    m_dir = pattern;
    std::string binary = std::string(SUISEN_BINARY_DIR) + "/suisen-server";
    if (access(binary.c_str(), X_OK) != 0) {
        m_error = "no server binary at " + binary;
        return;
    }
    int out[2];
    if (pipe(out) != 0) {
        m_error = "pipe failed";
        return;
    }
    // The store: the test's own --db, else a fresh PostgreSQL database in the run's cluster,
    // else a SQLite file of this server's own.
    m_db = m_dir + "/server.db";
    if (pgCluster()) {
        try {
            m_db = freshPgDatabase();
            m_ownPgDatabase = true;
        } catch (const std::exception& e) {
            m_error = std::string("no PostgreSQL database: ") + e.what();
            return;
        }
    }
    // A --db without a value after it is passed over, and with several the last one stays in m_db.
    // The fresh database is dropped at the first --db; clearing the flag prevents a second drop
    // and keeps the destructor from dropping a database that the test supplied.
    for (size_t i = 0; i + 1 < options.size(); ++i)
        if (options[i] == "--db") {
            if (m_ownPgDatabase) dropPgDatabase(m_db);
            m_ownPgDatabase = false;
            m_db = options[i + 1];
        }
    std::string log = m_dir + "/server.log";
    // The argument vector is made before the fork: the child only calls what is safe there.
    std::vector<std::string> args = {binary, "--listen", "127.0.0.1:0", "--db", m_db};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers lead into the strings of args, so args must not change or go away before
    // execve. The same holds for env and envp below.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e) env.push_back(*e);  // the first of a name counts
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        m_error = "fork failed";
        return;
    }
    if (pid == 0) {
        // A test process that dies without its destructor takes its server along.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, no death signal would ever come. The parent
        // ID taken before the fork reveals this, as the child has been given a new parent by then.
        if (getppid() != parent) _exit(1);
        // Zero leaves a limit as inherited: with soft 64 and hard 0 only the soft limit becomes
        // 64. Exit code 126 marks a limit that could not be set, 127 a binary that could not be
        // run.
        if (files.soft > 0) {
            rlimit fds{};
            getrlimit(RLIMIT_NOFILE, &fds);
            fds.rlim_cur = static_cast<rlim_t>(files.soft);
            if (files.hard > 0) fds.rlim_max = static_cast<rlim_t>(files.hard);
            if (setrlimit(RLIMIT_NOFILE, &fds) != 0) _exit(126);
        }
        // Only the soft limits change here, and a size of 0 skips the resource.
        for (auto [resource, bytes] : {std::pair{RLIMIT_STACK, memory.stack}, std::pair{RLIMIT_AS, memory.address}}) {
            rlimit r{};
            getrlimit(resource, &r);
            r.rlim_cur = static_cast<rlim_t>(bytes);
            if (bytes > 0 && setrlimit(resource, &r) != 0) _exit(126);
        }
        // Standard output goes to the pipe for the port line, standard error to the log file that
        // logText reads.
        dup2(out[1], 1);
        int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) dup2(err, 2);
        close(out[0]);
        close(out[1]);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    m_pid = pid;
    // While the parent held its own copy of the write end, a server that died at start would not
    // show up as end of file.
    close(out[1]);
    // The server names its port on its first line of output.
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
    // Output may arrive in pieces, so it is collected until a line is complete. The short poll
    // lets the deadline be checked about five times a second, and end of file stops the wait at
    // once when the server has exited.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // "listening on http://HOST:PORT (database ...)", HOST possibly an IPv6 address.
    size_t end = line.find(" (database");
    size_t at = line.find("listening on ") == std::string::npos || end == std::string::npos
                    ? std::string::npos
                    : line.rfind(':', end);
    if (at == std::string::npos) {
        m_error = "server did not start: " + line + logText();
        return;
    }
    m_port = std::atoi(line.c_str() + at + 1);
    if (m_port <= 0) m_error = "no port in: " + line;
}

// The server gets up to 5 seconds (100 waits of 50 ms) to stop on SIGTERM before it is killed. It
// has to be gone before the database is dropped and the files are removed, since it may still be
// using them.
ServerProcess::~ServerProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        bool gone = false;
        for (int i = 0; i < 100 && !gone; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) gone = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!gone) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    if (m_ownPgDatabase) dropPgDatabase(m_db);
    if (!m_dir.empty()) {
        // unlink merely fails for a name that does not exist, so the SQLite files can be listed
        // even when the store was elsewhere.
        for (const char* f : {"/server.db", "/server.db-wal", "/server.db-shm", "/server.log"})
            unlink((m_dir + f).c_str());
        rmdir(m_dir.c_str());
    }
}

// SIGKILL cannot be caught, so the server gets no chance to finish or tidy up. The folder and
// database stay until the destructor, which leaves them open to inspection.
void ServerProcess::killHard() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// Sends no signal; it polls for up to 30 seconds (600 times 50 ms) for the server to end. The code
// is kept in m_exit, so a repeated call returns it again. Death by a signal gives -1, and so does
// a server still running at the end of the wait.
int ServerProcess::exitStatus() {
    if (m_pid <= 0) return m_exit;
    for (int i = 0; i < kStartSeconds * 20; ++i) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return m_exit;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::string ServerProcess::logText() const {
    std::ifstream in(m_dir + "/server.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns the raw wait status, not the exit code, so callers need WIFEXITED and WEXITSTATUS to
// read it. -1 means that there was no process or that it outlasted 30 seconds; in the latter case
// m_pid is kept and the destructor can still kill it.
int ServerProcess::terminate() {
    if (m_pid <= 0) return -1;
    kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 20 * kRequestSeconds; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// rawFrom stores the head in lower case, so the name is lowered to match and values come back in
// lower case too. The leading line break ties the match to the start of a header: "Length" does
// not find "content-length:".
std::string Reply::header(const std::string& name) const {
    std::string key = "\r\n" + name + ":";
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = head.find(key);
    if (at == std::string::npos) return "";
    size_t start = head.find_first_not_of(' ', at + key.size());
    size_t end = head.find("\r\n", at + key.size());
    // An empty value puts start at or past the line end and yields "". For the last header end is
    // npos, and substr then takes the rest of the head.
    return start == std::string::npos || start >= end ? "" : head.substr(start, end - start);
}

Reply ServerProcess::raw(const std::string& request) const { return rawFrom("", request); }

// Runs the binary to its end and collects both output streams in one string, in the order they
// were written to the pipe. There is no time limit, so it suits commands that finish, not a
// listening server.
RunResult runServerCommand(const std::vector<std::string>& args) {
    RunResult out;
    std::string binary = std::string(SUISEN_BINARY_DIR) + "/suisen-server";
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return out;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // The loop below ends only when every write end is closed, including this one. Reading comes
    // before waitpid because a child with more output than the pipe holds would otherwise block
    // for ever.
    close(pipeFds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out.output.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) out.status = WEXITSTATUS(status);
    return out;
}

Reply ServerProcess::rawFrom(const std::string& source, const std::string& request) const {
    Reply r;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return r;
    if (!source.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (inet_pton(AF_INET, source.c_str(), &from.sin_addr) != 1 ||
            bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return r;
        }
    }
    // The limit applies to each single send or receive, not to the whole exchange.
    timeval tv{kRequestSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(m_port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return r;
    }
    size_t sent = 0;
    while (sent < request.size()) {
        // MSG_NOSIGNAL turns a connection closed by the server into an error return; SIGPIPE would
        // by default end the test process.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may refuse a body early; its reply is still read
        sent += static_cast<size_t>(n);
    }
    std::string in;
    char buf[65536];
    // Reads until the server closes the connection, which is why the request builders send
    // "Connection: close". On a connection kept open, this would wait for the receive timeout.
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    size_t headEnd = in.find("\r\n\r\n");
    if (in.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) return r;
    r.status = std::atoi(in.c_str() + 9);
    r.body = in.substr(headEnd + 4);
    // Replies carry Content-Length; keep exactly that many bytes.
    std::string& head = r.head;
    head = in.substr(0, headEnd);
    for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t cl = head.find("\r\ncontent-length:");
    if (cl != std::string::npos) {
        // 17 is the length of the searched text, line break included, and strtoul skips the space
        // after it. A body shorter than announced is left as it is, so a cut-off reply stays
        // visible to the test.
        size_t len = std::strtoul(head.c_str() + cl + 17, nullptr, 10);
        if (len < r.body.size()) r.body.resize(len);
    }
    return r;
}

Reply ServerProcess::post(const std::string& path, const std::string& body, const std::string& type) const {
    return raw("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

// extraHeaders is inserted as it stands, so each header in it must end with its own line break, as
// in "X-Test: 1\r\n"; otherwise it would run into the Connection header.
Reply ServerProcess::postFrom(const std::string& source, const std::string& path, const std::string& body,
                              const std::string& extraHeaders) const {
    return rawFrom(source, "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded"
                           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extraHeaders +
                           "Connection: close\r\n\r\n" + body);
}

Reply ServerProcess::get(const std::string& pathAndQuery) const {
    return raw("GET " + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// Works on bytes, whatever the encoding: '&' (0x26) becomes %26, a space %20, and the Shift_JIS
// bytes 0x95 0x5C become %95%5C. The unsigned type matters, because a negative char would be
// invalid for isalnum and would index outside the digits.
std::string formValue(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out.push_back(static_cast<char>(c));
        else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace servertest
