// Login, moving the saved game to the server and back, and the ranking, against a real server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "OnlineFixture.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/Text.h"

namespace onlinetest {
namespace {

using savetest::fillPlayableWorld;
using savetest::FULL;
using savetest::readFile;

// Runs the game's own login, upload, download and ranking code against a real server and checks
// three things side by side: what the game reports, which requests went out through the recording
// transport in wire, and what the server holds afterwards. storedRecord supplies the last of these
// without using the game's download code, so an upload is not merely confirmed by the same code
// that later reads it back.
class GameServer : public OnlineTest {
protected:
    // What the server holds for the account, read back chunk by chunk as the game would.
    std::string storedRecord(const std::string& id, const std::string& pass, size_t chunks) {
        // Doubles as the result and the read position: its size is the offset asked for next. An
        // early return gives the part gathered so far, so a comparison with the full record fails
        // instead of passing by accident.
        std::string all;
        for (size_t i = 0; i < chunks; ++i) {
            servertest::Reply r = file(servertest::fileHead(id, pass, "kvl7r3", "READ", "P" + std::to_string(all.size())));
            // Seven bytes is the smallest usable reply: two leading bytes, an empty name, its 0x00
            // and the four length bytes.
            if (r.status != 200 || r.body.size() < 7) return all;
            // name, 0x00, 32-bit length, payload
            size_t nameEnd = r.body.find('\0', 2);
            if (nameEnd == std::string::npos || nameEnd + 5 > r.body.size()) return all;
            uint32_t n = 0;
            // The length is big-endian. The cast to uint8_t matters where char is signed: a byte
            // such as 0x80 would otherwise be sign-extended and set all the higher bits of n.
            for (int k = 1; k <= 4; ++k) n = (n << 8) | static_cast<uint8_t>(r.body[nameEnd + k]);
            // Drops the two leading bytes and keeps the chunk with its header. With a 3-byte name
            // nameEnd is 5, so a payload of 10 gives 5 + 5 - 2 + 10 = 18 bytes, and a read that
            // began at P0 is followed by P18.
            all += r.body.substr(2, nameEnd + 5 - 2 + n);
        }
        return all;
    }
};

TEST_F(GameServer, LoginRightAndWrong) {
    ASSERT_TRUE(enroll("taro", "secret12", "太郎"));
    struct Case {
        const char* id;
        const char* pass;
        bool ok;
        int error;
    } cases[] = {
        {"taro", "secret12", true, OnlineServices::NET_OK},
        {"taro", "secret13", false, OnlineServices::NET_REFUSED},
        {"Taro", "secret12", false, OnlineServices::NET_REFUSED},  // IDs are case-sensitive
        {"nobody", "secret12", false, OnlineServices::NET_REFUSED},
        {"taro", "", false, OnlineServices::NET_BAD_LOGIN},  // not even sent
        {"taro&pass=x", "secret12", false, OnlineServices::NET_BAD_LOGIN},
    };
    for (const Case& c : cases) {
        Game mc(host, settings());
        setLogin(mc, c.id, c.pass);
        // Marker values: a successful login must replace them with zeros, while a failed one must
        // leave them alone. Starting from zeros would hide the difference.
        mc.loginForTest().LoginOpt = {9, 9};
        size_t before = wire->requests.size();
        EXPECT_EQ(mc.onlineForTest().auth(), c.ok) << c.id << " " << c.pass;
        EXPECT_EQ(mc.online().m_iNetError, c.error) << c.id;
        EXPECT_EQ(mc.online().m_bLogin, c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(cp932ToUtf8(mc.online().authFailureText()), "ID又はPASSが違います") << c.id;
        }
        if (c.ok) {
            EXPECT_EQ(cp932ToUtf8(mc.online().m_sNickName), "太郎");
            EXPECT_EQ(mc.login().LoginOpt, (std::vector<int8_t>{0, 0}));
        } else {
            EXPECT_EQ(mc.online().m_sNickName.byteLength(), 0);
            EXPECT_EQ(mc.login().LoginOpt, (std::vector<int8_t>{9, 9}));
        }
        if (c.error == OnlineServices::NET_BAD_LOGIN) {
            EXPECT_EQ(wire->requests.size(), before);
        }
    }
    // The request as it went out.
    const Request& first = wire->requests.front();
    EXPECT_EQ(first.path, "/personal/wkfile.php");
    EXPECT_EQ(first.header, "Content-Type: application/x-www-form-urlencoded");
    EXPECT_EQ(first.body, "id=taro&pass=secret12&apl=kvl7r1&cmd=AUTH&prm=");
}

TEST_F(GameServer, SendingMovesTheRecordByteForByteAndReceivingBringsItBack) {
    ASSERT_TRUE(enroll("mover", "movepass1", "運び屋"));
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    setLogin(mc, "mover", "movepass1");
    // The second argument selects the destination: 1 sends the game to the server, 0 keeps the
    // save local. The first is the save status.
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 1));
    std::vector<std::string> chunks = chunksOf(mc);
    ASSERT_EQ(chunks.size(), 47u);

