/*
 * Checks saving and loading through GameSaves, from the account header and the world record on
 * disk to the hooks of a server transfer. A typical test fills one Game, saves it, loads into a
 * Game with another seed and other table sizes, and compares the bytes writeSaveRecord makes of
 * both. Where a load must fail, a Snapshot taken before it is compared with one taken after. In
 * loadGame the first argument is 0 for the title's look and 1 for a full load; in both calls a
 * second argument of 1 goes through the server hooks. Files stay in the fixture's directory for
 * the whole test, so the order of saves, damage and loads matters.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "SaveFixture.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/SaveRecord.h"
#include "presentation/ViewState.h"
#include "simulation/Simulation.h"

namespace savetest {
namespace {

// The game a load may replace, so that "unchanged" can be checked as a whole. (The account
// header is not part of it: it is taken over whenever it is read whole.)
struct Snapshot {
    // The world written out as bytes, so one comparison covers all saved arrays, their sizes
    // included.
    std::vector<int8_t> record;
    // Kept beside the record because a load does not set it from the file, so the bytes would not
    // show a change.
    int64_t saveDT;
    std::vector<int8_t> selection;
    bool operator==(const Snapshot&) const = default;
};

// The braces fill the members in their declared order, so reordering Snapshot means reordering
// this too.
Snapshot snap(Game& mc) { return {writeSaveRecord(mc.world()), mc.saves().m_lSaveDT, mc.view().m_sbaSelectRegion}; }

// Builds a fixed 15-byte account field: shorter text is padded with zeros, longer text is cut.
// "player01" becomes 8 characters and 7 zeros, while a text of 15 characters has no terminator at
// all.
std::vector<int8_t> field(const std::string& s) {
    std::vector<int8_t> a(15, 0);
    for (size_t i = 0; i < s.size() && i < 15; ++i) a[i] = static_cast<int8_t>(s[i]);
    return a;
}

class Saves : public SaveTest {};

// The look fails yet leaves a header of one zero byte, and neither kind of load creates a record
// file.
TEST_F(Saves, FirstStartReadsNoSaveAndCreatesOnlyTheHeader) {
    Game mc(host, settings());
    Snapshot before = snap(mc);
    EXPECT_FALSE(mc.savesForTest().loadGame(0, 0));
    EXPECT_EQ(readFile(headerPath()), std::string(1, '\0'));
    EXPECT_FALSE(fs::exists(recordPath()));
    EXPECT_EQ(snap(mc), before);
    // The one-byte header left by the look is still not a 33-byte header, so the full load finds
    // no save either.
    EXPECT_FALSE(mc.savesForTest().loadGame(1, 0));
    EXPECT_FALSE(fs::exists(recordPath()));
}

// Saves under an open menu, loads into a smaller world with another seed and compares the bytes.
// Different seeds and sizes keep values left over in b from passing as loaded ones.
TEST_F(Saves, AFullGameRoundTripsExactly) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    a.worldForTest().setPauseBits(3);  // paused by the player and a menu open
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    EXPECT_EQ(a.world().saveStatus(), 2);
    EXPECT_EQ(a.saves().m_lSaveDT, a.world().clock());
    EXPECT_EQ(static_cast<int64_t>(readFile(recordPath()).size()), recordSize(FULL));
    // Taken after the save, because saving sets the status byte that the record holds.
    const std::vector<int8_t> saved = writeSaveRecord(a.world());
    const std::vector<int16_t> trainRN = a.world().trains.m_aRN;

    Game b(host, settings());
    fillPlayableWorld(b, 9, {1, 1, 1, 1, 1});
    // An arbitrary value that a's clock would not match, so that an overwrite by the load shows.
    b.savesForTest().m_lSaveDT = 42;
    ASSERT_TRUE(b.savesForTest().loadGame(1, 0));
    EXPECT_EQ(b.saves().m_lSaveDT, 42);          // loads leave the time of the last save alone
    EXPECT_EQ(b.worldForTest().pauseBits(), 1);  // the menu bit goes, the pause stays
    // The saved bytes hold both pause bits, 3, while the load left 1. Putting the menu bit back
    // makes the two records comparable.
    b.worldForTest().setPauseBits(3);
    EXPECT_EQ(writeSaveRecord(b.world()), saved);
    // The values that are easy to get wrong, by name.
    EXPECT_EQ(b.world().trains.m_aRN, trainRN);
    EXPECT_EQ(b.world().trains.m_aRN[0], -2);
    EXPECT_EQ(b.world().trains.m_aRN[2], -1);
    EXPECT_EQ(b.world().junctions.y(0), -1);
    EXPECT_EQ(b.world().forms.station(0), -1);
    EXPECT_EQ(b.world().rails.iTY(3), -9);  // a freed slot keeps its ends where they were
    EXPECT_EQ(b.world().trains.m_IncomeY[0], (1LL << 40) + 3);
    // These expected values carry seed 3: -5000000000 - 3 here and -300 - 3 = -303 for the view.
    EXPECT_EQ(b.world().funds(), -5000000003LL);
    EXPECT_EQ(b.world().viewX(), -303);
    EXPECT_EQ(b.world().trains.size(), 3);
    EXPECT_EQ(b.world().rails.size(), 5);
}

// A save only reads the world: what is worked out from the map types (kept while their
// version stays, as the station rings are) survives it, however the save comes about.
TEST_F(Saves, ASaveLeavesTheMapTypesVersionAlone) {
    const struct {
        const char* what;
        std::function<void(Game&)> save;
    } cases[] = {
        {"local save", [](Game& mc) { EXPECT_TRUE(mc.savesForTest().saveGame(2, 0)); }},
        {"local save under a menu's hold",
         [](Game& mc) {
             mc.worldForTest().setPauseBits(WorldState::PAUSED_BY_MENU);
             EXPECT_TRUE(mc.savesForTest().saveGame(2, 0));
         }},
        {"server save",
         [](Game& mc) {
             std::vector<int8_t> sent;
             // The hook stands for the server: it receives the world to send, and returning true
             // reports success. It writes to a local vector, which lives until saveGame returns.
             mc.savesForTest().m_fnSendRecord = [&](const WorldState& rec) {
                 DataOutputStream out;
                 writeRecord(out, rec);
                 sent = out.bytes();
                 return true;
             };
             EXPECT_TRUE(mc.savesForTest().saveGame(2, 1));
             EXPECT_EQ(sent, writeSaveRecord(mc.world()));
         }},
        {"the record as bytes", [](Game& mc) { EXPECT_FALSE(writeSaveRecord(mc.world()).empty()); }},
        {"the unsaved-changes check",
         [](Game& mc) {
             mc.gameHistoryForTest().m_lSavedContent = 1;  // a digest that is not this game's: the check works it out
             EXPECT_TRUE(mc.gameHistoryForTest().hasUnsavedChanges());
         }},
    };
    for (const auto& c : cases) {
        Game mc(host, settings());
        fillPlayableWorld(mc, 3, FULL);
        // Read after the filling, which itself may change the map types; just the save is
        // measured.
        const uint32_t version = mc.world().mapTypVersion();
        c.save(mc);
        EXPECT_EQ(mc.world().mapTypVersion(), version) << c.what;
    }
}

// The table sizes come from the record, not from the running world: one train before the load,
// seven after it.
TEST_F(Saves, ATableThatGrewInTheRecordTakesTheRecordsSize) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, {5, 4, 7, 9, 6});
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    const std::vector<int8_t> saved = writeSaveRecord(a.world());
    // Shrinks the same Game after saving, so the load has to grow each table again.
    fillPlayableWorld(a, 4, {1, 1, 1, 1, 1});
    ASSERT_TRUE(a.savesForTest().loadGame(1, 0));
    EXPECT_EQ(a.world().trains.size(), 7);
    EXPECT_EQ(a.world().junctions.size(), 5);
    EXPECT_EQ(a.world().forms.size(), 6);
    EXPECT_EQ(writeSaveRecord(a.world()), saved);
}

// The title's look installs the chunks up to m_sbaMapPrm and leaves later ones, such as
// m_sbaMapPr2 and the rails, as they were.
TEST_F(Saves, TheTitlesLookReadsOnlyTheFirstSixChunks) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    a.worldForTest().setHighScore(777);
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));

    Game b(host, settings());
    fillPlayableWorld(b, 5, {1, 1, 1, 1, 1});
    // Copies taken before the look, as references would follow the world and compare equal to
    // themselves.
    const std::vector<int8_t> pr2 = b.world().recordVectors().m_sbaMapPr2;
    const std::vector<int16_t> rails = b.worldForTest().rails.recordVectors().m_iFY;
    // The look returns false even when it has read its chunks, so the comparisons below are what
    // show that it worked.
    EXPECT_FALSE(b.savesForTest().loadGame(0, 0));
    EXPECT_EQ(b.world().recordVectors().m_sba, a.world().recordVectors().m_sba);
    EXPECT_EQ(b.world().recordVectors().m_swa, a.world().recordVectors().m_swa);
    EXPECT_EQ(b.world().recordVectors().m_sdwa, a.world().recordVectors().m_sdwa);
    EXPECT_EQ(b.world().clock(), a.world().clock());
    // The look leaves 0 here, not the 777 that was set before saving.
    EXPECT_EQ(b.world().highScore(), 0);
    EXPECT_EQ(b.world().recordVectors().m_sbaMapTyp, a.world().recordVectors().m_sbaMapTyp);
    EXPECT_EQ(b.world().recordVectors().m_sbaMapPrm, a.world().recordVectors().m_sbaMapPrm);
    EXPECT_EQ(b.world().recordVectors().m_sbaMapPr2, pr2);
    EXPECT_EQ(b.world().rails.recordVectors().m_iFY, rails);
}

// A save with status 0 is written without error, but a full load refuses it; 1 and 2 load.
TEST_F(Saves, StatusDecidesWhatAFullLoadDoes) {
    const struct {
        int status;
        bool loads;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const auto& c : cases) {
        Game a(host, settings());
        fillPlayableWorld(a, 3, FULL);
        ASSERT_TRUE(a.savesForTest().saveGame(c.status, 0));
        // Taken after saveGame, so it includes the status of this case.
        const std::vector<int8_t> saved = writeSaveRecord(a.world());
        Game b(host, settings());
        fillPlayableWorld(b, 6, {2, 2, 2, 2, 2});
        b.worldForTest().setHighScore(55);
        Snapshot running = snap(b);
        EXPECT_EQ(b.savesForTest().loadGame(1, 0), c.loads) << c.status;
        if (c.loads) {
            EXPECT_EQ(writeSaveRecord(b.world()), saved) << c.status;
        } else {
            // A load into a running game that stops early leaves that game as it was.
            EXPECT_EQ(snap(b), running) << c.status;
        }
    }
}

TEST_F(Saves, AShortBoardingChunkIsExtendedWithZeros) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    // Leaves 28 of the 48 bytes that three trains need, so elements 28 to 47 must come from the
    // loader.
    a.worldForTest().stations.recordVectors().m_aSS.resize(16 * 3 - 20);
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    const std::vector<int8_t> shortSS = a.world().stations.recordVectors().m_aSS;
    // Refills the array with another seed before loading, so that the tail cannot be zero merely
    // because it was left alone.
    fillPlayableWorld(a, 4, FULL);
    ASSERT_TRUE(a.savesForTest().loadGame(1, 0));
    ASSERT_EQ(a.world().stations.recordVectors().m_aSS.size(), 48u);
    EXPECT_TRUE(std::equal(shortSS.begin(), shortSS.end(), a.world().stations.recordVectors().m_aSS.begin()));
    for (size_t i = shortSS.size(); i < 48; ++i) EXPECT_EQ(a.world().stations.aSS(i), 0) << i;
}

// Chunks are told apart by their position in the record; the names are read past but not checked.
TEST_F(Saves, ChunkNamesAreNotCompared) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    const std::vector<int8_t> saved = writeSaveRecord(a.world());
    // The same record with other names, one of them empty and one longer.
    WorldState& rec = a.worldForTest();
    DataOutputStream renamed;
    for (size_t i = 0; i < RECORD_CHUNKS; ++i) {
        // Gives the first chunk an empty name, TR_SS a longer one and the chunks after it "x"; the
        // others keep their own. Names of changed length also move the payloads, so fixed offsets
        // would fail.
        const J_String name = i == SBA ? "" : i == TR_SS ? "Station::m_aSS.bin" : i > TR_SS ? "x" : RECORD_ROWS[i].name;
        RECORD_ROWS[i].visit(rec, [&](const auto& v) { writeChunk(renamed, name, v); });
    }
    // The renamed bytes must be written before the refill below, because rec refers to a's own
    // world.
    writeFile(recordPath(), asString(renamed.bytes()));
    fillPlayableWorld(a, 4, {1, 1, 1, 1, 1});
    ASSERT_TRUE(a.savesForTest().loadGame(1, 0));
    EXPECT_EQ(writeSaveRecord(a.world()), saved);
}

// Offsets of the chunk starts in a record (and its end).
std::vector<size_t> chunkStarts(const std::vector<int8_t>& rec) {
    // A chunk is a name, a zero byte, a four-byte length and the payload. The walk expects a whole
    // record, since it follows the lengths as they stand.
    std::vector<size_t> starts;
    size_t pos = 0;
    while (pos < rec.size()) {
        starts.push_back(pos);
        while (rec[pos] != 0) ++pos;
        DataInputStream len(std::vector<int8_t>(rec.begin() + static_cast<long>(pos + 1),
                                                rec.begin() + static_cast<long>(pos + 5)));
        // 5 is the zero byte after the name plus the four length bytes. In the first chunk the
        // payload starts at 14, after a 9-byte name.
        pos += 5 + static_cast<size_t>(len.readInt());
    }
    // The end is added as one more entry, so chunk c always spans from starts[c] to starts[c + 1].
    starts.push_back(pos);
    return starts;
}

// Writes the most significant byte first, the order readInt expects: -4 becomes FF FF FF FC. The
// shift is done on the unsigned value, and the string keeps its size.
void putInt(std::string& s, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (24 - 8 * i)) & 0xFF);
}

// A damaged record never half-loads: every case fails and the running game stays as it was.
TEST_F(Saves, DamagedRecordsFailAndLeaveTheGameAsItWas) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    const std::string good = readFile(recordPath());
    const std::vector<int8_t> rec(good.begin(), good.end());
    const std::vector<size_t> starts = chunkStarts(rec);
    // 47 chunks and the end of the record. A new chunk changes this count and the loop bound
    // below, and may shift the chunk numbers in the lengths table.
    ASSERT_EQ(starts.size(), 48u);
    // Returns the offset of a chunk's length field, just past the zero byte that ends its name;
    // the payload begins four bytes later.
    auto lengthAt = [&](int chunk) {
        size_t p = starts[static_cast<size_t>(chunk)];
        while (rec[p] != 0) ++p;
        return p + 1;
    };

    struct Case {
        std::string what;
        std::string bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    cases.push_back({"one zero byte", std::string(1, '\0')});
    for (int c = 0; c < 47; ++c) {
        size_t s = starts[static_cast<size_t>(c)], l = lengthAt(c);
        std::string tag = "chunk " + std::to_string(c);
        cases.push_back({tag + ": cut at its start", good.substr(0, s)});
        // Keeps one byte of this chunk, so the zero that ends the name is missing.
        cases.push_back({tag + ": cut in its name", good.substr(0, s + 1)});
        // Keeps two of the four length bytes.
        cases.push_back({tag + ": cut in its length", good.substr(0, l + 2)});
        // An empty payload has no last byte to drop; the cut would fall into the length field
        // instead.
        if (starts[static_cast<size_t>(c) + 1] > l + 4)
            cases.push_back({tag + ": cut in its payload", good.substr(0, starts[static_cast<size_t>(c) + 1] - 1)});
        std::string neg = good;
        putInt(neg, l, -4);
        cases.push_back({tag + ": negative length", neg});
        std::string huge = good;
        // 0x7FFFFFF8 is a multiple of 8 and so fits elements of 1, 2, 4 and 8 bytes. The load must
        // fail because the data runs out, not because the length is uneven.
        putInt(huge, l, 0x7FFFFFF8);
        cases.push_back({tag + ": length beyond the data", huge});
    }
    // Lengths that can be read but do not fit the element size or the other tables. The number is
    // the chunk's place in the record, and the delta is in bytes: five longs take 40 bytes, and 44
    // is no multiple of 8.
    const struct {
        int chunk;
        int32_t delta;
        const char* what;
    } lengths[] = {
        {1, -1, "odd length of shorts"},         {3, 4, "length of longs not a multiple of 8"},
        {0, -1, "state bytes one short"},         {4, -36864, "empty map layer"},
        {11, -4, "RndMap one short"},             {36, -4, "colours one short"},
        {10, 2, "junction columns one too many"}, {21, -8, "train positions one short"},
        {44, -72, "route timetable one short"},   {40, 2, "rail ends one too many"},
    };
    for (const auto& d : lengths) {
        std::string b = good;
        size_t l = lengthAt(d.chunk);
        // Reads the true length from the undamaged bytes and changes that field alone. The payload
        // stays, so with a shorter length its rest runs into the next chunk's name. As names are
        // not compared, the reader may well get past that, and the size has to be checked.
        DataInputStream in(std::vector<int8_t>(rec.begin() + static_cast<long>(l), rec.begin() + static_cast<long>(l + 4)));
        putInt(b, l, in.readInt() + d.delta);
        cases.push_back({d.what, b});
    }
    cases.push_back({"one byte missing at the end", good.substr(0, good.size() - 1)});

    Game b(host, settings());
    fillPlayableWorld(b, 8, {2, 1, 2, 3, 2});
    // Taken once for all cases: the same Game goes through every failed load, so even a small
    // change that one of them leaves behind shows up in the cases after it.
    const Snapshot running = snap(b);
    for (const Case& c : cases) {
        writeFile(recordPath(), c.bytes);
        EXPECT_FALSE(b.savesForTest().loadGame(1, 0)) << c.what;
        EXPECT_TRUE(snap(b) == running) << c.what;
    }
    // The same file whole loads, so the cases above failed for their damage alone.
    writeFile(recordPath(), good);
    EXPECT_TRUE(b.savesForTest().loadGame(1, 0));
}

// The look checks its chunks before installing any of them, so a cut in a later one does not leave
// the earlier ones in the world.
TEST_F(Saves, ALookAtADamagedStartInstallsNothing) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    const std::string good = readFile(recordPath());
    Game b(host, settings());
    fillPlayableWorld(b, 8, FULL);
    b.worldForTest().setHighScore(9);
    const Snapshot running = snap(b);
    // All cuts fall before the end of the sixth chunk: the two map layers alone take 36864 * 2
    // bytes, and names, lengths and four more chunks come on top.
    for (size_t cut : {size_t{0}, size_t{20}, size_t{200}, size_t{36900}, size_t{36864 * 2}}) {
        writeFile(recordPath(), good.substr(0, cut));
        EXPECT_FALSE(b.savesForTest().loadGame(0, 0)) << cut;
        EXPECT_TRUE(snap(b) == running) << cut;
    }
}

// The header is exactly 33 bytes: a shorter file or a longer one is no save, and is not read.
TEST_F(Saves, AHeaderOfAnyOtherSizeIsNoSave) {
    Game a(host, settings());
    a.simForTest().createMap();
    a.worldForTest().setClock(WorldState::START_DATE);
    ASSERT_TRUE(a.savesForTest().saveGame(2, 0));
    const std::string header = readFile(headerPath());
    // One version byte, 15 for the ID, 15 for the password field and 2 for the options.
    ASSERT_EQ(header.size(), 33u);
    struct Case {
        const char* what;
        // The explicit length counts the bytes of the literal; this header starts with the right
        // version byte and is refused for its size.
        std::string bytes;
        bool loads;
    } cases[] = {
        {"the header", header, true},
        {"too short", std::string("\x01\x41\x42", 3), false},
        {"one byte too long", header + std::string(1, '\0'), false},
        {"a megabyte", header + std::string(1 << 20, 'x'), false},
    };
    for (const Case& c : cases) {
        // Replaces just the header. The record beside it stays loadable, so a refusal comes from
        // the header.
        writeFile(headerPath(), c.bytes);
        Game b(host, settings());
        const Snapshot running = snap(b);
        EXPECT_EQ(b.savesForTest().loadGame(1, 0), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(snap(b) == running) << c.what;
        }
        // The next save puts a header of the right size in its place.
        ASSERT_TRUE(b.savesForTest().saveGame(2, 0));
        EXPECT_EQ(readFile(headerPath()).size(), 33u) << c.what;
    }
}

TEST_F(Saves, TheHeaderHoldsVersionIdAnEmptyPasswordFieldAndOptions) {
    Game mc(host, settings());
    mc.loginForTest().LoginID = field("player01");
    mc.loginForTest().LoginPass = field("s3cret!");
    mc.loginForTest().LoginOpt = {3, -1};
    // -1 keeps the current save status; here the save is made for the header it writes.
    ASSERT_TRUE(mc.savesForTest().saveGame(-1, 0));
    std::string h = readFile(headerPath());
    // 9 + 7 + 15 + 2 = 33 bytes: the version and ID, the ID's padding, the zeroed password field
    // and the options, where -1 is stored as 0xFF.
    std::string expected = std::string("\x01player01", 9) + std::string(7, '\0') + std::string(15, '\0') + "\x03\xFF";
    EXPECT_EQ(h, expected);
    EXPECT_EQ(readFile(recordPath()).find("s3cret!"), std::string::npos);
    EXPECT_EQ(readFile(config.path + "/suisen/password"), "s3cret!");
    struct stat st {};
    stat((config.path + "/suisen/password").c_str(), &st);
    // The password file can be read and written by its owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second Game has nothing in memory, so the ID and options must come from the header and the
    // password from its own file.
    Game again(host, settings());
    EXPECT_TRUE(again.savesForTest().readAccountHeader());
    EXPECT_EQ(again.login().LoginID, field("player01"));
    EXPECT_EQ(again.login().LoginPass, field("s3cret!"));
    EXPECT_EQ(again.login().LoginOpt, (std::vector<int8_t>{3, -1}));
    EXPECT_EQ(again.login().m_sbVer, 1);
}

// A save whose header bytes are already on disk keeps that file; any change, or a damaged or
// missing header, writes it anew.
TEST_F(Saves, AnUnchangedHeaderIsKeptAndAChangedOneRewritten) {
    Game mc(host, settings());
    mc.loginForTest().LoginID = field("player01");
    mc.loginForTest().LoginOpt = {3, -1};
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    // Tells a kept file from one replaced by identical bytes, which reading the content cannot do.
    auto inode = [&] {
        struct stat st {};
        stat(headerPath().c_str(), &st);
        return st.st_ino;
    };
    const std::string first = readFile(headerPath());
    const ino_t kept = inode();
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    EXPECT_EQ(inode(), kept);
    EXPECT_EQ(readFile(headerPath()), first);

    mc.loginForTest().LoginOpt = {4, -1};
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    // The changed header arrives as a new file under the old name; writing into the old one would
    // keep the inode.
    EXPECT_NE(inode(), kept);
    // The options start at offset 31, after 1 + 15 + 15 bytes.
    EXPECT_EQ(readFile(headerPath()), first.substr(0, 31) + "\x04\xFF");

    const std::string now = readFile(headerPath());
    // A header cut short, one with a byte too many and an empty one; each must be noticed on disk
    // although the account in memory is unchanged.
    for (const std::string& bad : {now.substr(0, 20), now + "x", std::string()}) {
        writeFile(headerPath(), bad);
        ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
        EXPECT_EQ(readFile(headerPath()), now);
    }
    fs::remove(headerPath());
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    EXPECT_EQ(readFile(headerPath()), now);
}

TEST_F(Saves, APasswordInAnOldHeaderMovesToTheStore) {
    // No save has run yet, so the directory has to be made by hand.
    fs::create_directories(data.path + "/saves");
    // The version byte is a literal of its own because a hex escape takes in all hex digits that
    // follow, and the "f" of the ID is one. The sizes are 1 + 15 + 7 + 8 + 2 = 33.
    std::string old = std::string("\x01", 1) + std::string("fifteen-bytes-i", 15) + std::string("oldpass", 7) +
                      std::string(8, '\0') + std::string("\x01\x02", 2);
    ASSERT_EQ(old.size(), 33u);
    writeFile(headerPath(), old);
    Game mc(host, settings());
    // The load fails for want of a record, but the header has been taken over by then, and its
    // password moved.
    EXPECT_FALSE(mc.savesForTest().loadGame(1, 0));  // no record yet
    EXPECT_EQ(mc.login().LoginPass, field("oldpass"));
    EXPECT_EQ(mc.login().LoginID, field("fifteen-bytes-i"));
    EXPECT_EQ(readFile(config.path + "/suisen/password"), "oldpass");
    // The header is rewritten during the load itself: the password field is now zeros, and the ID
    // and options are unchanged.
    std::string now = readFile(headerPath());
    EXPECT_EQ(now, std::string("\x01", 1) + std::string("fifteen-bytes-i", 15) + std::string(15, '\0') +
                       std::string("\x01\x02", 2));
}

// A first argument of -1 keeps the world's status, here 2; 0, 1 and 2 become the new status.
TEST_F(Saves, SaveStatusOfEachSave) {
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    mc.worldForTest().setSaveStatus(2);
    ASSERT_TRUE(mc.savesForTest().saveGame(-1, 0));
    EXPECT_EQ(mc.world().saveStatus(), 2);
    EXPECT_EQ(static_cast<uint8_t>(readFile(recordPath())[14]), 2u);  // first payload byte of chunk 0
    ASSERT_TRUE(mc.savesForTest().saveGame(1, 0));
    EXPECT_EQ(readFile(recordPath())[14], 1);
    ASSERT_TRUE(mc.savesForTest().saveGame(0, 0));
    EXPECT_EQ(readFile(recordPath())[14], 0);
}

TEST_F(Saves, AutosaveOnlyInScoreAttackAndOnlyWhenTheClockMoved) {
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    mc.worldForTest().setGameMode(0);
    // Starts from 1 so that the 2 expected below can be seen to come from the autosave.
    mc.worldForTest().setSaveStatus(1);
    EXPECT_FALSE(mc.savesForTest().saveAuto());
    EXPECT_FALSE(fs::exists(recordPath()));
    mc.worldForTest().setGameMode(1);
    EXPECT_TRUE(mc.savesForTest().saveAuto());
    EXPECT_EQ(mc.world().saveStatus(), 2);
    EXPECT_EQ(mc.savesForTest().m_lSaveDT, mc.worldForTest().clock());
    // The clock still equals m_lSaveDT, so there is nothing new to save; moving it by 1000 is
    // enough for the next one.
    EXPECT_FALSE(mc.savesForTest().saveAuto());
    mc.worldForTest().setClock(mc.worldForTest().clock() + 1000);
    EXPECT_TRUE(mc.savesForTest().saveAuto());
    EXPECT_EQ(mc.saves().m_lSaveDT, mc.world().clock());
}

TEST_F(Saves, AFileThatCannotBeCreatedIsReported) {
    // A plain file takes the directory's name, so no path below it can be opened and the system
    // reports "Not a directory".
    writeFile(data.path + "/saves", "a file where the directory should be");
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    EXPECT_FALSE(mc.savesForTest().saveGame(2, 0));
    // A failed header does not stop the attempt to write the record, so there are two messages.
    // Both name savedata.bin rather than the file on disk, which makes them equal.
    ASSERT_EQ(host.messages.size(), 2u);  // the header and the record
    EXPECT_EQ(host.messages[0], "ファイル savedata.bin のオープンに失敗しました\nErrNo=20\nNot a directory");
    EXPECT_EQ(host.messages[1], host.messages[0]);
}

// A save that cannot be finished (here the file size limit stands in for a full disk) keeps
// the previous save whole.
TEST_F(Saves, ASaveThatFailsHalfWayKeepsThePreviousSave) {
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    const std::string header = readFile(headerPath());
    const std::string record = readFile(recordPath());
    fillPlayableWorld(mc, 4, FULL);

    struct sigaction ignore {}, previous {};
    // By default SIGXFSZ ends the process. With the signal ignored, the write fails with "File too
    // large" and the save can handle it.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The limit lies between the 33 bytes of the header and the roughly 297000 of the record, so
    // it is the record that fails. Just the soft limit is lowered, since an ordinary process could
    // not raise the hard one again.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are restored; both
    // apply to the whole process and would reach the tests that follow.
    bool ok = mc.savesForTest().saveGame(2, 0);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(ok);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "ファイル savedata.bin のオープンに失敗しました\nErrNo=27\nFile too large");
    EXPECT_EQ(readFile(recordPath()), record);
    EXPECT_EQ(readFile(headerPath()), header);
    std::vector<std::string> names;
    // The listing shows that the failed save leaves no partial or temporary file beside the two
    // saves. It is sorted because directory order is not specified.
    for (const auto& e : fs::directory_iterator(data.path + "/saves")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"savedata_0.bin", "savedata_256.bin"}));
}

TEST_F(Saves, ServerTransferWithoutTheOnlineServicesFails) {
    Game mc(host, settings());
    fillPlayableWorld(mc, 3, FULL);
    ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    const std::string record = readFile(recordPath());
    // No hook has been set on this Game, so neither direction has anything to transfer with.
    EXPECT_FALSE(mc.savesForTest().saveGame(2, 1));
    EXPECT_EQ(readFile(recordPath()), record);  // a server save leaves the local record alone
    // Taken after the failed server save, so that it measures the load alone.
    const Snapshot running = snap(mc);
    EXPECT_FALSE(mc.savesForTest().loadGame(1, 1));
    EXPECT_TRUE(snap(mc) == running);
}

}  // namespace
}  // namespace savetest

namespace savetest {
namespace {

// The server transfer goes through the same record table, shape check and install.
TEST_F(Saves, ServerTransferHooksSeeTheRecordAndInstallOnlyAWholeOne) {
    Game a(host, settings());
    fillPlayableWorld(a, 3, FULL);
    std::vector<int8_t> sent;
    // Writes the record row by row; the comparison below shows that this gives the same bytes as
    // writeSaveRecord.
    a.savesForTest().m_fnSendRecord = [&](const WorldState& rec) {
        DataOutputStream out;
        for (const RecordRow& row : RECORD_ROWS) writeChunk(out, row, rec);
        sent = out.bytes();
        return true;
    };
    ASSERT_TRUE(a.savesForTest().saveGame(2, 1));
    // A server save does not create a local record file.
    EXPECT_FALSE(fs::exists(recordPath()));
    EXPECT_EQ(sent, writeSaveRecord(a.world()));

    const struct {
        const char* what;
        size_t keep;
        bool loads;
    } cases[] = {{"whole", sent.size(), true}, {"cut short", sent.size() - 100, false}};
    // The same bytes are offered whole and 100 short. The short reply runs out while chunks are
    // being read, and the Game must stay as it was.
    for (const auto& c : cases) {
        Game b(host, settings());
        fillPlayableWorld(b, 7, {1, 2, 1, 2, 1});
        const Snapshot running = snap(b);
        std::vector<int8_t> reply(sent.begin(), sent.begin() + static_cast<long>(c.keep));
        // Fills the stage, not the running world, so a reply that breaks off has touched nothing
        // that counts. Returning true lets the loader go on to check and install it.
        b.savesForTest().m_fnReceiveRecord = [&](SaveStage& stage) {
            DataInputStream in(reply);
            try {
                readRecordChunks(in, stage.world, 0, SaveStage::CHUNKS);
            } catch (const EOFException&) {
                return false;
            } catch (const IOException&) {
                return false;
            }
            return true;
        };
        EXPECT_EQ(b.savesForTest().loadGame(1, 1), c.loads) << c.what;
        if (c.loads) {
            // Equal to what was sent, although b had another seed and other table sizes.
            EXPECT_EQ(writeSaveRecord(b.world()), sent) << c.what;
        } else {
            EXPECT_TRUE(snap(b) == running) << c.what;
        }
    }
}

}  // namespace
}  // namespace savetest
