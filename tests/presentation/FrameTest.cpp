/*
 * Checks what a frame puts on the drawing surface and what it leaves in the session, world and
 * window tables, using the game object built by the shared fixture. Each test sets state through
 * the ForTest accessors, calls wm_paint, then reads single pixels, colour counts, window places or
 * item texts. wm_paint is the whole path: it fills the windows, draws, consumes the repaint
 * request and steps the refresh pacer. flowForTest().paint is the drawing alone, and two tests
 * rely on that difference. State carries over between the paints of one test, so the order of
 * steps within it matters.
 */
#include "PresentationFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "simulation/Accounts.h"

#include "flow/TickClock.h"
#include "persistence/LoginAccount.h"
#include "presentation/GameView.h"
#include "presentation/Map2D.h"
#include "presentation/ViewState.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace {

// The game object with every window made and laid out, as start-up leaves it.
class Frame : public Presentation {
protected:
    // The base fixture runs first because it prepares what the later calls use. The windows are
    // then laid out for a 480 by 480 canvas, and the pixel positions in the tests hold only for
    // that size. The 100 ms interval is the one the expected pacer values are worked out with.
    void SetUp() override {
        Presentation::SetUp();
        mc.windowsForTest().setScreen();
        mc.wkwForTest()._wm_size(480, 480, mc.flowForTest().getFontSize());
        mc.worldForTest().setRefreshSetting(4);  // refresh every 100 ms
    }
    // Goes from window and item index to a text number, then to its CP932 string, and returns
    // UTF-8 so that it can be compared with the literals in this source.
    std::string item(int wnd, int i) const { return cp932ToUtf8(mc.wkw().text().getString(mc.wkw().getText(wnd, i))); }
    // Pixels of colour c in the rectangle.
    int count(int x, int y, int w, int h, uint32_t c) const {
        // The right and bottom edges are excluded and the colour must match exactly. Text is
        // tested through such counts with loose limits, so the tests do not depend on exact glyph
        // shapes.
        int n = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) n += px(i, j) == c ? 1 : 0;
        return n;
    }
    // Puts the session in play without painting, so a test can still change state before its first
    // frame. The fund of 1234567 is the figure the fund panel test expects as 1,234,567.
    void inGame() {
        mc.sessionForTest().setState(GameState::Game);
        mc.sessionForTest().setCursor(true);
        mc.worldForTest().setClock(WorldState::START_DATE);
        mc.flowForTest().updateDate();
        mc.worldForTest().setBalancePeriod(1);  // monthly balance, as a new game starts
        mc.flowForTest().putBalanceName();
        mc.accountsForTest().setFund(mc.worldForTest(), 1234567);
    }
};

}  // namespace

// A frame that is not drawn must leave the repaint request standing, or the picture would stay out
// of date once drawing is possible again. The first frame after the text entry ends draws and
// clears it.
TEST_F(Frame, NothingIsDrawnBeforeTheTitleOrDuringTextEntry) {
    // A surface of its own, since the checks need one that has never been locked and whose frame
    // count starts at 0.
    Graphics fresh(480, 480);
    for (GameState st : {GameState::None, GameState::Boot}) {
        mc.sessionForTest().setState(st);
        mc.sessionForTest().requestRepaint();
        mc.wm_paint(fresh);
        EXPECT_FALSE(fresh.hasBuffer()) << ruleNumber(st);  // never locked
        EXPECT_EQ(fresh.m_dwFrames, 0u);
        EXPECT_EQ(mc.session().repaintWanted(), 1);
    }
    mc.sessionForTest().setState(GameState::Title);
    mc.sessionForTest().requestEntry(J_String(), false);
    mc.sessionForTest().openEntry();
    mc.wm_paint(fresh);
    mc.sessionForTest().endEntry();
    EXPECT_FALSE(fresh.hasBuffer());
    mc.wm_paint(fresh);
    EXPECT_EQ(fresh.m_dwFrames, 1u);
    EXPECT_EQ(mc.sessionForTest().repaintWanted(), 0);
    EXPECT_EQ(mc.session().tick().paint(), 0);
}

