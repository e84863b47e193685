// Information panels: date and time, the fund panel, the result window.
#include "support/Lang.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"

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

void MainCanvas::createTimeString(J_String& out, int32_t h, int32_t m, int32_t s, int32_t ms) {
    createTimeString(out, h, m, s);
    out += ".";
    out += IntToString(ms / 100, 1, '0');
}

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

J_String MainCanvas::getTimeText() const {
    // The clock step keeps the longest form; narrower windows show its first 8 or 5 bytes.
    const int32_t tw = getTextWidth();
    const int n = tw >= 25 ? 10 : (tw >= 23 ? 8 : 5);
    return J_String::fromBytes(m_sTime.bytes().substr(0, static_cast<size_t>(n)));
}

void MainCanvas::putDTWnd() {
    setWndString(m_iWndDate, 0, m_sDate);
    setWndString(m_iWndTime, 0, getTimeText());
    putWnd(m_iWndDate);
    putWnd(m_iWndTime);
}

void MainCanvas::putFundWnd(int32_t y) {
    if (!isWnd(m_iWndFund)) return;
    for (int i = 0; i < FUND_ITEMS; ++i) {
        m_wkw.setString(m_iWndFund, i, m_saFundText[i]);
        m_wkw.setTextFC(m_iWndFund, i, m_iaFundColor[i]);
    }
    putWndAt(m_iWndFund, y);
}

void MainCanvas::drawRank() {
    const int64_t score = m_la[1] + m_la[3];
    setWndString(m_iWndRank, 2, LongToFundString(m_la[4], 14));
    setWndString(m_iWndRank, 4, LongToFundString(score, 14));
    if (score > m_la[4]) {
        setWndString(m_iWndRank, 5, sj("ランキング送信？"));
        startWndYesNo();
    } else {
        setWndString(m_iWndRank, 5, sj("記録更新ならず"));
    }
}