    // The requests: CREATE with an empty data part, then one ADD per chunk.
    ASSERT_EQ(wire->requests.size(), 48u);
    EXPECT_EQ(wire->requests[0].body, "id=mover&pass=movepass1&apl=kvl7r3&cmd=WRITE&prm=CREATE&data=");
    for (size_t i = 0; i < chunks.size(); ++i)
        ASSERT_EQ(wire->requests[i + 1].body, "id=mover&pass=movepass1&apl=kvl7r3&cmd=WRITE&prm=ADD&data=" + chunks[i]) << i;
    std::string whole;
    for (const std::string& c : chunks) whole += c;
    // Reads the upload back independently of the game; the joined chunks must match in order as
    // well as in content.
    EXPECT_EQ(storedRecord("mover", "movepass1", 47), whole);
    // The password stays out of the local header.
    EXPECT_EQ(readFile(headerPath()).find("movepass1"), std::string::npos);

    // Another world in its place, then the server's copy back.
    SetUp();
    fillPlayableWorld(mc, 8, {1, 1, 1, 1, 1});
    // Counted only now, so that the checks below cover just the download, whatever was recorded
    // earlier.
    size_t before = wire->requests.size();
    ASSERT_TRUE(mc.savesForTest().loadGame(1, 1));
    EXPECT_EQ(chunksOf(mc), chunks);
    // READ at every chunk start in increasing order, then DELETE.
    ASSERT_EQ(wire->requests.size(), before + 48);
    // Running sum of the chunk sizes: chunks of 20 and 35 bytes would be read at P0, P20 and P55.
    size_t offset = 0;
    for (size_t i = 0; i < 47; ++i) {
        EXPECT_EQ(wire->requests[before + i].body,
                  "id=mover&pass=movepass1&apl=kvl7r3&cmd=READ&prm=P" + std::to_string(offset));
        offset += chunks[i].size();
    }
    EXPECT_EQ(wire->requests.back().body, "id=mover&pass=movepass1&apl=kvl7r3&cmd=DELETE&prm=");
    servertest::Reply gone = file(servertest::fileHead("mover", "movepass1", "kvl7r3", "READ", "P0"));
    // A stored chunk would come back with '0' as its first byte, so an empty body or any other
    // first byte shows that the record is gone.
    EXPECT_TRUE(gone.body.empty() || gone.body[0] != '0');
}

TEST_F(GameServer, AnUploadCutShortReportsFailure) {
    ASSERT_TRUE(enroll("cutter", "cutpass12", "切"));
    // Indexes into the upload's 48 requests: 0 is CREATE, 1 the first ADD, 30 one in the middle
    // and 47 the last ADD. Failing on the very last one must still count as a failed upload.
    for (int failAt : {0, 1, 30, 47}) {
        Game mc(host, settings());
        fillPlayableWorld(mc, failAt, FULL);
        setLogin(mc, "cutter", "cutpass12");
        wire->requests.clear();
        wire->failAt = failAt;
        EXPECT_FALSE(mc.savesForTest().saveGame(2, 1)) << failAt;
        EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_UNREACHABLE);
        // It stops at the request that failed.
        EXPECT_EQ(wire->requests.size(), static_cast<size_t>(failAt) + 1);
    }
    // No request has index -1, so this switches the forced failure off.
    wire->failAt = -1;
}