TEST_F(Frame, TitleScreenShowsTheTitleAndTheMenuOnBlack) {
    mc.sessionForTest().setState(GameState::Title);
    mc.wm_paint(g);
    // A corner pixel away from all text, so it shows the background.
    EXPECT_EQ(px(2, 2), 0x000000u);
    // The game title in green and the three menu items in white.
    EXPECT_GT(count(0, 0, 480, 240, 0x00FF00), 50);
    EXPECT_GT(count(0, 190, 480, 100, 0xFFFFFF), 100);
    // A message is drawn only while one is shown.
    const int greyBefore = count(0, 208, 480, 64, 0x666666);
    // Text already on the title screen may leave a few pixels of this grey, so the message's
    // shadow is measured as an increase over this count.
    EXPECT_LT(greyBefore, 10);
    mc.flowForTest().putMsg(sj("データがありません"), -1);
    mc.wm_paint(g);
    EXPECT_EQ(item(mc.wnd().m_iWndMsg, 0), "データがありません");
    EXPECT_GT(count(0, 208, 480, 64, 0x666666), greyBefore + 50);  // its grey shadow
}

TEST_F(Frame, StartStateIsBlackAndTransferStatesDrawOnlyTheMessage) {
    mc.sessionForTest().setState(GameState::Start);
    mc.wm_paint(g);
    EXPECT_EQ(count(0, 0, 480, 480, 0x000000), 480 * 480);
    mc.sessionForTest().setState(GameState::Game);
    mc.sessionForTest().setCursor(true);
    mc.wm_paint(g);
    // An assertion, because the check after the next frame means something only if the map really
    // was drawn at this pixel first.
    ASSERT_EQ(px(10, 100), 0x66EE33u);
    mc.sessionForTest().setState(GameState::Sending);
    mc.flowForTest().putMsg(sj("データ送信中……"), -1);
    mc.wm_paint(g);
    EXPECT_EQ(px(10, 100), 0x66EE33u);   // the previous picture stays
    EXPECT_EQ(px(10, 230), 0x000000u);   // the message window is black
}

TEST_F(Frame, LoginFormShowsTheIdAndAMaskedPassword) {
    mc.sessionForTest().setState(GameState::Login);
    const std::string id = "player1", pass = "secret";
    std::copy(id.begin(), id.end(), mc.loginForTest().LoginID.begin());
    std::copy(pass.begin(), pass.end(), mc.loginForTest().LoginPass.begin());
    mc.wm_paint(g);
    EXPECT_EQ(item(mc.wnd().m_iWndTitleLogin, 4), "player1");
    // One asterisk for each of the six letters of "secret".
    EXPECT_EQ(item(mc.wnd().m_iWndTitleLogin, 5), "******");
    // Three fifths of the height, 288 on this canvas; the in-game question is expected at the same
    // height.
    EXPECT_EQ(mc.wkwForTest().getY(mc.wnd().m_iWndYesNo), 3 * 480 / 5);
    // Its first line says how to reach the ID and PASS rows, drawn whole above the form.
    EXPECT_EQ(item(mc.wnd().m_iWndLoginHint, 0), "↑↓でID/PASSを選択");
    const int hintY = mc.wkwForTest().getY(mc.wnd().m_iWndLoginHint);
    const int f = mc.flowForTest().getFontSize();
    EXPECT_LE(hintY + f, mc.wkwForTest().getY(mc.wnd().m_iWndTitleLogin));
    // The hint has six full-width characters and seven half-width ones, which makes 6 * 2 + 7 = 19
    // half-widths of f / 2 pixels each.
    EXPECT_LE(19 * f / 2, 480) << "the hint fits across";
    EXPECT_GT(count(0, hintY, 480, f, 0xFFFF99), 0);
}

