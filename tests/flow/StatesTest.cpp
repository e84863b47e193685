// The tick and the game states: timing, messages, the clock, pausing, the end of a
// score-attack game, continuing, a new game after a played one, the quit key.
#include "FlowFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/TickClock.h"
#include "persistence/GameSaves.h"
#include "world/Bunki.h"
#include "world/Form.h"
#include "world/Rail.h"
#include "world/Station.h"
#include "world/Train.h"

namespace flowtest {
namespace {

// The body makes no tick of its own, so the fixture has already run the boot tick by the time
// these checks read the state.
TEST_F(FlowTest, FirstTickBootsToTheTitle) {
    EXPECT_EQ(mc->session().state(), GameState::Title);
    EXPECT_EQ(mc->session().repaintWanted(), 0);  // the boot's frame was drawn
    EXPECT_GE(frames, 1);
}

TEST_F(FlowTest, ADelayedTickCountsSixteenMs) {
    newGame(0);
    // A tick counts the real time since the last one, capped at 16 ms. Delays of 1, 5 and 16 count
    // in full, while 17 and 200 both count as 16, so a long stall cannot throw the game forward.
    for (uint32_t delay : {1u, 5u, 16u, 17u, 200u}) {
        tick(delay);
        EXPECT_EQ(mc->session().tick().tickMs(), static_cast<int32_t>(std::min(delay, 16u))) << delay;
    }
    // The platform clock wraps: still one small step.
    host.now = 0xFFFFFFFEu;
    // This zero-delay tick makes the new clock value the last one seen. Without it the jump to
    // 0xFFFFFFFE would be part of the next measurement and the cap would turn it into 16. The
    // following 4 ms carry the clock past the wrap to 2, and the unsigned difference is still 4.
    tick(0);
    tick(4);
    EXPECT_EQ(mc->session().tick().tickMs(), 4);
}

// The message's wait counts down in real milliseconds: 2000 minus 1999 leaves 1, and the next tick
// brings it to 0. No frame is drawn while the message stands. Its end costs exactly one, and the
// 100 ms after that draw nothing more.
TEST_F(FlowTest, TimedMessageEndsWithOneFullFrame) {
    mc->flowForTest().putMsg(J_String("x"), 2000);
    const int before = frames;
    run(1999);
    EXPECT_EQ(mc->session().msgWait(), 1);
    EXPECT_EQ(frames, before);
    tick();
    EXPECT_EQ(mc->session().msgWait(), 0);
    EXPECT_EQ(frames, before + 1);
    run(100);
    EXPECT_EQ(frames, before + 1);
}

// Real time is turned into game time in whole refresh intervals. With an interval of 100 ms, 99 ms
// move nothing and the 100th brings the whole step of 25600 at once, which is 256 clock units for
// each real millisecond at speed 9.
TEST_F(FlowTest, RefreshOf100MsAtSpeed9Advances25600) {
    newGame(0);
    ASSERT_EQ(mc->world().speed(), 9);
    ASSERT_EQ(mc->world().getRRate(), 100);
    const int64_t start = mc->world().clock();
    run(99);
    EXPECT_EQ(mc->world().clock(), start);
    // The frames have kept up, so the simulation's real-time budget is not used up.
    mc->sessionForTest().restartPacer(host.now);
    tick();
    EXPECT_EQ(mc->world().clock(), start + 25600);
    // The first interval has been paid off, so the count starts over: another 99 ms fall short
    // again and the tick after them brings the second step.
    run(99);
    mc->sessionForTest().restartPacer(host.now);
    tick();
    EXPECT_EQ(mc->world().clock(), start + 2 * 25600);
}

TEST_F(FlowTest, PauseDiscardsTheAccumulatedTime) {
    newGame(0);
    run(60);
    const int64_t at = mc->world().clock();
    press(SC_F1);
    EXPECT_EQ(mc->world().pauseBits(), 1);
    EXPECT_EQ(msg(), "停止");
    // The 60 ms gathered before the pause must not survive as a due refresh, so what is owed has
    // to be below one interval here.
    EXPECT_LT(mc->session().tick().nextCount(), mc->world().getRRate());
    run(5000);
    EXPECT_EQ(mc->world().clock(), at);
    EXPECT_EQ(msg(), "");  // shown for 500 ms
    press(SC_F1);
    EXPECT_EQ(mc->world().pauseBits(), 0);
    EXPECT_EQ(msg(), "再開");
    // A full refresh interval from the resume, not the 60 ms from before the pause.
    int ticks = 2;
    while (mc->world().clock() == at && ticks < 1000) {
        // The next tick comes 1 ms later, so the pacer is restarted at that moment. The simulation
        // then has its real-time budget whole and the count depends on the refresh interval alone.
        mc->sessionForTest().restartPacer(host.now + 1);
        tick();
        ++ticks;
    }
    EXPECT_GE(ticks, 99);
    EXPECT_LE(ticks, 100);
    EXPECT_EQ(mc->world().clock(), at + 25600);
}

// Two trains on one straight track run into each other. The collision takes both off the track,
// sets pause bit 1 and puts up a message with no time limit.
TEST_F(FlowTest, ACollisionInPlayIsShownUntilDismissedAndPausesTheGame) {
    newGame(0);
    // Positions are in units of 64 per cell, with 32 for the cell's middle: 224 = 3 * 64 + 32 is
    // row 3, and the track runs from column 0 to column 191 (191 * 64 + 32 = 12256).
    mc->worldForTest().rails.add(224, 32, 224, 12256);  // row 3
    mc->worldForTest().resizeTrains(2);
    for (int n = 0; n < 2; ++n) {
        mc->worldForTest().trains.m_n[n] = static_cast<int16_t>(n);
        mc->worldForTest().trains.m_Typ[n] = 0;
    }
    // The trains start in columns 4 (4 * 64 + 32 = 288) and 12 (12 * 64 + 32 = 800), with opposite
    // directions, so they close the eight cells between them.
    mc->worldForTest().trains.setRail(mc->track(), 0, 224, 288, 0, 1);
    mc->worldForTest().trains.setRail(mc->track(), 1, 224, 800, 0, -1);
    int ticks = 0;
    // The tick limit keeps the test from hanging if the trains do not meet; the assertion after
    // the loop then reports it.
    while (mc->world().pauseBits() == 0 && ticks < 20000) {
        tick();
        ++ticks;
    }
    ASSERT_EQ(mc->world().pauseBits(), 1);
    EXPECT_TRUE(mc->world().trains.isNonPlacement(0));
    EXPECT_TRUE(mc->world().trains.isNonPlacement(1));
    // A wait of -1 means the message has no time limit: it is still there after 3000 ms and goes
    // away on Enter.
    EXPECT_EQ(mc->session().msgWait(), -1);
    EXPECT_EQ(msg(), "衝突事故(" + std::to_string(mc->world().trains.aMX()[0]) + ",3)");
    EXPECT_EQ(mc->session().repaintWanted(), 0) << "the frame it asked for was drawn";
    const int64_t at = mc->world().clock();
    // A refresh at speed 9 is worth 25600, which is not a multiple of 10000. The clock stopping on
    // such a multiple shows that the pause can take hold part of the way through a refresh.
    EXPECT_EQ(at % 10000, 0);
    run(3000);
    EXPECT_EQ(mc->world().clock(), at);
    EXPECT_EQ(mc->session().msgWait(), -1);
    press(SC_ENTER);
    EXPECT_EQ(msg(), "");
    // Enter takes away the message and leaves the pause bit set, so the game stays stopped after
    // the accident has been read.
    EXPECT_EQ(mc->world().pauseBits(), 1);
}

// The pause bits are separate reasons to stand still: 1 is the player's pause, 2 an open menu.
// With bit 2 set, F1 must neither add its own bit, which would give 3, nor clear the menu's, and
// it shows no message.
TEST_F(FlowTest, PauseKeyLeavesAMenuStopAlone) {
    newGame(0);
    mc->worldForTest().setPauseBits(2);
    mc->flowForTest().checkFunctionKey();
    mc->keyDown(SC_F1);
    // The key state is scanned by hand between two direct calls of the check, so the second call
    // sees F1 as newly pressed without a whole tick running.
    mc->sessionForTest().m_scanKey(mc->getKeypadState(), 1);
    mc->flowForTest().checkFunctionKey();
    EXPECT_EQ(mc->world().pauseBits(), 2);
    EXPECT_EQ(msg(), "");
}

TEST_F(FlowTest, SpeedKeysStopAtOneAndTwentyTwo) {
    newGame(0);
    struct Case { int start; int sc; int expect; const char* shown; };
    const Case cases[] = {
        {9, SC_F3, 10, "ゲームスピード:10"},
        {9, SC_F2, 8, "ゲームスピード:8"},
        {22, SC_F3, 22, ""},
        {1, SC_F2, 1, ""},
    };
    for (const Case& c : cases) {
        // Clears the text of the case before. At the limits the keys show nothing, so a leftover
        // speed message would fail the cases that expect an empty one.
        mc->sessionForTest().clearMessage();
        mc->worldForTest().setSpeed(static_cast<int8_t>(c.start));
        press(c.sc);
        EXPECT_EQ(mc->world().speed(), c.expect) << c.start;
        EXPECT_EQ(msg(), c.shown) << c.start;
    }
}

TEST_F(FlowTest, ScoreAttackEndsAtTheEndDateSavedAndWithoutARecordReturnsToTheTitle) {
    newGame(1);
    // Three game hours before the end, at the top speed, keep the loop short. The clock must then
    // stop exactly on the end date and not run past it, although a refresh may be worth more than
    // the time left.
    mc->worldForTest().setClock(WorldState::END_DATE - 3 * 3600000LL);
    mc->worldForTest().setSpeed(22);
    mc->worldForTest().setHighScore(1000000000);  // a high score this game does not beat
    int ticks = 0;
    while (mc->session().state() == GameState::Game && ticks < 5000) {
        tick();
        ++ticks;
    }
    ASSERT_EQ(mc->session().state(), GameState::End);
    EXPECT_EQ(mc->world().clock(), WorldState::END_DATE);
    EXPECT_EQ(mc->world().saveStatus(), 2);
    EXPECT_TRUE(saveExists());
    EXPECT_EQ(mc->session().yesNo(), 0);
    // The end state does not time out: a second passes without a change, and Enter leads to the
    // title.
    run(1000);
    EXPECT_EQ(mc->session().state(), GameState::End);
    press(SC_ENTER);
    EXPECT_EQ(mc->session().state(), GameState::Title);
}

// Save status 2 means resumable and 1 not resumable. In score attack a running clock turns 2 into
// 1, and stopping it through a menu saves again with 2 at the current clock, so an earlier point
// of the game cannot be replayed.
TEST_F(FlowTest, ScoreAttackGameMarksItsSaveNotResumableWhileTheClockRuns) {
    newGame(1);
    mc->savesForTest().saveGame(2, 0);
    const int64_t at = mc->world().clock();
    run(300);
    ASSERT_GT(mc->world().clock(), at);
    EXPECT_EQ(mc->world().saveStatus(), 1);
    // A menu stops the clock: the game is saved resumable again.
    mc->worldForTest().setPauseBits(2);
    tick();
    EXPECT_EQ(mc->world().saveStatus(), 2);
    EXPECT_EQ(mc->saves().m_lSaveDT, mc->world().clock());
}

// The counterpart to score attack: in a free game neither the running clock nor an open menu
// touches the save, so both its status and its date stay as they were.
TEST_F(FlowTest, FreeGameSavesOnlyWhenAsked) {
    newGame(0);
    mc->savesForTest().saveGame(2, 0);
    const int64_t savedAt = mc->saves().m_lSaveDT;
    run(300);
    ASSERT_GT(mc->world().clock(), savedAt);
    mc->worldForTest().setPauseBits(2);  // a menu open
    run(10);
    EXPECT_EQ(mc->world().saveStatus(), 2);
    EXPECT_EQ(mc->saves().m_lSaveDT, savedAt);
}

TEST_F(FlowTest, ContinueWithoutASaveStaysOnTheTitle) {
    ASSERT_EQ(mc->world().saveStatus(), 0);
    press(SC_DOWN);
    // Item 1 of the title menu is the one that continues a game. The start reads this position,
    // which is why later tests set it directly in place of pressing keys.
    EXPECT_EQ(mc->wkwForTest().getPos(mc->wnd().m_iWndTitleMenu), 1);
    press(SC_ENTER);
    tick();  // state 10 runs the start
    EXPECT_EQ(mc->session().state(), GameState::Title);
    EXPECT_EQ(msg(), "データがありません");
    EXPECT_EQ(mc->session().msgWait(), -1);
    run(3000);
    EXPECT_EQ(msg(), "データがありません");
    press(SC_ENTER);
    EXPECT_EQ(mc->session().msgWait(), 0);
    EXPECT_EQ(mc->session().state(), GameState::Title);
}

TEST_F(FlowTest, ContinueLoadsTheSavedGame) {
    newGame(0);
    run(500);
    mc->worldForTest().setCursorY(33);
    mc->worldForTest().setViewY(33 * 64);
    mc->savesForTest().saveGame(2, 0);
    const int64_t clock = mc->world().clock();
    mc->sessionForTest().setState(GameState::Title);
    // Spoils the cursor row after saving, so the 33 expected below can come from the loaded record
    // alone.
    mc->worldForTest().setCursorY(0);
    mc->wkwForTest().setPos(mc->wnd().m_iWndTitleMenu, 1);
    mc->sessionForTest().setState(GameState::Start);
    tick();
    EXPECT_EQ(mc->session().state(), GameState::Game);
    EXPECT_EQ(mc->world().clock(), clock);
    EXPECT_EQ(mc->world().cursorY(), 33);
    EXPECT_EQ(mc->session().cursor(), 1);
}

TEST_F(FlowTest, ContinueFromAnUnreadableRecordSaysItIsDamaged) {
    newGame(0);
    run(200);
    mc->savesForTest().saveGame(2, 0);
    {
        // Cut the record short: the status still says resumable.
        const std::string p = dir + "/saves/savedata_256.bin";
        fs::resize_file(p, fs::file_size(p) / 2);
    }
    const int64_t at = mc->world().clock();
    mc->sessionForTest().setState(GameState::Title);
    mc->wkwForTest().setPos(mc->wnd().m_iWndTitleMenu, 1);
    mc->sessionForTest().setState(GameState::Start);
    tick();
    EXPECT_EQ(mc->session().state(), GameState::Title);
    EXPECT_EQ(msg(), "データが壊れています");
    // The failed load must leave the world's clock as it was and not reset it.
    EXPECT_EQ(mc->world().clock(), at);
}

// Fills the track, junction, station, form and train tables, goes back to the title and starts
// again. The new game must hold none of the old entries and begin with the start date, the
// starting funds and no pause bits.
TEST_F(FlowTest, NewGameAfterAPlayedOneStartsWithEmptyTables) {
    newGame(0);
    mc->worldForTest().rails.add(64 * 10 + 32, 64 * 10 + 32, 64 * 10 + 32, 64 * 20 + 32);
    mc->worldForTest().junctions.add(10, 10);
    mc->worldForTest().stations.add(11, 11);
    mc->worldForTest().forms.add(0, 0, 0, 10, 11);
    mc->worldForTest().resizeTrains(3);
    mc->worldForTest().trains.m_aRN[2] = -1;
    mc->worldForTest().setPauseBits(2);  // left through the function menu
    mc->sessionForTest().setState(GameState::Title);
    newGame(0);
    // Counts the entries in use and does not look at the table's size, since a table may keep its
    // slots after being emptied. For junctions and stations a y of -1 marks a free slot.
    auto valid = [](int n, auto pred) {
        int c = 0;
        for (int i = 0; i < n; ++i) c += pred(i) ? 1 : 0;
        return c;
    };
    const WorldState& w = mc->world();
    EXPECT_EQ(valid(w.rails.size(), [&](int i) { return w.rails.isValid(i); }), 0);
    EXPECT_EQ(valid(w.junctions.size(), [&](int i) { return w.junctions.y(i) != -1; }), 0);
    EXPECT_EQ(valid(w.stations.size(), [&](int i) { return w.stations.y(i) != -1; }), 0);
    EXPECT_EQ(valid(w.forms.size(), [&](int i) { return w.forms.isValid(i); }), 0);
    EXPECT_EQ(valid(w.trains.size(), [&](int i) { return w.trains.isValid(i); }), 0);
    EXPECT_EQ(mc->world().clock(), WorldState::START_DATE);
    EXPECT_EQ(mc->world().funds(), 100000);
    // The clock runs: no menu is open.
    EXPECT_EQ(mc->world().pauseBits(), 0);
}

TEST_F(FlowTest, FreeGameQuitKeyAsksToSaveAndPlayGoesOnEitherWay) {
    for (bool yes : {true, false}) {
        newGame(0);
        // With the status at 0 beforehand, the answer alone decides the result: 2 after yes, still
        // 0 after no.
        mc->worldForTest().setSaveStatus(0);
        press(SC_KPMINUS);
        EXPECT_EQ(mc->session().step(), CommandStep::SaveConfirm);
        EXPECT_EQ(mc->session().yesNo(), 1);
        EXPECT_EQ(msg(), " 保存しますか？");
        // The clock stands while the question is open (the frame ends before the clock).
        const int64_t at = mc->world().clock();
        run(500);
        EXPECT_EQ(mc->world().clock(), at);
        // The question opens with yes chosen (1), so Enter alone saves and Right moves to no
        // first.
        if (!yes) press(SC_RIGHT);
        press(SC_ENTER);
        EXPECT_EQ(mc->session().step(), CommandStep::None);
        EXPECT_EQ(msg(), yes ? "保存しました" : "");
        EXPECT_EQ(mc->session().state(), GameState::Game);
        EXPECT_EQ(mc->world().saveStatus(), yes ? 2 : 0) << yes;
        run(200);
        EXPECT_GT(mc->world().clock(), at);
    }
}

// The quit key does nothing while another question waits for its answer, so that question's step
// is kept. A request to close the window is stronger: it replaces the step with the save question
// and returns false, meaning the window must stay open for now.
TEST_F(FlowTest, QuitKeyLeavesAPendingQuestionAlone) {
    newGame(0);
    for (CommandStep cmd : {CommandStep::TrackConfirm, CommandStep::LoadConfirm}) {
        mc->sessionForTest().setStep(cmd);
        press(SC_KPMINUS);
        EXPECT_EQ(mc->session().step(), cmd);
    }
    // Closing the window still asks.
    EXPECT_FALSE(mc->wm_destroy());
    EXPECT_EQ(mc->session().step(), CommandStep::SaveConfirm);
}

// Score attack has no save question: closing the window saves with the resumable status and
// returns true in the same call.
TEST_F(FlowTest, ScoreAttackQuitKeySavesAtOnce) {
    newGame(1);
    run(200);
    EXPECT_TRUE(mc->wm_destroy());
    EXPECT_EQ(mc->world().saveStatus(), 2);
    EXPECT_EQ(mc->session().step(), CommandStep::None);
    EXPECT_TRUE(saveExists());
}

TEST_F(FlowTest, QuitBeforePlayClosesAtOnce) {
    EXPECT_TRUE(mc->wm_destroy());
    EXPECT_FALSE(saveExists());
}

TEST_F(FlowTest, TextEntryOpensOnceEnterIsUpAndTheTickWaitsMeanwhile) {
    newGame(0);
    mc->keyDown(SC_ENTER);
    tick();
    // The request is made while Enter is still down, and it is held back until the key is up. The
    // game clock is read here because it must stand from the request on, through both the wait and
    // the open entry.
    mc->flowForTest().requestIME(J_String(), true);
    const int64_t at = mc->world().clock();
    run(300);
    EXPECT_EQ(host.imeRequests, 0);
    mc->keyUp(SC_ENTER);
    tick();
    EXPECT_EQ(host.imeRequests, 1);
    EXPECT_TRUE(host.imePassword);
    EXPECT_EQ(mc->session().textEntry(), EntryState::Open);
    const int f = frames;
    run(1000);
    EXPECT_EQ(mc->world().clock(), at);
    EXPECT_EQ(frames, f);
    // The text arrives from the platform outside the tick, and the entry moves from open to
    // delivered at once.
    mc->processIMEEvent(J_String("abc"));
    EXPECT_EQ(mc->session().textEntry(), EntryState::Delivered);
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

// Tells whether a menu shows its highlight: the text item at the menu's current position then has
// a colour other than white. The mask compares the low 24 bits and ignores those above.
bool lit(const WkWnd2& k, int wnd) {
    const int t = k.getText(wnd, k.getPos(wnd));
    return (k.text().getFC(t) & 0xFFFFFF) != 0xFFFFFF;
}

// One menu at a time is highlighted. Enter moves the highlight from the title menu to the mode
// menu, the keypad 0 key hands it back, and starting a game takes it off the mode menu too.
TEST_F(FlowTest, TitleAndModeMenusHandTheHighlightOver) {
    const int title = mc->wnd().m_iWndTitleMenu, mode = mc->wnd().m_iWndTitleHajime;
    EXPECT_TRUE(lit(mc->wkwForTest(), title));
    EXPECT_FALSE(lit(mc->wkwForTest(), mode));
    press(SC_ENTER);  // "始めから"
    EXPECT_EQ(mc->session().state(), GameState::Mode);
    EXPECT_FALSE(lit(mc->wkwForTest(), title));
    EXPECT_TRUE(lit(mc->wkwForTest(), mode));
    press(SC_KP0);
    EXPECT_EQ(mc->session().state(), GameState::Title);
    EXPECT_TRUE(lit(mc->wkwForTest(), title));
    EXPECT_FALSE(lit(mc->wkwForTest(), mode));
    // "スコアアタック": score attack, then the game starts.
    press(SC_ENTER);
    press(SC_DOWN);
    press(SC_ENTER);
    EXPECT_FALSE(lit(mc->wkwForTest(), mode));
    EXPECT_EQ(mc->world().gameMode(), 1);
    EXPECT_EQ(mc->session().state(), GameState::Game);
}

TEST_F(FlowTest, ContinueWithADamagedSaveSaysSo) {
    // Status 1 says that a save exists but cannot be resumed, so the message differs from the one
    // for status 0, where there is no data.
    mc->worldForTest().setSaveStatus(1);
    mc->wkwForTest().setPos(mc->wnd().m_iWndTitleMenu, 1);
    mc->sessionForTest().setState(GameState::Start);
    tick();
    EXPECT_EQ(mc->session().state(), GameState::Title);
    EXPECT_EQ(msg(), "データが壊れています");
    press(SC_ENTER);
    EXPECT_EQ(mc->session().msgWait(), 0);
    EXPECT_TRUE(lit(mc->wkwForTest(), mc->wnd().m_iWndTitleMenu));
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

class ConfirmTest : public FlowTest {
protected:
    // Sets up a question directly, without the menus that lead to it: the step says what the
    // answer will act on, the message has no time limit, and the yes/no window takes the keys.
    void ask(CommandStep cmd) {
        mc->sessionForTest().setStep(cmd);
        mc->flowForTest().putMsg(J_String("?"), -1);
        mc->flowForTest().startWndYesNo();
    }
};

TEST_F(ConfirmTest, LoadYesReplacesTheRunningGameAndHoldsTheClock) {
    newGame(0);
    mc->worldForTest().setCursorY(20);
    mc->worldForTest().setViewY(20 * 64);
    mc->savesForTest().saveGame(2, 0);
    const int64_t saved = mc->world().clock();
    // Clears any pause so that the clock can move past the saved point; otherwise going back to it
    // would prove nothing.
    mc->worldForTest().setPauseBits(0);
    run(1000);
    ASSERT_GT(mc->world().clock(), saved);
    mc->worldForTest().setCursorY(5);
    ask(CommandStep::LoadConfirm);
    press(SC_ENTER);
    EXPECT_EQ(mc->world().clock(), saved);
    EXPECT_EQ(mc->world().cursorY(), 20);
    // After loading, the menu's pause bit is set, so the clock still equals the saved value
    // although ticks have passed since. The mask leaves the other bits out of the check.
    EXPECT_EQ(mc->world().pauseBits() & 2, 2);
    EXPECT_EQ(mc->session().step(), CommandStep::None);
    EXPECT_EQ(mc->session().msgWait(), 0);
}

TEST_F(ConfirmTest, LoadWithNothingSavedKeepsTheGameAndSaysSo) {
    newGame(0);
    run(300);
    const int64_t at = mc->world().clock();
    ask(CommandStep::LoadConfirm);
    press(SC_ENTER);
    EXPECT_EQ(mc->world().clock(), at);
    EXPECT_EQ(mc->session().step(), CommandStep::None);
    EXPECT_EQ(msg(), "読み込めませんでした");
    // The message is put up for 2000 ms, and one tick of 1 ms has passed since then.
    EXPECT_EQ(mc->session().msgWait(), 2000 - 1);
}

// Yes, no and cancel must all close the question the same way: no step left, the yes/no choice
// back at 0. Just the yes to saving changes the save status and leaves a message.
TEST_F(ConfirmTest, AnswersAndCancelEndTheQuestion) {
    struct Case { CommandStep cmd; std::vector<int> keys; int status; const char* shown; };
    const Case cases[] = {
        {CommandStep::SaveConfirm, {SC_ENTER}, 2, "保存しました"},
        {CommandStep::SaveConfirm, {SC_RIGHT, SC_ENTER}, 0, ""},
        {CommandStep::SaveConfirm, {SC_KP0}, 0, ""},
        {CommandStep::LoadConfirm, {SC_RIGHT, SC_ENTER}, 0, ""},
    };
    for (const Case& c : cases) {
        newGame(0);
        // Each round starts with status 0, so the save made by the first case does not show up in
        // the later ones.
        mc->worldForTest().setSaveStatus(0);
        ask(c.cmd);
        for (int k : c.keys) press(k);
        EXPECT_EQ(mc->session().step(), CommandStep::None) << ruleNumber(c.cmd);
        EXPECT_EQ(msg(), c.shown) << ruleNumber(c.cmd);
        EXPECT_EQ(mc->session().yesNo(), 0) << ruleNumber(c.cmd);
        EXPECT_EQ(mc->world().saveStatus(), c.status) << ruleNumber(c.cmd);
    }
}

TEST_F(ConfirmTest, RightPressOnTheMapOpensTheCommandMenu) {
    newGame(0);
    input().mouseR() = 1;
    tick();
    EXPECT_EQ(mc->session().cmdMenu(), 1);
    // The map cursor is 1 during play and gives way to the command menu here.
    EXPECT_EQ(mc->session().cursor(), 0);
    // The same press does not close it again in the next tick.
    tick();
    EXPECT_EQ(mc->session().cmdMenu(), 1);
}

}  // namespace
}  // namespace flowtest
