// Two game objects in one process: what one of them shows and reads never moves the other.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "presentation/ViewState.h"

namespace flowtest {
namespace {

// One game as the shell drives it, at the title menu, in a data directory of its own.
struct SideGame {
    // Each game gets its own save and config directories, the same seed and the same start time,
    // so two of them reach identical states. The three ticks move the clock from 1000 to 1003,
    // after which SetUp expects the title menu.
    explicit SideGame(const std::string& root) {
        Settings s;
        s.dataDir = root + "/saves";
        s.configDir = root + "/config";
        s.seed = 1;
        host.now = 1000;
        mc = std::make_unique<Game>(host, s);
        for (int i = 0; i < 3; ++i) tick();
    }
    // Advances the clock by one and runs the timer handler. Painting happens only when the handler
    // raised the host's repaint count, so a tick that asks for no repaint leaves the surface
    // alone.
    void tick() {
        host.now += 1;
        const int before = host.repaints;
        mc->wm_timer();
        if (host.repaints != before) mc->wm_paint(surface);
    }
    // Gives the game one tick with the key down and one with it up, so a scan can see both the
    // press and the release.
    void press(int sc) {
        mc->keyDown(sc);
        tick();
        mc->keyUp(sc);
        tick();
    }

    // Declared before mc and so destroyed after it: the game is built on this host and keeps using
    // it during ticks.
    VirtualHost host;
    Graphics surface{480, 480};
    std::unique_ptr<Game> mc;
};

// Everything the toolkit holds for one game's windows and their texts.
struct Windows {
    std::vector<int32_t> y, x, h, w, fill, items, pos, frame;
    std::vector<int32_t> ty, tx, th, tw, fc, bc;
    std::vector<std::string> texts;
    // Compares every vector in length and content, so a change in a single slot makes two
    // snapshots unequal.
    bool operator==(const Windows&) const = default;
};

// Copies every window slot and every text slot, used or not. The items are flattened, TEXTS
// entries for each window, so text i of window n lies at n * TEXTS + i.
Windows windowsOf(const Game& mc) {
    const WkWnd2& k = mc.wkw();
    const WkW_Text2& t = k.text();
    Windows r;
    for (int n = 0; n < WkWnd::SLOTS; ++n) {
        r.y.push_back(k.getY(n));
        r.x.push_back(k.getX(n));
        // The getter W fills h and V fills w, here and for the texts below.
        r.h.push_back(k.getW(n));
        r.w.push_back(k.getV(n));
        r.fill.push_back(k.getC(n));
        r.pos.push_back(k.getPos(n));
        r.frame.push_back(k.getF(n));
        for (int i = 0; i < WkWnd::TEXTS; ++i) r.items.push_back(k.getText(n, i));
    }
    for (int n = 0; n < WkW_Text::SLOTS; ++n) {
        r.ty.push_back(t.getY(n));
        r.tx.push_back(t.getX(n));
        r.th.push_back(t.getW(n));
        r.tw.push_back(t.getV(n));
        r.fc.push_back(t.getFC(n));
        r.bc.push_back(t.getBC(n));
        r.texts.push_back(cp932ToUtf8(t.getString(n)));
    }
    return r;
}

class TwoGames : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "suisen-two-XXXXXX").string();
        // mkdtemp rewrites the X characters in place, so it needs a writable buffer that ends in a
        // null byte.
        std::vector<char> b(t.begin(), t.end());
        b.push_back('\0');
        dir = mkdtemp(b.data());
        a = std::make_unique<SideGame>(dir + "/a");
        b2 = std::make_unique<SideGame>(dir + "/b");
        // A fatal failure here keeps the test body from running; the tests rely on both games
        // standing at the title menu.
        ASSERT_EQ(a->mc->session().state(), GameState::Title);
        ASSERT_EQ(b2->mc->session().state(), GameState::Title);
    }
    void TearDown() override {
        // Both games go before the directory, so neither is still running when its files are
        // removed.
        a.reset();
        b2.reset();
        fs::remove_all(dir);
    }

    std::string dir;
    std::unique_ptr<SideGame> a, b2;
};

TEST_F(TwoGames, AMenuOpenedInOneLeavesTheOthersWindowsAsTheyWere) {
    const Windows before = windowsOf(*b2->mc);
    // Equality at the start lets the one snapshot serve as the baseline for both games further
    // down.
    EXPECT_EQ(windowsOf(*a->mc), before) << "both start from the same title screen";
    a->press(SC_ENTER);  // "始めから": the mode menu takes the highlight
    ASSERT_EQ(a->mc->session().state(), GameState::Mode);
    EXPECT_NE(windowsOf(*a->mc), before);
    EXPECT_EQ(windowsOf(*b2->mc), before);
    // A leak might show only once the other game runs its own timer, so it is compared again after
    // a tick.
    b2->tick();
    EXPECT_EQ(b2->mc->session().state(), GameState::Title);
    EXPECT_EQ(windowsOf(*b2->mc), before);
    // The other game's own menu still answers its own keys.
    b2->press(SC_DOWN);
    EXPECT_EQ(b2->mc->wkwForTest().getPos(b2->mc->wnd().m_iWndTitleMenu), 1);
    EXPECT_EQ(a->mc->wkwForTest().getPos(a->mc->wnd().m_iWndTitleMenu), 0);
}

