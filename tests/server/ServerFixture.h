/*
 * Shares one server process among the tests of a suite and wraps the requests they make most. The
 * suite's set-up starts the process, and each test's own set-up fails before the test body if it
 * did not come up. Accounts and scores therefore stay for later tests when a suite runs in one
 * process.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameBodies.h"
#include "ServerProcess.h"

namespace servertest {

// One server per test suite (ctest runs every test in a process of its own anyway).
class ServerTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { s_server = std::make_unique<ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override { ASSERT_TRUE(s_server->ok()) << s_server->error(); }

    static ServerProcess& server() { return *s_server; }

    static Reply enroll(const std::string& id, const std::string& pass, const std::string& nick,
                        const std::string& pass2 = "\x01") {
        // The default "\x01" stands for "same as pass", which leaves an empty pass2 free to be
        // sent as a really empty confirmation.
        std::string confirm = pass2 == "\x01" ? pass : pass2;
        return s_server->post("/personal/entry.php", "id=" + formValue(id) + "&pass=" + formValue(pass) +
                                                         "&pass2=" + formValue(confirm) + "&nick=" + formValue(nick));
    }
    static Reply file(const std::string& body) { return s_server->post("/personal/wkfile.php", body); }
    static Reply auth(const std::string& id, const std::string& pass) {
        return file(fileHead(id, pass, "kvl7r1", "AUTH", ""));
    }
    // Stricter than the negation of gameReadsFailure: a reply with status 500 and a body starting
    // with '0' satisfies neither.
    static bool succeeded(const Reply& r) { return r.status == 200 && !r.body.empty() && r.body[0] == '0'; }
    // The game's reading: anything not starting with '0' is a failure.
    static bool gameReadsFailure(const Reply& r) { return r.body.empty() || r.body[0] != '0'; }

    static std::unique_ptr<ServerProcess> s_server;
};

// Being inline, this definition can sit in a header that several test files include.
inline std::unique_ptr<ServerProcess> ServerTest::s_server;

}  // namespace servertest
