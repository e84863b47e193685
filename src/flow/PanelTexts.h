#pragma once
// The texts of the panels that the flow makes from the world: the date and the time of day of
// the clock (renewed after every date update), and the fund panel's row names for the balance
// period. The frame flow copies them into the panels' windows; drawing only shows those.
#include <cstdint>

#include "support/J_String.h"

class Calendar;

class PanelTexts {
public:
    // The fund panel: six rows of a label (even items) and a value (odd items), with the text
    // colour of each item (toolkit colour word: 0xRRGGBB plus style bits).
    static constexpr int32_t FUND_ITEMS = 12;
    static constexpr int32_t FUND_ROWS = FUND_ITEMS / 2;
    static constexpr int32_t FUND_WHITE = 0x2FFFFFF;
    static constexpr int32_t FUND_RED = 0x2FF3333;

    // Time-of-day texts: hh:mm, hh:mm:ss and hh:mm:ss.t.
    static void createTimeString(J_String& out, int32_t h, int32_t m);
    static void createTimeString(J_String& out, int32_t h, int32_t m, int32_t s);
    static void createTimeString(J_String& out, int32_t h, int32_t m, int32_t s, int32_t ms);
    // The form that fits a window textWidth half-width characters wide (hh:mm:ss.t, hh:mm:ss
    // or hh:mm).
    static void getTimeString(J_String& out, const Calendar& c, int32_t textWidth);

    // The date (" 1年 4月 1日") and the time in its longest form ("hh:mm:ss.t") of the clock.
    void setDateTexts(int64_t clock);
    const J_String& date() const { return m_sDate; }
    const J_String& time() const { return m_sTime; }
    // The time as a window textWidth characters wide shows it: its first 10, 8 or 5 bytes.
    J_String timeText(int32_t textWidth) const;

    // Names the rows for a balance period (0 day, 1 month, else year).
    void putBalanceName(int8_t period);
    const J_String& fundLabel(int32_t row) const { return m_saFundLabel[row]; }

private:
    J_String m_sDate;
    J_String m_sTime;
    // The day the date text was last made for.
    struct DateText {
        bool valid = false;
        int64_t dayNo = 0;  // days since the epoch, rounded down
        J_String text;
    };
    DateText m_dateText;
    J_String m_saFundLabel[FUND_ROWS];
};