TEST_F(GameServer, ARefusedUploadReportsFailure) {
    // No such account: the server refuses CREATE, and nothing more is sent.
    Game mc(host, settings());
    fillPlayableWorld(mc, 1, FULL);
    setLogin(mc, "ghost", "ghostpass1");
    EXPECT_FALSE(mc.savesForTest().saveGame(2, 1));
    // The server did answer here, which separates this error from the NET_UNREACHABLE of a broken
    // connection.
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_REFUSED);
    EXPECT_EQ(wire->requests.size(), 1u);
}

TEST_F(GameServer, AFailedDownloadKeepsTheGameAndTheServerCopy) {
    ASSERT_TRUE(enroll("keeper", "keeppass1", "保"));
    Game mc(host, settings());
    fillPlayableWorld(mc, 5, FULL);
    setLogin(mc, "keeper", "keeppass1");
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 1));
    std::vector<std::string> uploaded = chunksOf(mc);
    SetUp();
    // Filled differently from the uploaded world, so that even a partly installed download would
    // show up in the comparison with running.
    fillPlayableWorld(mc, 6, {2, 2, 2, 2, 2});
    std::vector<std::string> running = chunksOf(mc);
    // The first, a middle and the last of the 47 READs. Even with 46 chunks already received,
    // nothing may be installed, and DELETE may not be sent before the whole record has arrived.
    for (int failAt : {0, 10, 46}) {
        wire->requests.clear();
        wire->failAt = failAt;
        EXPECT_FALSE(mc.savesForTest().loadGame(1, 1)) << failAt;
        EXPECT_EQ(chunksOf(mc), running);
        for (const Request& r : wire->requests) EXPECT_EQ(r.body.find("cmd=DELETE"), std::string::npos);
    }
    wire->failAt = -1;
    std::string whole;
    for (const std::string& c : uploaded) whole += c;
    EXPECT_EQ(storedRecord("keeper", "keeppass1", 47), whole);
}

// The server's copy is checked like a local save before anything is installed or deleted:
// a route point of station 30000 would have crashed the game.
TEST_F(GameServer, ADownloadThatBreaksARuleIsRefusedAndTheServerCopyKept) {
    ASSERT_TRUE(enroll("hostile", "hostpass1", "壊"));
    Game mc(host, settings());
    fillPlayableWorld(mc, 5, FULL);
    mc.worldForTest().forms.setStation(2, 30000);
    setLogin(mc, "hostile", "hostpass1");
    // The upload itself goes through with the bad station in it; the rule is enforced when the
    // record is loaded, which is what this test needs.
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 1));
    std::string whole;
    for (const std::string& c : chunksOf(mc)) whole += c;
    SetUp();
    fillPlayableWorld(mc, 6, {2, 2, 2, 2, 2});
    const std::vector<std::string> running = chunksOf(mc);
    wire->requests.clear();
    EXPECT_FALSE(mc.savesForTest().loadGame(1, 1));
    // The transfer worked and the server accepted the login, so the error concerns the content:
    // neither NET_REFUSED nor NET_UNREACHABLE.
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_BAD_REPLY);
    EXPECT_EQ(chunksOf(mc), running);
    for (const Request& r : wire->requests) EXPECT_EQ(r.body.find("cmd=DELETE"), std::string::npos);
    EXPECT_EQ(storedRecord("hostile", "hostpass1", 47), whole);
}

TEST_F(GameServer, NothingStoredOnTheServerIsAFailedDownload) {
    ASSERT_TRUE(enroll("empty1", "emptypass1", "空"));
    Game mc(host, settings());
    fillPlayableWorld(mc, 2, FULL);
    setLogin(mc, "empty1", "emptypass1");
    // Saved locally only. The download below must fail even though a local save exists, and must
    // not fall back on it.
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    std::vector<std::string> running = chunksOf(mc);
    EXPECT_FALSE(mc.savesForTest().loadGame(1, 1));
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_REFUSED);
    EXPECT_EQ(chunksOf(mc), running);
}

