// Moving a save record to the server and back with WRITE, READ and DELETE.
#include "ServerFixture.h"

namespace servertest {
namespace {

// Runs the server's file commands and checks by later reads what is stored. The helpers build on
// each other: head supplies the application id, upload sends CREATE and then one ADD per chunk,
// and read asks for the chunk that starts at a byte offset. Commands carry an id and password, so
// a test enrolls its account before it sends any. Offsets count chunk bytes only, so a test adds
// up chunk sizes to find the next one. After refused commands, reads at known offsets show whether
// the stored chunks changed.
class FileTest : public ServerTest {
protected:
    static std::string head(const std::string& id, const std::string& pass, const std::string& cmd,
                            const std::string& prm) {
        // WRITE is accepted under this id but refused under kvl7r1, as the table in
        // OnlyTheGamesApplicationIdsAreAccepted shows. Tests that vary the id call fileHead
        // directly.
        return fileHead(id, pass, "kvl7r3", cmd, prm);
    }
    // The upload as the game does it: CREATE with empty data, then one ADD per chunk.
    static void upload(const std::string& id, const std::string& pass, const std::vector<std::string>& chunks) {
        // A failed ASSERT returns from upload only, so the calling test still runs on to its own
        // checks.
        ASSERT_TRUE(succeeded(file(head(id, pass, "WRITE", "CREATE") + "&data=")));
        for (const std::string& c : chunks) {
            // The chunk goes in raw, NUL bytes included, with no form encoding. std::string keeps
            // its length, so the zeros do not cut the body short.
            Reply r = file(head(id, pass, "WRITE", "ADD") + "&data=" + c);
            ASSERT_TRUE(succeeded(r)) << r.status << " " << r.body;
        }
    }
    // offset must be where a stored chunk starts: 0, or the summed sizes of the chunks before the
    // wanted one. An offset inside a chunk or at the end of the file gets a failure reply.
    static Reply read(const std::string& id, const std::string& pass, size_t offset) {
        return file(head(id, pass, "READ", "P" + std::to_string(offset)));
    }
};

TEST_F(FileTest, RecordRoundTripsChunkByChunkAndDeleteRemovesIt) {
    ASSERT_EQ(enroll("mover", "move1234", "移動").status, 200);
    std::vector<std::string> chunks = record(1);
    size_t largest = 0;
    for (const auto& c : chunks) largest = std::max(largest, c.size());
    // RndMap.bin holds 192 * 192 cells of 4 bytes, 147456, plus 10 for the name, 1 for the NUL and
    // 4 for the length: 147471 in all. Without this check a smaller record would let the test pass
    // without trying a large body.
    ASSERT_GT(largest, 147000u);  // the m_world.recordVectors().RndMap chunk, past the library's 8 KiB form limit
    upload("mover", "move1234", chunks);

    // The download: skip two bytes, take one chunk, advance by its size.
    size_t offset = 0;
    for (size_t k = 0; k < chunks.size(); ++k) {
        Reply r = read("mover", "move1234", offset);
        ASSERT_EQ(r.status, 200) << "chunk " << k;
        // substr(2) throws on a body shorter than two bytes, so this has to stop the test first.
        ASSERT_GE(r.body.size(), 2u);
        EXPECT_EQ(r.body[0], '0');
        EXPECT_EQ(r.body.substr(2), chunks[k]) << "chunk " << k;
        // Count the chunk as it was sent, without the two leading reply bytes. The first chunk is
        // 9 + 1 + 4 + 12 = 26 bytes and the second 24, so the reads go to P0, P26, P50 and so on.
        offset += chunks[k].size();
    }
    EXPECT_TRUE(gameReadsFailure(read("mover", "move1234", offset)));  // past the last chunk

    EXPECT_TRUE(succeeded(file(head("mover", "move1234", "DELETE", ""))));
    EXPECT_TRUE(gameReadsFailure(read("mover", "move1234", 0)));
    // With no file left, a repeated DELETE has to fail rather than report success again.
    EXPECT_TRUE(gameReadsFailure(file(head("mover", "move1234", "DELETE", ""))));
}

TEST_F(FileTest, CreateStartsTheFileAfresh) {
    ASSERT_EQ(enroll("again", "again123", "再送").status, 200);
    upload("again", "again123", record(2));
    std::vector<std::string> second = record(3);
    // Chunk names and sizes do not depend on the seed, so offsets alone cannot tell the two
    // uploads apart. The bytes of the first chunk can, and the failing read at total shows that
    // the second upload was not appended to the first.
    upload("again", "again123", second);
    Reply r = read("again", "again123", 0);
    EXPECT_EQ(r.body.substr(2), second[0]);
    size_t total = 0;
    for (const auto& c : second) total += c.size();
    EXPECT_TRUE(succeeded(read("again", "again123", total - second.back().size())));
    EXPECT_TRUE(gameReadsFailure(read("again", "again123", total)));
}

TEST_F(FileTest, AnotherAccountCannotReachTheFile) {
    ASSERT_EQ(enroll("owner", "owner123", "持ち主").status, 200);
    // The second account must exist, so that its own READ below fails for want of a file and not
    // at the login.
    ASSERT_EQ(enroll("other", "other123", "他人").status, 200);
    std::vector<std::string> chunks = record(4);
    upload("owner", "owner123", chunks);

    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"other reads its own (absent) file", head("other", "other123", "READ", "P0")},
        {"owner's ID with other's password", head("owner", "other123", "READ", "P0")},
        {"owner's ID without a password", head("owner", "", "READ", "P0")},
        {"other deletes", head("other", "other123", "DELETE", "")},
        {"owner's ID with other's password deletes", head("owner", "other123", "DELETE", "")},
        {"owner's ID with other's password writes", head("owner", "other123", "WRITE", "CREATE") + "&data="},
        {"owner's ID with other's password adds",
         head("owner", "other123", "WRITE", "ADD") + "&data=" + chunk("x", "y")},
    };
    // The CREATE and DELETE cases would empty or remove the owner's file if they got through,
    // which the read after the loop would show.
    for (const Case& c : cases) EXPECT_TRUE(gameReadsFailure(file(c.body))) << c.what;
    // The owner's file is untouched.
    Reply r = read("owner", "owner123", 0);
    EXPECT_EQ(r.body.substr(2), chunks[0]);
    // The same commands under another application id reach another file.
    EXPECT_TRUE(gameReadsFailure(file(fileHead("owner", "owner123", "other1", "READ", "P0"))));
}

