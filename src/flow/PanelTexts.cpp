/*
 * Formats the clock and the fund labels into texts that the panels can fetch at any time.
 * setDateTexts and putBalanceName store their results in members, so they must run before the
 * matching getters have current text to give. getTimeString instead formats a calendar it is
 * handed and stores nothing. Both time paths shorten the text at the same widths, 25 and 23, and
 * these limits have to stay equal in getTimeString and timeText.
 */
#include "flow/PanelTexts.h"

#include "support/Lang.h"
#include "support/Numbers.h"
#include "support/Text.h"

void PanelTexts::createTimeString(J_String& out, int32_t h, int32_t m) {
    out = Numbers::IntToString(h, 2, '0');
    out += ":";
    out += Numbers::IntToString(m, 2, '0');
}

void PanelTexts::createTimeString(J_String& out, int32_t h, int32_t m, int32_t s) {
    createTimeString(out, h, m);
    out += ":";
    out += Numbers::IntToString(s, 2, '0');
}

// Each longer form extends the next shorter one. The milliseconds are cut to tenths, not rounded:
// 987 gives 9.
void PanelTexts::createTimeString(J_String& out, int32_t h, int32_t m, int32_t s, int32_t ms) {
    createTimeString(out, h, m, s);
    out += ".";
    out += Numbers::IntToString(ms / 100, 1, '0');
}

void PanelTexts::getTimeString(J_String& out, const Calendar& c, int32_t textWidth) {
    const int32_t h = c.get(Calendar::HOUR_OF_DAY), m = c.get(Calendar::MINUTE);
    if (textWidth >= 25) createTimeString(out, h, m, c.get(Calendar::SECOND), c.get(Calendar::MILLISECOND));
    else if (textWidth >= 23) createTimeString(out, h, m, c.get(Calendar::SECOND));
    else createTimeString(out, h, m);
}

void PanelTexts::setDateTexts(int64_t clock) {
    // Division truncates toward zero, so a negative remainder takes one more day off: a clock of
    // -1 gives 0 - 1 = day -1, not day 0.
    constexpr int64_t kDayMs = 86400000;
    Calendar c = Calendar::getInstance();
    c.setTimeInMillis(clock);
    // The date text changes once a game day, the time text at every frame.
    const int64_t dayNo = clock / kDayMs - (clock % kDayMs < 0 ? 1 : 0);
    // Until valid is set, the stored day number is not trusted and the text is built.
    if (!m_dateText.valid || m_dateText.dayNo != dayNo) {
        m_dateText.valid = true;
        m_dateText.dayNo = dayNo;
        J_String& text = m_dateText.text;
        // Years count from 1970 as year 1, padded with a space to two places. Calendar months
        // start at 0, hence the + 1 below.
        text = Numbers::IntToString(c.get(Calendar::YEAR) - 1969, 2, ' ');
        text += sj("年");
        text += Numbers::IntToString(c.get(Calendar::MONTH) + 1, 2, ' ');
        text += sj("月");
        text += Numbers::IntToString(c.get(Calendar::DATE), 2, ' ');
        text += sj("日");
    }
    m_sDate = m_dateText.text;

    // "hh:mm:ss.t": every field is below 100.
    char t[] = "hh:mm:ss.t";
    // Overwrites two placeholder letters and leaves the separators alone: 47 becomes '4' and '7'.
    // A value of 100 or more would not give a digit.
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

J_String PanelTexts::timeText(int32_t textWidth) const {
    // The clock step keeps the longest form; narrower windows show its first 8 or 5 bytes.
    const int n = textWidth >= 25 ? 10 : (textWidth >= 23 ? 8 : 5);
    return J_String::fromBytes(m_sTime.bytes().substr(0, static_cast<size_t>(n)));
}

void PanelTexts::putBalanceName(int8_t period) {
    static const char* const kLabels[3][4] = {
        {"前日収支           ", "本日収支           ", "本日売上           ", "本日経費           "},
        {"前月収支           ", "今月収支           ", "今月売上           ", "今月経費           "},
        {"前年収支           ", "今年収支           ", "今年売上           ", "今年経費           "},
    };
    m_saFundLabel[0] = sj("資金               ");
    m_saFundLabel[1] = sj("資産               ");
    // Period 0 is daily and 1 monthly; any other value falls to the yearly row, so the index stays
    // inside the table.
    const int p = period == 0 ? 0 : (period == 1 ? 1 : 2);
    // Slots 2 to 5 must keep the order of the figures, since fundText uses one index for both.
    for (int k = 0; k < 4; ++k) m_saFundLabel[2 + k] = sj(kLabels[p][k]);
}
