/*
 * Checks how money is booked and how the fund panel shows it. Accounts changes the funds and the
 * sales and expense counters in the world and takes a snapshot of the figures; the panel texts and
 * colours come from that snapshot, not from the live world. Tests that write the world directly
 * therefore call setFund or addFund before they expect new texts. The last test covers train
 * prices alone.
 */
#include <gtest/gtest.h>

#include "flow/GameFlow.h"
#include "flow/PanelTexts.h"
#include "game/Game.h"
#include "simulation/Accounts.h"
#include "support/Numbers.h"
#include "support/Text.h"

namespace {

// Starts with 100,000 in funds and the month as balance period. The period is set first because
// setFund takes the panel figures for the period then in force.
class Money : public ::testing::Test {
protected:
    VirtualHost host;
    Game mc{host};
    void SetUp() override {
        mc.worldForTest().setBalancePeriod(1);  // month
        mc.accountsForTest().setFund(mc.worldForTest(), 100000);
    }
    // Odd items are figures: 1 funds, 3 assets, 5 previous balance, 7 current balance, 9 sales, 11
    // expenses. The even item before each one is its label.
    std::string text(int item) const { return mc.flow().fundText(item).bytes(); }
};

TEST_F(Money, ZeroIsIncomeThatChangesNothingButThePanel) {
    mc.worldForTest().setAssets(777);
    EXPECT_EQ(text(3), "             0") << "the panel shows the figures of the last booking";
    // Booking zero leaves funds and counters alone but still takes the figures afresh, so the
    // assets of 777 appear only now.
    mc.accountsForTest().addFund(mc.worldForTest(), 0);
    EXPECT_EQ(mc.world().recordVectors().m_sdwa, std::vector<int32_t>(15));
    EXPECT_EQ(mc.world().funds(), 100000);
    EXPECT_EQ(text(1), "       100,000");
    EXPECT_EQ(text(3), "           777");
}

// Figures that move between bookings (growth's land values move the assets, the date rolls
// the books over, a test writes the funds) leave the panel as the last booking left it.
TEST_F(Money, ThePanelKeepsTheFiguresOfTheLastBooking) {
    mc.accountsForTest().addFund(mc.worldForTest(), -300);
    const std::vector<std::string> shown = {text(1), text(3), text(5), text(7), text(9), text(11)};
    mc.worldForTest().setAssets(5000);
    mc.worldForTest().setFunds(1);
    // Imitates a month rolling over: the 300 moves from the current expenses to the previous ones.
    // The panel must go on showing the current balance as -300 in red until the figures are
    // retaken; then -300 appears as the previous balance and the current one is 0.
    mc.worldForTest().setPreviousExpenses(WorldState::MONTH, 300);
    mc.worldForTest().setExpenses(WorldState::MONTH, 0);
    EXPECT_EQ((std::vector<std::string>{text(1), text(3), text(5), text(7), text(9), text(11)}), shown);
    EXPECT_EQ(mc.flowForTest().fundColor(7), PanelTexts::FUND_RED);
    // Taking them afresh (a load, another period) shows them as they are.
    mc.accountsForTest().setFund(mc.worldForTest());
    EXPECT_EQ(text(1), "             1");
    EXPECT_EQ(text(3), "         5,000");
    EXPECT_EQ(text(5), "          -300");
    EXPECT_EQ(text(7), "             0");
    EXPECT_EQ(mc.flowForTest().fundColor(7), PanelTexts::FUND_WHITE);
    EXPECT_EQ(mc.flowForTest().fundColor(5), PanelTexts::FUND_RED);
}

// Booking needs only the world: the books and the figures come out the same without a game.
TEST(Accounts, BookAWorldOfTheirOwn) {
    WorldState w;
    w.setBalancePeriod(2);
    Accounts a;
    // No figures exist until the first setFund or addFund takes them.
    EXPECT_FALSE(a.shown().valid);
    a.setFund(w, 1000);
    a.addFund(w, -250);
    a.addFund(w, 40);
    EXPECT_EQ(w.funds(), 790);
    for (WorldState::Period p : {WorldState::DAY, WorldState::MONTH, WorldState::YEAR}) {
        // The opening 1000 sets the funds without counting as income, so sales hold only the 40.
        EXPECT_EQ(w.sales(p), 40);
        EXPECT_EQ(w.expenses(p), 250);
    }
    ASSERT_TRUE(a.shown().valid);
    // The order is funds, assets, previous balance, current balance, sales, expenses. The current
    // balance is 40 - 250 = -210.
    EXPECT_EQ((std::vector<int64_t>(a.shown().value, a.shown().value + Accounts::FIGURES)),
              (std::vector<int64_t>{790, 0, 0, -210, 40, 250}));
}

TEST(MoneyPanel, TextsFollowEveryChangeOfTheFigures) {
    // From a fresh game object (a first figure of 0 still gets its text), up and back down.
    VirtualHost host;
    Game mc{host};
    struct Step {
        int64_t funds;
        const char* text;
    } steps[] = {{0, "             0"}, {0, "             0"}, {5, "             5"}, {0, "             0"},
                 {-7, "            -7"}, {-7, "            -7"}, {1000, "         1,000"}};
    // Repeated amounts must keep their text, and a return to 0 must replace the text of the amount
    // before. Zero counts as white; only amounts below it turn red.
    for (const Step& s : steps) {
        mc.accountsForTest().setFund(mc.worldForTest(), s.funds);
        EXPECT_EQ(mc.flowForTest().fundText(1).bytes(), s.text) << s.funds;
        EXPECT_EQ(mc.flowForTest().fundColor(1), s.funds < 0 ? PanelTexts::FUND_RED : PanelTexts::FUND_WHITE)
            << s.funds;
    }
}

// Expenses are stored as positive amounts in entries 6 to 8, for day, month and year. Item 11 thus
// shows 250 in white, while the balance in item 7 is 0 - 250 and turns red.
TEST_F(Money, ExpenseGoesToTheThreeExpenseCountersAndTurnsTheBalanceRed) {
    mc.accountsForTest().addFund(mc.worldForTest(), -250);
    for (int i : {6, 7, 8}) EXPECT_EQ(mc.world().recordVectors().m_sdwa[i], 250) << i;
    for (int i : {0, 1, 2}) EXPECT_EQ(mc.world().recordVectors().m_sdwa[i], 0) << i;
    EXPECT_EQ(mc.world().funds(), 99750);
    EXPECT_EQ(text(1), "        99,750");
    EXPECT_EQ(text(7), "          -250");
    EXPECT_EQ(mc.flowForTest().fundColor(7), 0x2FF3333);
    EXPECT_EQ(text(11), "           250");
    EXPECT_EQ(mc.flowForTest().fundColor(11), 0x2FFFFFF);
    EXPECT_EQ(mc.flowForTest().fundColor(1), 0x2FFFFFF);
}

TEST_F(Money, IncomeGoesToTheThreeSalesCounters) {
    mc.accountsForTest().addFund(mc.worldForTest(), 1234);
    for (int i : {0, 1, 2}) EXPECT_EQ(mc.world().recordVectors().m_sdwa[i], 1234) << i;
    for (int i : {6, 7, 8}) EXPECT_EQ(mc.world().recordVectors().m_sdwa[i], 0) << i;
    EXPECT_EQ(mc.world().funds(), 101234);
    EXPECT_EQ(text(9), "         1,234");
}

TEST_F(Money, CountersKeepTheLowThirtyTwoBits) {
    mc.worldForTest().setSales(WorldState::DAY, 2147483000);
    mc.accountsForTest().addFund(mc.worldForTest(), 1000);
    // 2147483000 + 1000 = 2147484000 is past the largest 32-bit value, so the counter wraps to
    // -2147483296.
    EXPECT_EQ(mc.world().sales(WorldState::DAY), static_cast<int32_t>(2147484000LL - 4294967296LL));
    EXPECT_EQ(mc.world().funds(), 101000);  // the funds themselves are 64 bits
    mc.accountsForTest().addFund(mc.worldForTest(), -5000000000LL);
    // 5000000000 loses one full 2^32 and leaves 705032704 in the counter, while the funds drop by
    // the whole amount and turn red.
    EXPECT_EQ(mc.world().expenses(WorldState::DAY), static_cast<int32_t>(5000000000LL - 4294967296LL));
    EXPECT_EQ(mc.world().funds(), 101000 - 5000000000LL);
    EXPECT_EQ(mc.flowForTest().fundColor(1), 0x2FF3333);
}

TEST_F(Money, PanelShowsTheChosenPeriod) {
    // sales day, month, year = 10, 20, 30 (previous 1, 2, 3); expenses 4, 8, 12 (previous 5, 6, 7)
    mc.worldForTest().recordVectors().m_sdwa = {10, 20, 30, 1, 2, 3, 4, 8, 12, 5, 6, 7, 0, 0, 0};
    mc.worldForTest().setAssets(5555);
    struct Case {
        int8_t period;
        // Balances are sales minus expenses. For the day the previous one is 1 - 5 = -4, shown
        // red, and the current one 10 - 4 = 6, shown white. Period 9 is out of range and gives the
        // same figures as the year.
        int prev, cur, sales, costs;
    } cases[] = {{0, 1 - 5, 10 - 4, 10, 4}, {1, 2 - 6, 20 - 8, 20, 8}, {2, 3 - 7, 30 - 12, 30, 12}, {9, 3 - 7, 30 - 12, 30, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.period));
        mc.worldForTest().setBalancePeriod(c.period);
        // Changing the period does not by itself retake the figures. This call does, and it leaves
        // the funds as they are.
        mc.accountsForTest().setFund(mc.worldForTest());
        EXPECT_EQ(text(3), Numbers::LongToFundString(5555, 14).bytes());
        EXPECT_EQ(text(5), Numbers::LongToFundString(c.prev, 14).bytes());
        EXPECT_EQ(text(7), Numbers::LongToFundString(c.cur, 14).bytes());
        EXPECT_EQ(text(9), Numbers::LongToFundString(c.sales, 14).bytes());
        EXPECT_EQ(text(11), Numbers::LongToFundString(c.costs, 14).bytes());
        EXPECT_EQ(mc.flowForTest().fundColor(5), 0x2FF3333);
        EXPECT_EQ(mc.flowForTest().fundColor(7), 0x2FFFFFF);
    }
}

