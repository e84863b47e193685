#pragma once
// Starts a real suisen-server on a free loopback port for the tests and talks raw HTTP to it.
#include <string>
#include <vector>

namespace servertest {

struct Reply {
    int status = 0;  // 0: no reply (connection failed or timed out)
    std::string body;
    std::string head;  // status line and headers, lower-cased
    std::string header(const std::string& name) const;  // a header's value; empty when absent
};

// Open files the server starts with; 0: as the test has them.
struct FileLimit {
    int soft = 0;
    int hard = 0;
};

// Memory the server starts with; 0: as the test has it.
struct MemoryLimit {
    size_t stack = 0;    // also what each new thread reserves
    size_t address = 0;  // address space in all
};

class ServerProcess {
public:
    // Starts the server with extra options after its own, and NAME=value pairs ahead of the
    // test's own environment; check ok() and error().
    explicit ServerProcess(const std::vector<std::string>& options = {},
                           const std::vector<std::string>& environment = {}, FileLimit files = {},
                           MemoryLimit memory = {});
    ~ServerProcess();  // stops it (SIGTERM, then SIGKILL after a bounded wait)
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ok() const { return m_port > 0; }
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }
    const std::string& dir() const { return m_dir; }
    std::string logText() const;  // what the server wrote to stderr so far
    // Waits a bounded time for the process to end by itself: its exit status, -1 while it
    // still runs or when a signal ended it.
    int exitStatus();
    // Ends the process at once, as a crash would; its files stay for another server.
    void killHard();
    // What the server was given as --db.
    const std::string& db() const { return m_db; }

    // One request on its own connection; the body is sent byte for byte.
    Reply post(const std::string& path, const std::string& body,
               const std::string& type = "application/x-www-form-urlencoded") const;
    Reply get(const std::string& pathAndQuery) const;
    // Sends raw bytes as the whole request (for broken requests).
    Reply raw(const std::string& request) const;
    // The same from another loopback address (127.0.0.2 and so on), for per-client rules.
    Reply rawFrom(const std::string& source, const std::string& request) const;
    Reply postFrom(const std::string& source, const std::string& path, const std::string& body,
                   const std::string& extraHeaders = "") const;
    // Sends SIGTERM and waits (bounded) for the exit; the wait status, or -1 when it did not end.
    int terminate();
    int pid() const { return m_pid; }

private:
    int m_pid = -1;
    int m_exit = -1;
    int m_port = 0;
    std::string m_dir;
    std::string m_db;
    bool m_ownPgDatabase = false;  // made for this server alone, dropped with it
    std::string m_error;
};

// Runs the server binary with these arguments to its end: exit status (-1 after a signal) and
// what it wrote to stdout and stderr.
struct RunResult {
    int status = -1;
    std::string output;
};
RunResult runServerCommand(const std::vector<std::string>& args);

// Percent-encodes a form value as a browser does.
std::string formValue(const std::string& s);

}  // namespace servertest