// With a menu open, a pending repaint request makes the frame skip the map, while a frame without
// one draws it. The test paints the canvas in one odd colour and looks whether that colour
// survives at an uncovered pixel.
TEST_F(Frame, UnderAnOpenMenuAFullRefreshKeepsTheMapAndAKeyFrameRedrawsIt) {
    inGame();
    mc.sessionForTest().setCmdMenu(true);
    const int x = 5, y = 470;  // a map pixel no window covers
    g.setColor(Graphics::getColorOfRGB(0x12, 0x34, 0x56));
    g.fillRect(0, 0, 480, 480);
    const uint32_t marker = px(x, y);
    mc.sessionForTest().requestRepaint();
    mc.wm_paint(g);
    EXPECT_EQ(px(x, y), marker);
    // The request is now used up, which is what makes the next call the other kind of frame.
    EXPECT_EQ(mc.session().repaintWanted(), 0);
    mc.wm_paint(g);  // asked for by a key handler, without m_bRepaint
    EXPECT_NE(px(x, y), marker);
    // After a load the map is drawn once even for a full refresh.
    g.fillRect(0, 0, 480, 480);
    // The wish for the map outranks the skip and holds for one drawing only: the frame that
    // honours it sets it back to 0.
    mc.sessionForTest().wantMap();
    mc.sessionForTest().requestRepaint();
    mc.wm_paint(g);
    EXPECT_NE(px(x, y), marker);
    EXPECT_EQ(mc.session().tick().putMap(), 0);
}

TEST_F(Frame, FundPanelShowsItsRowPairsAtTheBottom) {
    inGame();
    const int f = mc.flowForTest().getFontSize();
    struct Case {
        int8_t setting;
        int pairs;  // 0: hidden
    };
    // Settings 4 and 5 take one row pair like setting 1. The division comes before the
    // multiplication: with f = 24 a pair is 24 * 13 / 6 = 52 pixels high, so three pairs start at
    // 480 - 156 = 324.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 1}, Case{5, 1}}) {
        mc.worldForTest().setFundPanel(c.setting);
        // A place no layout gives. If it is still there after the frame, the panel was not placed,
        // which is how the hidden case is recognised.
        mc.wkwForTest().setY(mc.wnd().m_iWndFund, -999);
        mc.wm_paint(g);
        const int y = mc.wkwForTest().getY(mc.wnd().m_iWndFund);
        if (c.pairs == 0)
            EXPECT_EQ(y, -999) << int(c.setting);
        else
            EXPECT_EQ(y, 480 - (f * 13 / 6) * c.pairs) << int(c.setting);
    }
    EXPECT_EQ(item(mc.wnd().m_iWndFund, 0), "資金               ");
    EXPECT_EQ(item(mc.wnd().m_iWndFund, 1), "     1,234,567");
    EXPECT_EQ(item(mc.wnd().m_iWndFund, 4), "前月収支           ");
}

TEST_F(Frame, CommandMenuAndTheTrainSubMenuOnTop) {
    inGame();
    mc.sessionForTest().setCmdMenu(false);
    mc.sessionForTest().setTrainListCmd(true);  // drawn also with the command menu closed
    mc.wm_paint(g);
    // A window number, not a width. The pixels below are taken relative to the window's own
    // corner, so the test holds wherever the layout puts it.
    const int w = mc.wnd().m_iWndCTrain;
    const int x = mc.wkwForTest().getX(w), y = mc.wkwForTest().getY(w);
    EXPECT_EQ(px(x + 4, y + 4), 0x000000u);  // its black fill
    EXPECT_EQ(px(x + 1, y + 3), 0xFFFFFFu);  // its white frame
}

TEST_F(Frame, MessageAndYesNoWindowsInGame) {
    inGame();
    mc.flowForTest().putMsg(sj(" 敷設費用:1,000"), -1);
    mc.sessionForTest().setYesNo(true);
    mc.wm_paint(g);
    EXPECT_EQ(item(mc.wnd().m_iWndMsg, 0), " 敷設費用:1,000");
    EXPECT_EQ(mc.wkwForTest().getY(mc.wnd().m_iWndYesNo), 288);
    // Twelve pixels below the top of the question window, so its black fill covers the map here.
    EXPECT_EQ(px(240, 300), 0x000000u);
}

