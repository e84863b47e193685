// Information panels: date and time, the fund panel, the result window.
#include "simulation/Accounts.h"
#include "support/Lang.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"

// Turns the world's clock and accounts into the texts and colours of the panels. The clock takes
// two paths: setDateTexts stores the date and the longest time form in members, from which
// getTimeText cuts what the window's width allows, while getTimeString formats a given time
// directly. The fund panel reads its labels from m_saFundLabel, which putBalanceName must have
// filled for the chosen period, and its figures from the accounts. drawRank writes the score into
// the rank window.
void MainCanvas::createTimeString(J_String& out, int32_t h, int32_t m) {
    out = IntToString(h, 2, '0');
    out += ":";
    out += IntToString(m, 2, '0');
}

void MainCanvas::createTimeString(J_String& out, int32_t h, int32_t m, int32_t s) {
    createTimeString(out, h, m);
    out += ":";
    out += IntToString(s, 2, '0');
}

// Only the tenths are kept, cut and not rounded: 780 ms ends in ".7".
void MainCanvas::createTimeString(J_String& out, int32_t h, int32_t m, int32_t s, int32_t ms) {
    createTimeString(out, h, m, s);
    out += ".";
    out += IntToString(ms / 100, 1, '0');
}

// Picks the longest form that the text width allows: ten characters from 25, eight from 23,
// otherwise "hh:mm". getTimeText uses the same limits, so change them together.
void MainCanvas::getTimeString_main(J_String& out, const Calendar& c) const {
    const int32_t tw = getTextWidth();
    const int32_t h = c.get(Calendar::HOUR_OF_DAY), m = c.get(Calendar::MINUTE);
    if (tw >= 25)
        createTimeString(out, h, m, c.get(Calendar::SECOND), c.get(Calendar::MILLISECOND));
    else if (tw >= 23)
        createTimeString(out, h, m, c.get(Calendar::SECOND));
    else
        createTimeString(out, h, m);
}

void MainCanvas::getTimeString(J_String& out, int64_t t) const {
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(t);
    getTimeString_main(out, c);
}

// The day number is rounded down, also before the epoch: a clock of -1 ms gives day -1 and not 0.
// Otherwise the days on either side of zero would share a number and the cached date would not be
// renewed between them.
void MainCanvas::setDateTexts() {
    constexpr int64_t kDayMs = 86400000;
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(m_world.clock());
    // The date text changes once a game day, the time text at every frame.
    const int64_t dayNo = m_world.clock() / kDayMs - (m_world.clock() % kDayMs < 0 ? 1 : 0);
    if (!m_dateText.valid || m_dateText.dayNo != dayNo) {
        m_dateText.valid = true;
        m_dateText.dayNo = dayNo;
        J_String& text = m_dateText.text;
        // The calendar year 1970 is shown as year 1, and months count from 0, hence the 1 added
        // below.
        text = IntToString(c.get(Calendar::YEAR) - 1969, 2, ' ');
        text += sj("年");
        text += IntToString(c.get(Calendar::MONTH) + 1, 2, ' ');
        text += sj("月");
        text += IntToString(c.get(Calendar::DATE), 2, ' ');
        text += sj("日");
    }
    m_sDate = m_dateText.text;

    // "hh:mm:ss.t": every field is below 100.
    char t[] = "hh:mm:ss.t";
    // Writes exactly two digits in place and so needs v from 0 to 99.
    const auto two = [](char* at, int32_t v) {
        at[0] = static_cast<char>('0' + v / 10);
        at[1] = static_cast<char>('0' + v % 10);
    };
    two(t, c.get(Calendar::HOUR_OF_DAY));
    two(t + 3, c.get(Calendar::MINUTE));
    two(t + 6, c.get(Calendar::SECOND));
    t[9] = static_cast<char>('0' + c.get(Calendar::MILLISECOND) / 100);
    m_sTime = J_String::fromBytes(t);
}

J_String MainCanvas::getTimeText() const {
    // The clock step keeps the longest form; narrower windows show its first 8 or 5 bytes.
    const int32_t tw = getTextWidth();
    const int n = tw >= 25 ? 10 : (tw >= 23 ? 8 : 5);
    return J_String::fromBytes(m_sTime.bytes().substr(0, static_cast<size_t>(n)));
}

// Items alternate between label and figure: item 4 is label 2 and item 5 is figure 2. Figures stay
// blank until the accounts have valid ones.
J_String MainCanvas::fundText(int32_t item) const {
    if (item % 2 == 0) return m_saFundLabel[item / 2];
    const Accounts::Figures& f = m_accounts->shown();
    return f.valid ? LongToFundString(f.value[item / 2], 14) : J_String();
}

int32_t MainCanvas::fundColor(int32_t item) const {
    const Accounts::Figures& f = m_accounts->shown();
    // Funds and the two balances turn red when negative.
    const bool redWhenNegative = item == 1 || item == 5 || item == 7;
    return f.valid && redWhenNegative && f.value[item / 2] < 0 ? FUND_RED : FUND_WHITE;
}

// Any period other than 0 and 1 takes the yearly labels. The order must match the figures that
// fundText and fundColor index.
void MainCanvas::putBalanceName() {
    static const char* const kLabels[3][4] = {
        {"前日収支           ", "本日収支           ", "本日売上           ", "本日経費           "},
        {"前月収支           ", "今月収支           ", "今月売上           ", "今月経費           "},
        {"前年収支           ", "今年収支           ", "今年売上           ", "今年経費           "},
    };
    m_saFundLabel[0] = sj("資金               ");
    m_saFundLabel[1] = sj("資産               ");
    const int8_t shown = m_world.balancePeriod();
    const int p = shown == 0 ? 0 : (shown == 1 ? 1 : 2);
    for (int k = 0; k < 4; ++k) m_saFundLabel[2 + k] = sj(kLabels[p][k]);
}

void MainCanvas::drawRank() {
    const int64_t score = m_world.funds() + m_world.assets();
    setWndString(m_iWndRank, 2, LongToFundString(m_world.highScore(), 14));
    setWndString(m_iWndRank, 4, LongToFundString(score, 14));
    // A score equal to the record does not count as beating it.
    if (score > m_world.highScore()) {
        setWndString(m_iWndRank, 5, sj("ランキング送信？"));
        startWndYesNo();
    } else {
        setWndString(m_iWndRank, 5, sj("記録更新ならず"));
    }
}