TEST_F(GameServer, RankingPlaceFromTheReply) {
    ASSERT_TRUE(enroll("rank1", "rankpass1", "一"));
    ASSERT_TRUE(enroll("rank2", "rankpass2", "二"));
    struct Case {
        const char* id;
        const char* pass;
        int64_t funds;
        const char* textUtf8;
    } cases[] = {
        {"rank1", "rankpass1", 5000, "1 人中 1 位"},
        {"rank2", "rankpass2", 9000, "2 人中 1 位"},
        {"rank1", "rankpass1", 6000, "2 人中 2 位"},
        {"rank1", "wrongpass", 99999, "通信に失敗しました"},
    };
    // The cases build on one another through the server's ranking, so their order matters. After
    // 5000 and 9000 there are two entrants; rank1's 6000 adds no third one and stays behind 9000,
    // giving place 2 of 2.
    for (const Case& c : cases) {
        Game mc(host, settings());
        setLogin(mc, c.id, c.pass);
        mc.worldForTest().setFunds(c.funds);
        // The score sent includes assets as well as funds; zero assets make it equal to c.funds,
        // as in sc=5000 below.
        mc.worldForTest().setAssets(0);
        EXPECT_EQ(cp932ToUtf8(mc.onlineForTest().sendRank_main(sj("よろしく&v0=x"))), c.textUtf8)
            << c.id << " " << c.funds;
    }
    EXPECT_EQ(wire->requests[0].path, "/personal/rank.php?");
    // The comment text is the last field and its bytes go out unchanged, including the '&' and '='
    // in it.
    EXPECT_EQ(wire->requests[0].body, "ap=kvl7r3&re=0&sc=5000&id=rank1&pa=rankpass1&v0=" + sj("よろしく&v0=x").bytes());
}

TEST_F(GameServer, ServerDownFailsQuicklyAndLosesNothing) {
    // A port that was just free: nothing listens there.
    int port = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The address was zero-initialised, so the port is 0 and the system picks a free one;
        // getsockname then tells which. The socket is closed before the port is used, so that
        // connections to it are refused.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
        port = ntohs(a.sin_port);
        close(fd);
    }
    CurlOptions quick;
    quick.connectTimeoutMs = 2000;
    quick.totalTimeoutMs = 3000;
    // Replaces the transport for the game calls below, so the requests go to the dead port instead
    // of the test server.
    setHttpTransport(std::make_shared<CurlTransport>("http://127.0.0.1:" + std::to_string(port), quick));

    Game mc(host, settings());
    fillPlayableWorld(mc, 4, FULL);
    setLogin(mc, "downer", "downpass1");
    // A local save made beforehand gives the record file a known content to compare with at the
    // end.
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    std::string record = readFile(recordPath());
    std::vector<std::string> running = chunksOf(mc);

    EXPECT_FALSE(mc.onlineForTest().auth());
    // The account was never enrolled, but without a server nobody can refuse it: the error must be
    // NET_UNREACHABLE, and the text shown differs from that for a wrong password.
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_UNREACHABLE);
    EXPECT_EQ(cp932ToUtf8(mc.online().authFailureText()), "サーバー接続エラー");
    EXPECT_FALSE(mc.savesForTest().saveGame(2, 1));
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_UNREACHABLE);
    EXPECT_FALSE(mc.savesForTest().loadGame(1, 1));
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_UNREACHABLE);
    EXPECT_EQ(cp932ToUtf8(mc.onlineForTest().sendRank_main("")), "通信に失敗しました");
    // After a failed login, upload, download and ranking, both the record on disk and the running
    // world must be as they were before the first attempt.
    EXPECT_EQ(readFile(recordPath()), record);
    EXPECT_EQ(chunksOf(mc), running);
}

}  // namespace
}  // namespace onlinetest