// The pacer moves its last refresh forward by at most 100 ms per shown frame, so a short delay is
// made up over several frames. If more than 1000 ms would still remain, it gives up the backlog
// and jumps to now.
TEST_F(Frame, RefreshBookkeepingConsumesAtMostOneInterval) {
    inGame();
    struct Case {
        uint32_t last, now, want;
    };
    // The last two rows pass the 32-bit wrap and hold only with unsigned differences. From
    // 0xFFFFFFF0 to 0x20 is 48 ms, under one interval, so it catches up. From 0xFFFFFFC0 to 0x40
    // is 128 ms, so one interval is added: 0xC0 + 100 = 292, which leaves 0x24 in the low byte.
    const Case cases[] = {
        {1000, 1030, 1030},           // less than an interval behind: catches up
        {1000, 1250, 1100},           // one interval per frame
        {1000, 2000, 1100},           // 900 behind afterwards: within ten intervals
        {1000, 2101, 2101},           // 1001 behind afterwards: reset to now
        {0xFFFFFFF0u, 0x20, 0x20},    // across the clock's wrap
        {0xFFFFFFC0u, 0x40, 0x24},
    };
    for (const Case& c : cases) {
        mc.sessionForTest().restartPacer(c.last);
        host.now = c.now;
        // Painting alone leaves the pacing alone; the frame the shell shows steps it.
        mc.flowForTest().paint(g);
        EXPECT_EQ(mc.session().tick().pacer().lastRefresh(), c.last) << c.last << " " << c.now;
        mc.wm_paint(g);
        EXPECT_EQ(mc.session().tick().pacer().lastRefresh(), c.want) << c.last << " " << c.now;
    }
}

// The pacer may step only when a frame is really shown. Requested and open entries hold the frame
// back, but a delivered text does not, even though the entry has not been ended yet.
TEST_F(Frame, NoFrameShownNoRefreshStep) {
    inGame();
    struct Case {
        const char* what;
        GameState state;
        EntryState entry;
        bool steps;
    } cases[] = {
        {"in play", GameState::Game, EntryState::Idle, true},
        {"entry asked for", GameState::Game, EntryState::Requested, false},
        {"entry open", GameState::Game, EntryState::Open, false},
        {"entry text delivered", GameState::Game, EntryState::Delivered, true},
        {"starting", GameState::Boot, EntryState::Idle, false},
    };
    // The entry taken through its steps up to the state of the case.
    auto enter = [&](EntryState e) {
        // Going back to idle first makes each case independent of the one before; the entry is
        // then moved on in its normal order.
        mc.sessionForTest().endEntry();
        if (e == EntryState::Idle) return;
        mc.sessionForTest().requestEntry(J_String(), false);
        if (e == EntryState::Requested) return;
        mc.sessionForTest().openEntry();
        if (e == EntryState::Open) return;
        mc.sessionForTest().deliverEntry(J_String("x"));
    };
    for (const Case& c : cases) {
        mc.sessionForTest().setState(c.state);
        enter(c.entry);
        // Without the intended entry state the pacer value would prove nothing, so the test stops
        // here.
        ASSERT_EQ(mc.sessionForTest().textEntry(), c.entry) << c.what;
        mc.sessionForTest().restartPacer(1000);
        // 50 ms is less than one interval, so a step lands exactly on 1050 and no step leaves
        // 1000.
        host.now = 1050;
        mc.wm_paint(g);
        EXPECT_EQ(mc.session().tick().pacer().lastRefresh(), c.steps ? 1050u : 1000u) << c.what;
    }
    mc.sessionForTest().endEntry();
}

