// The game's HTTP layer: the libcurl transport against the real server, and the connection
// and body helpers over a recording transport.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "ServerFixture.h"
#include "shell/net/CurlTransport.h"
#include "support/HttpConnection.h"
#include "support/Lang.h"

namespace servertest {
namespace {

class TransportTest : public ServerTest {
protected:
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server().port()); }
    // Tests here may install a global transport pointing at this server; dropping it keeps later
    // tests from using it.
    void TearDown() override { setHttpTransport(nullptr); }
};

// A loopback socket that listens but never answers; closed with the object.
struct SilentPort {
    // The value -1 means there is nothing to close. A test that closes the socket itself must set
    // it back to -1, or the destructor would close that number again.
    int fd = -1;
    int port = 0;
    SilentPort() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // The port is left at 0, so the system picks a free one and getsockname reads it back. If
        // a call fails, port stays 0, which callers test for.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0 && listen(fd, 4) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentPort() {
        if (fd >= 0) close(fd);
    }
};

// The record goes up in pieces, one CREATE followed by an ADD for each chunk, and comes back by
// offset. The data are joined as std::string, which keeps zero bytes that a C string would end at.
TEST_F(TransportTest, BodiesWithZeroBytesTravelWhole) {
    ASSERT_EQ(enroll("curly", "curly123", "カール").status, 200);
    CurlTransport t(url());
    const std::string form = "Content-Type: application/x-www-form-urlencoded";
    std::vector<std::string> chunks = record(7);
    HttpReply created = t.post("/personal/wkfile.php", form,
                               fileHead("curly", "curly123", "kvl7r3", "WRITE", "CREATE") + "&data=");
    ASSERT_TRUE(created.ok()) << created.error;
    for (const std::string& c : chunks) {
        HttpReply r = t.post("/personal/wkfile.php", form, fileHead("curly", "curly123", "kvl7r3", "WRITE", "ADD") + "&data=" + c);
        ASSERT_TRUE(r.ok()) << r.status << " " << r.body << r.error;
    }
    // The offset is the sum of the sizes already read, so chunks of 100 and 50 bytes would be
    // asked for as P0 and P100. It matches only if the server stored every earlier chunk whole.
    size_t offset = 0;
    for (const std::string& c : chunks) {
        HttpReply r = t.post("/personal/wkfile.php", form,
                             fileHead("curly", "curly123", "kvl7r3", "READ", "P" + std::to_string(offset)));
        ASSERT_TRUE(r.ok());
        // The first two bytes of the reply come before the data and are skipped.
        EXPECT_EQ(r.body.substr(2), c);
        offset += c.size();
    }
}

// A 403 is a finished exchange: transportOk is true and the body is kept, while ok() is false.
// Callers need both to tell a refusal from a broken connection.
TEST_F(TransportTest, StatusOfARefusalComesThrough) {
    CurlTransport t(url() + "/");  // a trailing slash is dropped
    HttpReply r = t.post("/personal/wkfile.php", "Content-Type: application/x-www-form-urlencoded",
                         fileHead("nobody", "nothing1", "kvl7r1", "AUTH", ""));
    EXPECT_TRUE(r.transportOk);
    EXPECT_EQ(r.status, 403);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.body.substr(0, 1), "1");
}

TEST_F(TransportTest, DeadOrSilentServerIsATransportError) {
    // The system completes connections to a listening socket without an accept, so the client does
    // connect here and then waits for a reply. It is the total timeout of one second that ends the
    // call, not the connect timeout.
    SilentPort silent;
    ASSERT_GT(silent.port, 0);
    CurlOptions quick;
    quick.connectTimeoutMs = 2000;
    quick.totalTimeoutMs = 1000;
    HttpReply quiet = CurlTransport("http://127.0.0.1:" + std::to_string(silent.port), quick).post("/x", "", "a=b");
    EXPECT_FALSE(quiet.transportOk);
    EXPECT_FALSE(quiet.error.empty());

    // Once the listener is closed, the same port refuses connections, which gives the second kind
    // of failure without guessing at an unused port.
    int closedPort = silent.port;
    close(silent.fd);
    silent.fd = -1;
    HttpReply refused = CurlTransport("http://127.0.0.1:" + std::to_string(closedPort), quick).post("/x", "", "a=b");
    EXPECT_FALSE(refused.transportOk);
    EXPECT_TRUE(refused.body.empty());

    // The port is that of the live server, so only the scheme can make this fail.
    HttpReply badScheme = CurlTransport("ftp://127.0.0.1:" + std::to_string(server().port()), quick).post("/x", "", "a");
    EXPECT_FALSE(badScheme.transportOk);
}