TEST_F(Money, BalancesAreThirtyTwoBitDifferences) {
    mc.worldForTest().setBalancePeriod(0);
    // The smallest 32-bit value minus 1 wraps to 2147483647, so the balance shows as positive and
    // white. The value is written as a subtraction because 2147483648 does not fit an int literal.
    mc.worldForTest().setSales(WorldState::DAY, -2147483647 - 1);
    mc.worldForTest().setExpenses(WorldState::DAY, 1);
    mc.accountsForTest().setFund(mc.worldForTest());
    EXPECT_EQ(text(7), Numbers::LongToFundString(2147483647, 14).bytes());
    EXPECT_EQ(mc.flowForTest().fundColor(7), 0x2FFFFFF);
}

// putBalanceName rewrites the labels for the period in force. Funds and assets keep the same label
// throughout, and period 3 gets the labels of the year.
TEST_F(Money, BalanceLabelsFollowThePeriod) {
    struct Case {
        int8_t period;
        const char* labels[4];
    } cases[] = {
        {0, {"前日収支           ", "本日収支           ", "本日売上           ", "本日経費           "}},
        {1, {"前月収支           ", "今月収支           ", "今月売上           ", "今月経費           "}},
        {2, {"前年収支           ", "今年収支           ", "今年売上           ", "今年経費           "}},
        {3, {"前年収支           ", "今年収支           ", "今年売上           ", "今年経費           "}},
    };
    for (const Case& c : cases) {
        mc.worldForTest().setBalancePeriod(c.period);
        mc.flowForTest().putBalanceName();
        EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(0)), "資金               ");
        EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(2)), "資産               ");
        // k picks items 4, 6, 8 and 10, the labels of the two balances, sales and expenses. The
        // stored text is CP932, so it is converted before the comparison with the UTF-8 literals.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(cp932ToUtf8(mc.flowForTest().fundText(4 + 2 * k)), c.labels[k]);
        EXPECT_EQ(mc.flowForTest().fundText(4).length(), 15);
    }
}

TEST(TrainPrice, ByType) {
    // Prices double every second type: types 0, 2 and 4 cost 20000, 40000 and 80000. The odd types
    // follow this only roughly, in whole thousands (56000, then 113000), so doubling an earlier
    // price does not always give the expected one.
    const int32_t price[25] = {20000,   28000,   40000,   56000,    80000,    113000,   160000,  226000,  320000,
                               452000,  640000,  905000,  1280000,  1810000,  2560000,  3620000, 5120000, 7240000,
                               10240000, 14481000, 20480000, 28962000, 40960000, 57925000, 81920000};
    for (int n = 0; n < 25; ++n) EXPECT_EQ(Accounts::getCostTrain(n), price[n]) << n;
}

}  // namespace
