// https end to end: the game's client and the game server over TLS on loopback.
#include <gtest/gtest.h>

#include <filesystem>

#include "ServerProcess.h"
#include "TestCert.h"
#include "shell/net/CurlTransport.h"
#include "support/HttpConnection.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary directory with a fresh authority, certificate and key, and
// loses it at the end.
class Tls : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's in place, so it needs a writable string.
        std::string t = (fs::temp_directory_path() / "suisen-tls-XXXXXX").string();
        ASSERT_NE(mkdtemp(t.data()), nullptr);
        dir = t;
        cert = makeTestCert(dir);
        ASSERT_EQ(cert.error, "");
    }
    void TearDown() override {
        // The installed transport is global and would otherwise carry over into later tests.
        setHttpTransport(nullptr);
        fs::remove_all(dir);
    }
    std::string dir;
    TestCert cert;
};

TEST_F(Tls, RegisterAndLogInOverHttps) {
    ServerProcess server({"--tls-cert", cert.certFile, "--tls-key", cert.keyFile});
    ASSERT_TRUE(server.ok()) << server.error();
    // The host must be a name the certificate was made for, since the client checks it.
    std::string base = "https://localhost:" + std::to_string(server.port());
    const std::string form = "Content-Type: application/x-www-form-urlencoded";
    CurlOptions trusted;
    trusted.caFile = cert.caFile;
    auto t = std::make_shared<CurlTransport>(base, trusted);

    // This post goes straight through t, without the global transport, and creates the account the
    // login below needs.
    HttpReply entry = t->post("/personal/entry.php", form, "id=secure&pass=tlspass1&pass2=tlspass1&nick=tls");
    ASSERT_TRUE(entry.transportOk) << entry.error;
    EXPECT_EQ(entry.status, 200);

    setHttpTransport(t);
    auto hc = WkFile::connectHttp("/personal/wkfile.php", WkFile::getPostHed("secure", "tlspass1", "kvl7r1", "AUTH"));
    ASSERT_TRUE(hc->reply().ok()) << hc->reply().error;
    // The nick given at registration comes back after the leading 0.
    EXPECT_EQ(hc->reply().body, "0 tls\t0\t0");
    hc->close();

    // A certificate the client has no reason to trust is refused before anything is sent.
    HttpReply untrusted = CurlTransport(base).post("/personal/wkfile.php", form,
                                                   WkFile::getPostHed("secure", "tlspass1", "kvl7r1", "AUTH").bytes());
    EXPECT_FALSE(untrusted.transportOk);
    EXPECT_NE(untrusted.error, "");
    // By now the password has gone through both registration and login, so this covers the
    // server's log for both.
    EXPECT_EQ(server.logText().find("tlspass1"), std::string::npos);
}

// The server must refuse to start in two cases: a key given alone, and a key whose certificate
// path names no existing file.
TEST_F(Tls, AKeyWithoutItsCertificateStopsTheServer) {
    ServerProcess lone({"--tls-key", cert.keyFile});
    EXPECT_FALSE(lone.ok());
    ServerProcess wrong({"--tls-cert", cert.caFile + ".missing", "--tls-key", cert.keyFile});
    EXPECT_FALSE(wrong.ok());
}

}  // namespace
}  // namespace servertest