// In play, settings 0, 1 and 2 choose m_fontM, m_fontS and m_fontT; on the title the setting is
// ignored. On a 480 canvas the heights are a tenth, a fifteenth and a twentieth of it.
TEST_F(Frame, TitleScreensUseTheMediumFontWhateverTheSetting) {
    for (int8_t s : {int8_t{0}, int8_t{1}, int8_t{2}}) {
        mc.worldForTest().setFontSize(s);
        mc.sessionForTest().setState(GameState::Title);
        EXPECT_EQ(mc.flowForTest().getDJFont(), mc.view().m_fontM.get());
        mc.sessionForTest().setState(GameState::Game);
        EXPECT_EQ(mc.flowForTest().getDJFont(),
                  s == 0 ? mc.view().m_fontM.get() : (s == 1 ? mc.view().m_fontS.get() : mc.view().m_fontT.get()));
    }
    EXPECT_EQ(mc.view().m_fontM->getHeight(), 48);
    EXPECT_EQ(mc.view().m_fontS->getHeight(), 32);
    EXPECT_EQ(mc.view().m_fontT->getHeight(), 24);
}

// Same pointer means the font was kept. After the resize the new pointer is not compared with the
// old one, since a new object may get a freed address; the height of 60, a tenth of the shorter
// side 600, shows the change instead.
TEST_F(Frame, InitFontKeepsTheFontsForAnUnchangedSize) {
    DJFont* m = mc.view().m_fontM.get();
    EXPECT_TRUE(mc.flowForTest().initFont());
    EXPECT_EQ(mc.view().m_fontM.get(), m);
    resize(600, 900);
    EXPECT_NE(mc.view().m_fontM.get(), nullptr);
    EXPECT_EQ(mc.view().m_iScr, 600);
    EXPECT_EQ(mc.view().m_fontM->getHeight(), 60);
}

// Sizes under 80 are raised to 80 for the layout, which keeps font heights, cell sizes and block
// size above zero where they are used as divisors or steps.
TEST_F(Frame, SmallWindowsAreLaidOutAsEightyByEighty) {
    resize(30, 10);
    EXPECT_EQ(mc.getHeight(), 80);
    EXPECT_EQ(mc.getWidth(), 80);
    EXPECT_EQ(mc.view().m_iScr, 80);
    EXPECT_GT(mc.view().m_fontT->getHeight(), 0);
    mc.flowForTest().renewBlockSize(0);
    EXPECT_EQ(mc.view().m_iDiaSizeY, 1);
    EXPECT_EQ(mc.view().m_iDiaSizeX, 1);
    EXPECT_GE(mc.view().m_iBlockSize, 2);
    mc.sessionForTest().setState(GameState::Game);
    mc.worldForTest().setFontSize(2);
    // Counts half-width columns, each half a font height wide: a height of 4 would give 80 * 2 / 4
    // = 40.
    EXPECT_EQ(mc.flowForTest().getTextWidth(), 80 * 2 / mc.view().m_fontT->getHeight());
    // A frame on a surface smaller than the canvas draws its top-left part.
    Graphics tiny(30, 10);
    // The layout is redone because the font setting has changed since the resize.
    mc.wkwForTest()._wm_size(80, 80, mc.flowForTest().getFontSize());
    mc.sessionForTest().setCursor(true);
    mc.wm_paint(tiny);
    EXPECT_EQ(tiny.bufferHeight(), 30);
    EXPECT_EQ(tiny.bufferWidth(), 10);
}

// Each switch centres the new view on the cursor cell. A cell is 64 units in 2D and 1600 in 3D,
// where the focus is the cell's middle: row 42 gives 42 * 1600 + 800 = 68000, and going back gives
// 42 * 64 = 2688.
TEST_F(Frame, ViewSwitch) {
    centre(40, 50);
    mc.worldForTest().setCursorY(42);
    mc.worldForTest().setCursorX(51);
    mc.flowForTest().to2D();  // already 2D: nothing moves
    EXPECT_EQ(mc.world().viewY(), 40 * 64);
    EXPECT_EQ(mc.world().viewX(), 50 * 64);
    mc.flowForTest().to3D();
    EXPECT_EQ(mc.world().view3D(), 1);
    EXPECT_EQ(mc.world().focusY(), 42 * 1600 + 800);
    EXPECT_EQ(mc.world().focusX(), 51 * 1600 + 800);
    mc.flowForTest().to2D();
    EXPECT_EQ(mc.world().view3D(), 0);
    EXPECT_EQ(mc.world().viewY(), 42 * 64);
    EXPECT_EQ(mc.world().viewX(), 51 * 64);
    // Compared as a difference, because earlier calls may already have asked for repaints.
    const int before = host.repaints;
    mc.flowForTest().change3D();
    EXPECT_EQ(mc.world().view3D(), 1);
    mc.flowForTest().change3D();
    EXPECT_EQ(mc.world().view3D(), 0);
    EXPECT_EQ(host.repaints, before + 2);
}