TEST_F(FileTest, MalformedRequestsFailAndChangeNothing) {
    ASSERT_EQ(enroll("strict", "strict12", "厳格").status, 200);
    std::vector<std::string> chunks = record(5);
    // Two chunks are stored, 26 and 24 bytes. chunks[2] is held back as a well-formed chunk, so
    // the cases that send it whole can only fail for their mode.
    upload("strict", "strict12", {chunks[0], chunks[1]});
    std::string ok = head("strict", "strict12", "READ", "P0");
    std::string two = chunks[0] + chunks[1];
    // P3 falls inside the 26-byte first chunk. The negative length needs the explicit size 6
    // because its literal contains a NUL: the name a, the NUL, then four 0xFF bytes, which are -1
    // as a signed 32-bit number.
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"empty body", ""},
        {"fields out of order", "pass=strict12&id=strict&apl=kvl7r3&cmd=READ&prm=P0"},
        {"missing prm", "id=strict&pass=strict12&apl=kvl7r3&cmd=READ"},
        {"extra field", ok + "&x=1"},
        {"unknown command", head("strict", "strict12", "LIST", "")},
        {"lower-case command", head("strict", "strict12", "read", "P0")},
        {"offset not a number", head("strict", "strict12", "READ", "Pabc")},
        {"offset without P", head("strict", "strict12", "READ", "0")},
        {"negative offset", head("strict", "strict12", "READ", "P-1")},
        {"offset inside a chunk", head("strict", "strict12", "READ", "P3")},
        {"offset far away", head("strict", "strict12", "READ", "P99999999999")},
        {"bad application id", fileHead("strict", "strict12", "kv&l", "READ", "P0")},
        {"unknown WRITE mode", head("strict", "strict12", "WRITE", "APPEND") + "&data=" + chunks[2]},
        {"WRITE without data", head("strict", "strict12", "WRITE", "ADD")},
        {"ADD of a truncated chunk",
         head("strict", "strict12", "WRITE", "ADD") + "&data=" + chunks[2].substr(0, chunks[2].size() - 1)},
        {"ADD of two chunks", head("strict", "strict12", "WRITE", "ADD") + "&data=" + two},
        {"ADD of a name without its length", head("strict", "strict12", "WRITE", "ADD") + "&data=abc"},
        {"ADD of a negative length",
         head("strict", "strict12", "WRITE", "ADD") + "&data=" + std::string("a\0\xFF\xFF\xFF\xFF", 6)},
        {"ADD of empty data", head("strict", "strict12", "WRITE", "ADD") + "&data="},
        {"CREATE with data", head("strict", "strict12", "WRITE", "CREATE") + "&data=" + chunks[2]},
        {"AUTH with data", fileHead("strict", "strict12", "kvl7r1", "AUTH", "") + "&data=x"},
        {"DELETE with a parameter", head("strict", "strict12", "DELETE", "P0")},
    };
    for (const Case& c : cases) {
        Reply r = file(c.body);
        EXPECT_TRUE(gameReadsFailure(r)) << c.what << ": " << r.body;
        EXPECT_GE(r.status, 400) << c.what;
    }
    // A GET of the file script is no command either.
    EXPECT_TRUE(gameReadsFailure(server().get("/personal/wkfile.php")));
    // Only the two good chunks are stored.
    EXPECT_EQ(read("strict", "strict12", 0).body.substr(2), chunks[0]);
    // The second chunk starts at 26. Had one of the bad ADDs been stored, it would turn up at 50,
    // where the next read must fail.
    EXPECT_EQ(read("strict", "strict12", chunks[0].size()).body.substr(2), chunks[1]);
    EXPECT_TRUE(gameReadsFailure(read("strict", "strict12", two.size())));
}