// A non-empty option wins over the environment, and the environment over the default. An empty
// variable counts as unset, and a trailing slash is dropped.
TEST(ServerUrl, OptionThenEnvironmentThenDefault) {
    struct Case {
        const char* option;
        const char* env;  // null: unset
        const char* expect;
    } cases[] = {
        {"", nullptr, "http://127.0.0.1:8080"},
        {"", "https://game.example:8443", "https://game.example:8443"},
        {"http://10.0.0.1:9000/", "https://game.example:8443", "http://10.0.0.1:9000"},
        {"", "", "http://127.0.0.1:8080"},
    };
    // Each case sets or removes the variable itself, so neither the case before nor the
    // environment the tests were started in can leak into it.
    for (const Case& c : cases) {
        if (c.env) setenv("SUISEN_SERVER", c.env, 1);
        else unsetenv("SUISEN_SERVER");
        EXPECT_EQ(resolveServerUrl(c.option), c.expect) << c.option;
    }
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    unsetenv("SUISEN_SERVER");
}

TEST(ServerUrl, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* url;
        bool usable;
    } cases[] = {
        {"http://127.0.0.1:8080", true}, {"https://game.example", true}, {"http://host/prefix", true},
        {"ftp://host", false},           {"127.0.0.1:8080", false},      {"http://", false},
        {"http:///path", false},         {"http://a b", false},          {"file:///etc/passwd", false},
    };
    // serverUrlProblem returns a value only when something is wrong, hence the negation.
    for (const Case& c : cases) EXPECT_EQ(!serverUrlProblem(c.url).has_value(), c.usable) << c.url;
}

// Follows the way the game takes: the address from the settings, the global transport made from
// it, then WkFile, which is given only a path. A successful reply starts with the character 0.
TEST_F(TransportTest, WkFileLogsInThroughTheInstalledTransport) {
    ASSERT_EQ(enroll("wkuser", "wkpass12", "和").status, 200);
    Settings s;
    s.serverUrl = url();
    ASSERT_TRUE(installCurlTransport(s));
    J_String head = WkFile::getPostHed("wkuser", "wkpass12", "kvl7r1", "AUTH");
    auto hc = WkFile::connectHttp("/personal/wkfile.php", head);
    ASSERT_TRUE(hc->reply().ok()) << hc->reply().error;
    DataInputStream in = hc->openDataInputStream();
    EXPECT_EQ(in.readByte(), '0');
    hc->close();
}

// Records what the connection hands to the transport and answers with a set reply.
class Recorder : public HttpTransport {
public:
    // Keeps only the latest request, while calls counts them all. The answer must be set before a
    // connection sends, and WkFile::connectHttp sends at once.
    HttpReply post(const std::string& path, const std::string& header, const std::string& body) override {
        ++calls;
        lastPath = path;
        lastHeader = header;
        lastBody = body;
        return answer;
    }
    int calls = 0;
    std::string lastPath, lastHeader, lastBody;
    HttpReply answer{true, 200, "", ""};
};