TEST_F(Frame, CursorFramesAndReadOut) {
    inGame();
    centre(96, 96);
    mc.worldForTest().setCursorY(97);
    mc.worldForTest().setCursorX(95);
    mc.wm_paint(g);
    const int bs = mc.view().m_iBlockSize;
    // The top left corner of the cursor's cell; py gives a row one block lower. Around it lie
    // three nested frames one pixel wide, black, white and black, at offsets -2, -1 and 0,
    // mirrored at the far corner.
    const int v = py(97) - bs, u = sx(95);
    EXPECT_EQ(px(u - 2, v - 2), 0x000000u);
    EXPECT_EQ(px(u - 1, v - 1), 0xFFFFFFu);
    EXPECT_EQ(px(u, v), 0x000000u);
    EXPECT_EQ(px(u + bs + 1, v + bs + 1), 0x000000u);
    EXPECT_EQ(px(u + bs, v + bs), 0xFFFFFFu);
    EXPECT_EQ(px(u + bs - 1, v + 5), 0x000000u);
    // The read-out puts x first, whereas the calls in these tests set the row first.
    EXPECT_EQ(item(mc.wnd().m_iWndCoordinate, 0), "(95,97)");
    const int w = mc.wnd().m_iWndCoordinate;
    const int f = mc.flowForTest().getFontSize();
    // Seven half-width characters take f * 7 / 2 pixels, so the text ends at the right edge.
    EXPECT_EQ(mc.wkwForTest().getX(w), 480 - f * 7 / 2);
    EXPECT_EQ(mc.wkwForTest().getY(w), 480 - f * 6 / 6);
    mc.worldForTest().setFundPanel(2);
    mc.wm_paint(g);
    // The read-out moves up by the panel's two row pairs. With f = 24 that is 480 - 24 * 32 / 6 =
    // 352, one line above the panel's top at 376.
    EXPECT_EQ(mc.wkwForTest().getY(w), 480 - f * (2 * 13 + 6) / 6);
}

TEST_F(Frame, CursorInTheThreeDViewOnlyUpdatesTheReadOut) {
    inGame();
    mc.worldForTest().setView3D(1);
    g.setColor(Graphics::getColorOfRGB(0x12, 0x34, 0x56));
    g.fillRect(0, 0, 480, 480);
    mc.worldForTest().setCursorY(97);
    mc.worldForTest().setCursorX(98);
    // Drawing does not fill the text, so it must be written before putCursor shows it.
    mc.flowForTest().fillCoordinate();
    Map2D(mc.world(), mc.session(), mc.viewForTest(), mc.gameViewForTest().mapFrame()).putCursor(g);
    EXPECT_EQ(item(mc.wnd().m_iWndCoordinate, 0), "(98,97)");
    const int bs = mc.view().m_iBlockSize;
    EXPECT_EQ(px(sx(98) - 2, py(97) - bs - 2), 0x123456u);  // where the outer frame would be
    int white = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x) white += px(x, y) == 0xFFFFFF ? 1 : 0;
    EXPECT_GT(white, 0);            // the read-out's text
    // Seven characters in boxes of 24 by 24 bound the text at 4032 white pixels.
    EXPECT_LT(white, 7 * 24 * 24);  // but no cursor frame
}

