// What the game's HTTP client puts on the wire, byte for byte, as a server receives it.
#include <gtest/gtest.h>

#include "WireCapture.h"
#include "shell/net/CurlTransport.h"
#include "support/HttpConnection.h"

namespace servertest {
namespace {

class Wire : public ::testing::Test {
protected:
    void TearDown() override { setHttpTransport(nullptr); }
    static void use(const WireCapture& w) {
        setHttpTransport(std::make_shared<CurlTransport>("http://127.0.0.1:" + std::to_string(w.port())));
    }
};

TEST_F(Wire, RequestsGoOutAsWritten) {
    std::string chunk("m_sba\0\0\0\0\x03\x02\x00\xFF", 13);
    struct Case {
        const char* path;
        std::string body;
    } cases[] = {
        {"/personal/wkfile.php", "id=taro&pass=p%+w&apl=kvl7r1&cmd=AUTH&prm="},
        {"/personal/wkfile.php", "id=taro&pass=pw&apl=kvl7r3&cmd=WRITE&prm=ADD&data=" + chunk},
        // The ranking path keeps its "?" with nothing after it; the data travel in the body.
        {"/personal/rank.php?", "ap=kvl7r3&re=0&sc=-12&id=taro&pa=pw&v0=\x82\xA0&x"},
    };
    for (const Case& c : cases) {
        WireCapture w("0 ok");
        ASSERT_GT(w.port(), 0);
        use(w);
        auto hc = WkFile::connectHttp(c.path, J_String::fromBytes(c.body));
        EXPECT_TRUE(hc->reply().ok()) << hc->reply().error;
        hc->close();
        EXPECT_EQ(w.requestLine(), std::string("POST ") + c.path + " HTTP/1.1");
        EXPECT_EQ(w.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(w.header("Content-Length"), std::to_string(c.body.size()));
        EXPECT_EQ(w.header("Host"), "127.0.0.1:" + std::to_string(w.port()));
        EXPECT_EQ(w.header("Expect"), "");
        EXPECT_EQ(w.header("Transfer-Encoding"), "");
        EXPECT_EQ(w.body(), c.body);
    }
}

}  // namespace
}  // namespace servertest