TEST_F(FileTest, OnlyTheGamesApplicationIdsAreAccepted) {
    ASSERT_EQ(enroll("namer", "namer123", "命名").status, 200);
    // Each made-up id used to hold another full-size file of the same account.
    struct Case {
        const char* apl;
        const char* cmd;
        const char* prm;
        // The verdict depends on id and command together: kvl7r1 passes with AUTH but not with
        // WRITE.
        bool accepted;
    } cases[] = {
        {"kvl7r1", "AUTH", "", true},          {"kvl7r3", "AUTH", "", true},
        {"other1", "AUTH", "", false},         {"kvl7r3", "WRITE", "CREATE", true},
        {"kvl7r1", "WRITE", "CREATE", false},  {"spare01", "WRITE", "CREATE", false},
        {"spare02", "READ", "P0", false},      {"spare03", "DELETE", "", false},
    };
    for (const Case& c : cases) {
        std::string body = fileHead("namer", "namer123", c.apl, c.cmd, c.prm);
        // A WRITE without a data field fails under a valid id too, so leaving it out would hide
        // whether the id was the reason.
        if (std::string(c.cmd) == "WRITE") body += "&data=";
        Reply r = file(body);
        EXPECT_EQ(succeeded(r), c.accepted) << c.apl << " " << c.cmd << ": " << r.status << " " << r.body;
        if (!c.accepted) {
            EXPECT_EQ(r.status, 400) << c.apl << " " << c.cmd;
        }
    }
    Reply rank = server().post("/personal/rank.php", "ap=spare1&re=0&sc=5&id=namer&pa=namer123&v0=x");
    EXPECT_TRUE(gameReadsFailure(rank));
    EXPECT_EQ(rank.status, 400);
    // The nickname from enroll would give away a score that was stored despite the refusal.
    EXPECT_EQ(server().get("/personal/putrank.php?ap=spare1").body.find("命名"), std::string::npos);
}

TEST_F(FileTest, AddWithoutCreateFails) {
    ASSERT_EQ(enroll("fresh", "fresh123", "新人").status, 200);
    // The chunk is well formed, so the missing CREATE is what gets it refused. Enrolling alone
    // makes no file.
    Reply r = file(head("fresh", "fresh123", "WRITE", "ADD") + "&data=" + chunk("m_sba.bin", std::string(12, '\0')));
    EXPECT_TRUE(gameReadsFailure(r));
    EXPECT_EQ(r.status, 404);
}

TEST_F(FileTest, StoredFileIsCapped) {
    ASSERT_EQ(enroll("hoarder", "hoard123", "収集").status, 200);
    ASSERT_TRUE(succeeded(file(head("hoarder", "hoard123", "WRITE", "CREATE") + "&data=")));
    // 1 MiB chunks: four fit under the 4 MiB cap only without their headers, so the fourth fails.
    const std::string big = chunk("big", std::string(1u << 20, '\x01'));
    // Each chunk takes 3 + 1 + 4 + 1048576 = 1048584 bytes. Three make 3145752; a fourth would
    // make 4194336, which is 32 over the cap of 4194304.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(succeeded(file(head("hoarder", "hoard123", "WRITE", "ADD") + "&data=" + big)));
    Reply over = file(head("hoarder", "hoard123", "WRITE", "ADD") + "&data=" + big);
    EXPECT_TRUE(gameReadsFailure(over));
    EXPECT_EQ(over.status, 413);
    // Still room for a small one, and what was stored is intact.
    EXPECT_TRUE(succeeded(file(head("hoarder", "hoard123", "WRITE", "ADD") + "&data=" + chunk("s", "x"))));
    EXPECT_EQ(read("hoarder", "hoard123", 2 * big.size()).body.substr(2), big);
    // The small chunk is found directly behind the third big one, so the refused ADD left no
    // partial bytes in between.
    EXPECT_EQ(read("hoarder", "hoard123", 3 * big.size()).body.substr(2), chunk("s", "x"));

    // A body beyond any file's size is refused outright.
    Reply huge = file(head("hoarder", "hoard123", "WRITE", "ADD") + "&data=" +
                      chunk("huge", std::string((4u << 20) + 8192, '\x02')));
    // The payload alone, 4202496 bytes, exceeds the cap, so this fails however little is stored.
    EXPECT_TRUE(gameReadsFailure(huge));
    EXPECT_EQ(huge.status, 413);
}

}  // namespace
}  // namespace servertest