// Both forms of putMsg, text object and raw CP932 bytes, must store the same kind of line, and the
// wait is kept as given, -1 included.
TEST_F(Frame, PutMsgFillsTheMessageLineAndItsTime) {
    mc.flowForTest().putMsg(sj("停止"), 500);
    EXPECT_EQ(item(mc.wnd().m_iWndMsg, 0), "停止");
    EXPECT_EQ(mc.session().msgWait(), 500);
    const std::string bytes = sj("再開").bytes();
    mc.flowForTest().putMsg(std::vector<int8_t>(bytes.begin(), bytes.end()), -1);
    EXPECT_EQ(item(mc.wnd().m_iWndMsg, 0), "再開");
    EXPECT_EQ(mc.session().msgWait(), -1);
}

namespace {

// The toolkit's tables as one comparable value: the windows' places, sizes and fills, and
// the items' places, texts and colours.
struct Windows {
    std::vector<int32_t> y, x, w, c, ty, fc, bc;
    std::vector<std::string> texts;
    // Copies every slot, used or not, so a change to any window or item shows up in the
    // comparison. The values are copies and stay as they were when the tables change later.
    explicit Windows(const WkWnd2& k) {
        for (int n = 0; n < WkWnd::SLOTS; ++n) {
            y.push_back(k.getY(n));
            x.push_back(k.getX(n));
            w.push_back(k.getW(n));
            c.push_back(k.getC(n));
        }
        const WkW_Text2& t = k.text();
        for (int n = 0; n < WkW_Text::SLOTS; ++n) {
            ty.push_back(t.getY(n));
            fc.push_back(t.getFC(n));
            bc.push_back(t.getBC(n));
            texts.push_back(t.getString(n).bytes());
        }
    }
    bool operator==(const Windows&) const = default;
};

}  // namespace

// Drawing only shows the windows: their texts, colours and places are the frame flow's to
// fill (prepareFrame, which wm_paint runs first), so a frame drawn alone changes none of them.
TEST_F(Frame, DrawingAFrameChangesNoWindow) {
    const int32_t high = 10;
    struct Case {
        const char* name;
        GameState state;
        void (*modes)(Game&);
    };
    const Case cases[] = {
        {"title with a message", GameState::Title, [](Game& m) { m.sessionForTest().showMessage(sj("タイトル"), -1); }},
        {"login form", GameState::Login, [](Game&) {}},
        {"sending", GameState::Sending, [](Game& m) { m.sessionForTest().showMessage(sj("送信中"), -1); }},
        {"game, cursor, panels, menus, question", GameState::Game,
         [](Game& m) {
             m.worldForTest().setFundPanel(2);
             m.sessionForTest().setCmdMenu(true);
             m.sessionForTest().setFuncMenu(true);
             m.sessionForTest().setBuyTrain(true);
             m.sessionForTest().setYesNo(true);
             m.sessionForTest().showMessage(sj("停止"), -1);
         }},
        {"end with a new high score", GameState::End, [](Game&) {}},
    };
    for (const Case& c : cases) {
        inGame();
        mc.worldForTest().setHighScore(high);
        mc.sessionForTest().setState(c.state);
        c.modes(mc);
        // Windows left where no frame puts them, with texts no frame shows.
        for (int n : {mc.wnd().m_iWndYesNo, mc.wnd().m_iWndFund, mc.wnd().m_iWndCoordinate})
            mc.wkwForTest().setY(n, -999);
        // The placeholders give the drawing something wrong to correct. With proper texts already
        // in place, a drawing that rewrote them would go unnoticed.
        for (int n : {mc.wnd().m_iWndMsg, mc.wnd().m_iWndDate, mc.wnd().m_iWndTime, mc.wnd().m_iWndCoordinate,
                      mc.wnd().m_iWndTitleLogin})
            for (int i = 0; i < mc.wkwForTest().getTextCount(n); ++i) mc.wkwForTest().setString(n, i, sj("?"));
        const Windows before(mc.wkwForTest());
        mc.flowForTest().paint(g);
        EXPECT_TRUE(Windows(mc.wkwForTest()) == before) << c.name;
        // The frame shown fills them.
        mc.wm_paint(g);
        // Shows that the placeholders were really out of date for this state; otherwise the
        // equality above could hold simply because there was nothing to fill.
        EXPECT_FALSE(Windows(mc.wkwForTest()) == before) << c.name;
    }
}