TEST_F(TwoGames, AResizeLaysOutOnlyTheResizedGamesWindows) {
    const Windows before = windowsOf(*b2->mc);
    const int font = b2->mc->wkwForTest().text().getFont();
    // Borrowed from the view. After initFont it is compared only as an address, and the height is
    // read through the view, since a replaced font would leave this pointer dangling.
    const DJFont* fontM = b2->mc->view().m_fontM.get();
    ASSERT_NE(fontM, nullptr);
    const int heightM = fontM->getHeight();
    a->mc->wm_size(720, 960);
    EXPECT_EQ(a->mc->view().m_iScr, 720);
    EXPECT_EQ(b2->mc->view().m_iScr, 480);
    // The other game's window kept its size, so it keeps the fonts it has.
    ASSERT_TRUE(b2->mc->flowForTest().initFont());
    EXPECT_EQ(b2->mc->view().m_fontM.get(), fontM);
    EXPECT_EQ(b2->mc->view().m_fontM->getHeight(), heightM);
    // The snapshot came from the other game, but it also describes this one before the resize, as
    // both start out alike.
    EXPECT_NE(windowsOf(*a->mc).y, before.y);
    EXPECT_NE(a->mc->wkwForTest().text().getFont(), font);
    EXPECT_EQ(windowsOf(*b2->mc), before);
    EXPECT_EQ(b2->mc->wkwForTest().getRY(), 480);
    EXPECT_EQ(b2->mc->wkwForTest().getRX(), 480);
    EXPECT_EQ(b2->mc->wkwForTest().text().getFont(), font);
}

// The key tables of one game: bits, states and times.
struct KeyTables {
    std::vector<int32_t> bits;
    std::vector<int8_t> state;
    std::vector<int16_t> ms;
    bool operator==(const KeyTables&) const = default;
};

KeyTables keysOf(Game& mc) {
    InputAccess in{mc.sessionForTest()};
    KeyTables t;
    for (int k = 0; k < Keys::KEYS; ++k) {
        t.bits.push_back(in.keyBits(k));
        t.state.push_back(in.key(k));
        t.ms.push_back(in.keyMs(k));
    }
    return t;
}

TEST_F(TwoGames, AKeyHeldInOneIsNotSeenByTheOther) {
    const KeyTables before = keysOf(*b2->mc);
    a->mc->keyDown(SC_UP);
    // The clock moves one step per tick, so the key is held for 100 steps and its held time must
    // rise above 0.
    for (int i = 0; i < 100; ++i) a->tick();
    EXPECT_TRUE(a->mc->session().keys().isKeyHeld(KEY_UP));
    EXPECT_GT(InputAccess{a->mc->sessionForTest()}.keyMs(KEY_UP), 0);
    EXPECT_EQ(keysOf(*b2->mc), before);
    // Checks the opposite direction. Only the other game ticks between this copy and the
    // comparison, as a tick of this game could change its own held times.
    const KeyTables held = keysOf(*a->mc);
    b2->tick();
    EXPECT_FALSE(b2->mc->session().keys().isKeyHeld(KEY_UP));
    EXPECT_EQ(keysOf(*a->mc), held) << "the other game's scan leaves this one's keys";
    a->mc->keyUp(SC_UP);
}

TEST_F(TwoGames, TextEntryInOneLeavesTheOtherPlaying) {
    a->mc->flowForTest().requestIME(sj("abc"), true);
    a->tick();
    ASSERT_EQ(a->mc->session().textEntry(), EntryState::Open);
    EXPECT_EQ(a->host.imeRequests, 1);
    EXPECT_TRUE(a->host.imePassword);
    EXPECT_EQ(b2->mc->session().textEntry(), EntryState::Idle);
    EXPECT_EQ(b2->host.imeRequests, 0);
    EXPECT_FALSE(b2->mc->session().entryMasked());
    // The other game is not held by the open entry line: its menu moves.
    b2->press(SC_DOWN);
    EXPECT_EQ(b2->mc->wkwForTest().getPos(b2->mc->wnd().m_iWndTitleMenu), 1);
    // Hands the typed text to the first game only: its entry moves from Open to Delivered and the
    // text becomes readable, while the other stays Idle with an empty text.
    a->mc->processIMEEvent(sj("typed"));
    EXPECT_EQ(a->mc->session().textEntry(), EntryState::Delivered);
    EXPECT_EQ(cp932ToUtf8(a->mc->session().entryText()), "typed");
    EXPECT_EQ(b2->mc->session().textEntry(), EntryState::Idle);
    EXPECT_EQ(cp932ToUtf8(b2->mc->session().entryText()), "");
}

}  // namespace
}  // namespace flowtest
