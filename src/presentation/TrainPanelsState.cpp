// The status pair of the selected train: number, departure time or riders, income, speed.
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/MainCanvas.h"
#include "world/Train.h"

// Fills the two status windows of the selected train from its record, and leaves them alone when
// the train or either window is missing. The sign of m_SP selects between a departure time and the
// riders carried.
void MainCanvas::putTrainState() {
    const int32_t t = m_iTrainNo;
    if (!m_world.trains.isValid(t) || !isWnd(m_iWndTrainState) || !isWnd(m_iWndTrainStateB)) return;
    const int32_t fill = m_world.trains.m_Clr[t] | 0x4000000;
    m_wkw.m_iaC[static_cast<size_t>(m_iWndTrainState)] = fill;
    m_wkw.m_iaC[static_cast<size_t>(m_iWndTrainStateB)] = fill;
    m_wkw.setString(m_iWndTrainState, 0, IntToString(m_world.trains.m_n[t], 3, '0'));
    if (m_world.trains.m_SP[t] < 0) {
        J_String time;
        // A negative m_SP is the wait left in milliseconds, so subtracting it gives the departure:
        // -60000 means one minute from now.
        getTimeString(time, m_world.clock() - m_world.trains.m_SP[t]);
        m_wkw.setString(m_iWndTrainState, 1, time.substring(0, 5) + sj("発"));
    } else {
        m_wkw.setString(m_iWndTrainState, 1, IntToString(m_world.trains.getTakeP(t), 4, ' ') + sj("名"));
    }
    const int64_t income = m_world.balancePeriod() == 0 ? m_world.trains.m_IncomeD[t] : m_world.balancePeriod() == 1 ? m_world.trains.m_IncomeM[t] : m_world.trains.m_IncomeY[t];
    m_wkw.setString(m_iWndTrainState, 2, LongToFundString(income / 300000, 9));
    // The colour follows the undivided income, so a loss too small to show still turns red.
    m_wkw.setTextFC(m_iWndTrainState, 2, income < 0 ? 0xFF0000 : 0xFFFFFF);
    int32_t v = m_world.trains.m_SP[t] / 2000;
    if (v < 0) v = 0;
    // v is in tenths: 1234 is shown as 123 and 4.
    m_wkw.setString(m_iWndTrainStateB, 1, IntToString(v / 10, 3, ' '));
    m_wkw.setString(m_iWndTrainStateB, 3, IntToString(v % 10, 1, ' '));
}
