// The month history when a saved game is continued: read back with it, empty without a file,
// ignored with a message when damaged (the game itself loads all the same), and not shown
// when it was written with another save.
#include <fstream>

#include "FlowFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "persistence/GameHistory.h"
#include "persistence/GameSaves.h"

namespace flowtest {
namespace {

class HistoryLoad : public FlowTest {
protected:
    std::string historyPath() const { return dir + "/saves/" + HISTORY_FILE; }
    // A free game with two months recorded, saved.
    void savedGameWithMonths(int64_t sales) {
        newGame(0);
        for (int i = 0; i < 2; ++i) {
            mc->worldForTest().setPreviousSales(WorldState::MONTH, static_cast<int32_t>(sales + i));
            mc->worldForTest().setClock(mc->worldForTest().clock() + 2592000000LL);
            mc->gameHistoryForTest().recordMonth();
        }
        ASSERT_TRUE(mc->savesForTest().saveGame(2, 0));
        saved = mc->gameHistory().m_history;
        clock = mc->world().clock();
    }
    // "続きから" from the title.
    void continueGame() {
        mc->sessionForTest().setState(GameState::Title);
        mc->gameHistoryForTest().m_history.clear();
        mc->wkwForTest().setPos(mc->wnd().m_iWndTitleMenu, 1);
        mc->sessionForTest().setState(GameState::Start);
        tick();
        ASSERT_EQ(mc->session().state(), GameState::Game);
        EXPECT_EQ(mc->world().clock(), clock) << "the game itself is loaded";
    }
    MonthHistory saved;
    int64_t clock = 0;
};

TEST_F(HistoryLoad, ComesBackWithTheGame) {
    savedGameWithMonths(500);
    ASSERT_EQ(saved.size(), 2u);
    continueGame();
    EXPECT_TRUE(mc->gameHistory().m_history == saved);
    EXPECT_EQ(msg(), "");
}

TEST_F(HistoryLoad, MissingOrDamagedLeavesItEmptyAndOnlyTheDamageIsTold) {
    struct Case {
        const char* what;
        const char* bytes;  // nullptr: no file
        const char* message;
    } cases[] = {
        {"missing", nullptr, ""},
        {"damaged", "not a history", "グラフが読めません"},
    };
    for (const Case& c : cases) {
        savedGameWithMonths(700);
        std::filesystem::remove(historyPath());
        if (c.bytes) std::ofstream(historyPath()) << c.bytes;
        continueGame();
        EXPECT_TRUE(mc->gameHistory().m_history.empty()) << c.what;
        EXPECT_EQ(msg(), c.message) << c.what;
    }
}

TEST_F(HistoryLoad, AHistoryOfAnotherSaveIsNotShown) {
    savedGameWithMonths(100);
    std::filesystem::copy_file(historyPath(), dir + "/other");
    savedGameWithMonths(200);
    std::filesystem::copy_file(dir + "/other", historyPath(), std::filesystem::copy_options::overwrite_existing);
    continueGame();
    EXPECT_TRUE(mc->gameHistory().m_history.empty());
    EXPECT_EQ(msg(), "");
}

TEST_F(HistoryLoad, TheRecordIsTheSameWithOrWithoutAHistory) {
    newGame(0);
    ASSERT_TRUE(mc->savesForTest().saveGame(2, 0));
    std::ifstream a(dir + "/saves/savedata_256.bin", std::ios::binary);
    const std::string without((std::istreambuf_iterator<char>(a)), {});
    mc->gameHistoryForTest().recordMonth();
    ASSERT_TRUE(mc->savesForTest().saveGame(2, 0));
    std::ifstream b(dir + "/saves/savedata_256.bin", std::ios::binary);
    const std::string with((std::istreambuf_iterator<char>(b)), {});
    EXPECT_FALSE(without.empty());
    EXPECT_EQ(with, without);
    EXPECT_TRUE(std::filesystem::exists(historyPath()));
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

// A save from another day, month and year than the game that ran before, loaded in play
// ("データ読込") or from the title ("続きから"): its books are its own, not rolled over as if
// its day, month and year had just begun.
TEST_F(FlowTest, LoadingASaveOfAnotherDateKeepsItsBooks) {
    for (bool inPlay : {true, false}) {
        SCOPED_TRACE(inPlay ? "in play" : "from the title");
        newGame(0);
        mc->worldForTest().setClock(mc->worldForTest().clock() + (400LL * 86400000));  // a year and a month on
        mc->worldForTest().setSales(WorldState::DAY, 300);                             // today's sales
        mc->worldForTest().setSales(WorldState::MONTH, 5000);                          // this month's
        mc->worldForTest().setSales(WorldState::YEAR, 9000);                           // this year's
        mc->worldForTest().setPreviousSales(WorldState::MONTH, 4000);                  // last month's
        mc->worldForTest().setFunds(-200000);  // in debt: a month rollover would charge interest
        mc->gameHistoryForTest().recordMonth();
        ASSERT_TRUE(mc->savesForTest().saveGame(2, 0));
        const MonthHistory saved = mc->gameHistory().m_history;
        ASSERT_EQ(saved.size(), 1u);
        // Another game, in April of year 1, then the load.
        newGame(0);
        run(100);
        if (inPlay) {
            mc->sessionForTest().setStep(CommandStep::LoadConfirm);
            mc->flowForTest().putMsg(J_String("?"), -1);
            mc->flowForTest().startWndYesNo();
            press(SC_ENTER);
            ASSERT_EQ(mc->session().step(), CommandStep::None);
        } else {
            mc->sessionForTest().setState(GameState::Title);
            mc->wkwForTest().setPos(mc->wnd().m_iWndTitleMenu, 1);
            mc->sessionForTest().setState(GameState::Start);
            tick();
            ASSERT_EQ(mc->session().state(), GameState::Game);
        }
        EXPECT_EQ(mc->world().sales(WorldState::DAY), 300);
        EXPECT_EQ(mc->world().sales(WorldState::MONTH), 5000);
        EXPECT_EQ(mc->world().sales(WorldState::YEAR), 9000);
        EXPECT_EQ(mc->world().previousSales(WorldState::MONTH), 4000);
        EXPECT_EQ(mc->world().funds(), -200000) << "no interest charged";
        EXPECT_TRUE(mc->gameHistory().m_history == saved) << "no month recorded";
    }
}

}  // namespace
}  // namespace flowtest
