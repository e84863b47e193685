#include "support/Text.h"
#include "world/MainCanvas.h"

namespace {

// The counters are 32 bits wide; sums beyond that keep their low 32 bits.
int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

int32_t diff32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// The balance period shown: 0 day, 1 month, anything else year.
WorldState::Period period(int8_t shown) {
    return shown == 0 ? WorldState::DAY : (shown == 1 ? WorldState::MONTH : WorldState::YEAR);
}

constexpr WorldState::Period kPeriods[] = {WorldState::DAY, WorldState::MONTH, WorldState::YEAR};

}  // namespace

void MainCanvas::addFund(int64_t l) {
    if (l < 0) {
        for (WorldState::Period p : kPeriods) m_world.setExpenses(p, wrap32(static_cast<int64_t>(m_world.expenses(p)) - l));
    } else {
        for (WorldState::Period p : kPeriods) m_world.setSales(p, wrap32(static_cast<int64_t>(m_world.sales(p)) + l));
    }
    setFund(m_world.funds() + l);
}

void MainCanvas::setFund(int64_t l) {
    m_world.setFunds(l);
    setFund();
}

void MainCanvas::setFund() {
    const WorldState::Period p = period(m_world.balancePeriod());
    const int32_t previous = diff32(m_world.previousSales(p), m_world.previousExpenses(p));
    const int32_t current = diff32(m_world.sales(p), m_world.expenses(p));
    const int64_t values[FUND_ROWS] = {m_world.funds(), m_world.assets(), previous, current, m_world.sales(p), m_world.expenses(p)};
    for (int row = 0; row < FUND_ROWS; ++row) {
        // Every train run books its costs here: a row whose figure and text are still the ones
        // written last keeps its text instead of formatting it again.
        J_String& text = m_saFundText[2 * row + 1];
        FundShown& shown = m_fundShown[row];
        if (!shown.valid || shown.value != values[row] || text.bytes() != shown.text.bytes()) {
            text = LongToFundString(values[row], 14);
            shown = FundShown{true, values[row], text};
        }
        m_iaFundColor[2 * row + 1] = FUND_WHITE;
    }
    // Funds and the two balances turn red when negative.
    for (int item : {1, 5, 7}) {
        if (values[item / 2] < 0) m_iaFundColor[item] = FUND_RED;
    }
}

int32_t MainCanvas::getCostTrain(int32_t n) {
    return static_cast<int32_t>(static_cast<int64_t>(pow_2_8(4 * n)) * 20000 / 256000 * 1000);
}

void MainCanvas::putBalanceName() {
    static const char* const kLabels[3][4] = {
        {"前日収支           ", "本日収支           ", "本日売上           ", "本日経費           "},
        {"前月収支           ", "今月収支           ", "今月売上           ", "今月経費           "},
        {"前年収支           ", "今年収支           ", "今年売上           ", "今年経費           "},
    };
    m_saFundText[0] = sj("資金               ");
    m_saFundText[2] = sj("資産               ");
    const int p = period(m_world.balancePeriod());
    for (int k = 0; k < 4; ++k) m_saFundText[4 + 2 * k] = sj(kLabels[p][k]);
}