// Both directions carry bytes that text handling would damage: a zero and 0xFF in the body, a zero
// at index 7 of the reply. The second connect() must not send again, since repeating a post could
// repeat its effect on the server.
TEST(HttpConnection, SendsTheBodyByteForByteOnceAndKeepsTheWholeReply) {
    auto rec = std::make_shared<Recorder>();
    rec->answer.body = std::string(2500, 'r');
    rec->answer.body[7] = '\0';
    setHttpTransport(rec);
    HttpConnection hc("/personal/rank.php?");
    std::vector<int8_t> body = {'a', '=', 0, static_cast<int8_t>(0xFF), '&'};
    hc.openDataOutputStream().write(body);
    hc.connect();
    hc.connect();
    EXPECT_EQ(rec->calls, 1);
    EXPECT_EQ(rec->lastPath, "/personal/rank.php?");
    EXPECT_EQ(rec->lastHeader, "Content-Type: application/x-www-form-urlencoded");
    // The length 5 is needed because the literal would otherwise end at its zero byte.
    EXPECT_EQ(rec->lastBody, std::string("a=\0\xFF&", 5));
    DataInputStream in = hc.openDataInputStream();
    // The buffer is larger than the 2500-byte reply, so the returned count shows where the data
    // end.
    std::vector<int8_t> got(3000);
    EXPECT_EQ(in.read(got), 2500);
    EXPECT_EQ(got[7], 0);
    // These tests have no fixture to clean up after them, so each one removes its transport
    // itself.
    setHttpTransport(nullptr);
}

// With an empty body connect() does nothing: sent() stays false and the reply keeps transportOk
// false. Reading is still allowed and gives 0 bytes.
TEST(HttpConnection, NothingWrittenSendsNothing) {
    auto rec = std::make_shared<Recorder>();
    setHttpTransport(rec);
    HttpConnection hc("/personal/wkfile.php");
    hc.connect();
    EXPECT_EQ(rec->calls, 0);
    EXPECT_FALSE(hc.sent());
    EXPECT_FALSE(hc.reply().transportOk);
    std::vector<int8_t> got(4);
    EXPECT_EQ(hc.openDataInputStream().read(got), 0);
    setHttpTransport(nullptr);
}

TEST(HttpConnection, PathOfAFullUrlAndFailureWithoutTransport) {
    auto rec = std::make_shared<Recorder>();
    setHttpTransport(rec);
    // The scheme and host are cut off and only the path reaches the transport, which decides the
    // server by itself.
    WkFile::connectHttp("http://some.host/personal/wkfile.php", "x=1");
    EXPECT_EQ(rec->lastPath, "/personal/wkfile.php");
    // A transport is still installed here, so the exception can only come from the missing slash.
    // The one below has a good path and fails for want of a transport.
    EXPECT_THROW(HttpConnection("no-slash"), IOException);
    setHttpTransport(nullptr);
    EXPECT_THROW(HttpConnection("/personal/wkfile.php"), IOException);
}

TEST(HttpConnection, AFailedTransportLeavesAnEmptyReply) {
    auto rec = std::make_shared<Recorder>();
    rec->answer = HttpReply{false, 0, "", "connection refused"};
    setHttpTransport(rec);
    auto hc = WkFile::connectHttp("/personal/wkfile.php", "id=a");
    // The call sent() tells that a request was handed to the transport, not that it succeeded; the
    // outcome is in reply().
    EXPECT_TRUE(hc->sent());
    EXPECT_FALSE(hc->reply().ok());
    EXPECT_EQ(hc->reply().error, "connection refused");
    std::vector<int8_t> got(4);
    EXPECT_EQ(hc->openDataInputStream().read(got), 0);
    setHttpTransport(nullptr);
}

// Nothing is percent-encoded: the % and + of the password go out as they are. An empty parameter
// still leaves "prm=" at the end, so the caller can append "&data=" after it.
TEST(WkFile, PostHeadIsRawBytesInFixedOrder) {
    struct Case {
        J_String prm;
        const char* expect;
    } cases[] = {
        {J_String(), "id=ab_1&pass=p%+w&apl=kvl7r3&cmd=READ&prm="},
        {"P26", "id=ab_1&pass=p%+w&apl=kvl7r3&cmd=READ&prm=P26"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WkFile::getPostHed("ab_1", "p%+w", "kvl7r3", "READ", c.prm).bytes(), c.expect);
}

}  // namespace
}  // namespace servertest
