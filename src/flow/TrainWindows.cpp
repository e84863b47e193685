// The texts and colours of the train windows: the train list rows, the status pair of the
// selected train, the purchase window and the station figures beside a route-point
// timetable. The flow fills them (the list when it changes, the rest before each frame that
// shows them); drawing only shows them.
#include "construction/TrainCommands.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "simulation/Accounts.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Form.h"
#include "world/Station.h"
#include "world/Train.h"
#include "world/WorldState.h"

// Fills six rows with consecutive train numbers, starting at the list's first number. After the
// number, each kind of status text takes nine columns, counting a full-width character as two, so
// the rows line up: train 7 at 123, 45 reads "007 (123, 45)".
void GameFlow::putTrainList() {
    if (!windows().isWnd(wnd().m_iWndTrainList)) return;
    for (int32_t i = 0; i < 6; ++i) {
        const int32_t n = m_session.trainCursors().trainS() + i;
        J_String s = IntToString(n, 3, '0') + sj(" ");
        if (m_world.trains.isNonPurchaseFromNo(n)) {
            s += sj("-------- ");
        } else if (m_world.trains.isNonPlacementFromNo(n)) {
            s += sj(" 未配置  ");
        } else {
            // A number is turned into a table index only here, once both tests have shown that the
            // train is bought and placed.
            const int32_t t = m_world.trains.toIndex(n);
            s += sj("(") + IntToString(m_world.trains.getMX(t, 0), 3, ' ') + sj(",") +
                 IntToString(m_world.trains.getMY(t, 0), 3, ' ') + sj(")");
        }
        wkw().setString(wnd().m_iWndTrainList, i, s);
    }
}

// Shows three neighbouring values with the chosen one highlighted. The choice b runs from 0 to 24
// and stands for (b + 8) * 5, that is 40 to 160.
void GameFlow::putBuyTrain() {
    const int32_t b = m_session.trainCursors().buyTrain();
    const int32_t w = wnd().m_iWndBuyTrain;
    if (!windows().isWnd(w)) return;
    // Texts 3 and 7 are bright only while the three values can still shift down or up: at b = 1
    // they already start at the lowest, at b = 23 they end at the highest.
    wkw().setTextFC(w, 3, b > 1 ? 0xFFFFFF : 0x000066);
    wkw().setTextFC(w, 7, b < 23 ? 0xFFFFFF : 0x000066);
    // The first value is held within 8 to 30, and at the two ends the highlight moves instead. b =
    // 10 gives 85, 90, 95 with the middle one chosen; b = 0 gives 40, 45, 50 with the first; b =
    // 24 gives 150, 155, 160 with the last.
    int32_t f = b + 7;
    if (f < 8) f = 8;
    if (f > 30) f = 30;
    const int32_t chosen = b == 0 ? 0 : (b == 24 ? 2 : 1);
    for (int32_t i = 0; i < 3; ++i) {
        wkw().setString(w, 4 + i, IntToString((f + i) * 5, 3, ' '));
        wkw().setTextFC(w, 4 + i, i == chosen ? 0xFFFF99 : 0x666666);
    }
    const int32_t c = m_world.buyTrainColour(b);
    const int32_t channels[3] = {getClrR(c), getClrG(c), getClrB(c)};
    for (int32_t i = 0; i < 3; ++i) {
        wkw().setString(w, 9 + i, IntToHex(channels[i], 2, '0'));
        wkw().setTextFC(w, 9 + i, c);
        wkw().setTextBC(w, 9 + i, 0x000000);
    }
    const int32_t channel = m_session.trainCursors().buyTrainClr();
    // Channels 1 to 3 are texts 9 to 11, and 0 marks none. The swap must follow the loop above,
    // which sets both colours afresh on each call and would undo it.
    if (m_session.windows().yesNoY() == -1 && channel != 0) wkw().swapTextColor(w, 8 + channel);
    wkw().setString(w, 12, LongToFundString(Accounts::getCostTrain(b), 9));
}

void GameFlow::putStationState() {
    const int32_t f = TrainEstimate(m_world).searchFormIndex();
    if (f < 0 || !windows().isWnd(wnd().m_iWndStationState)) return;
    const int32_t s = m_world.forms.station(f);
    // Without a valid station the window keeps its earlier texts.
    if (s < 0 || s >= m_world.stations.size()) return;
    wkw().setString(wnd().m_iWndStationState, 1, LongToFundString(m_world.stations.pLM(s), 9));
    wkw().setString(wnd().m_iWndStationState, 3, LongToFundString(m_world.stations.pTM(s), 9));
}

void GameFlow::putTrainState() {
    const int32_t t = m_session.trainCursors().trainNo();
    if (!m_world.trains.isValid(t) || !windows().isWnd(wnd().m_iWndTrainState) ||
        !windows().isWnd(wnd().m_iWndTrainStateB))
        return;
    const int32_t fill = m_world.trains.m_Clr[t] | 0x4000000;
    wkw().setFill(wnd().m_iWndTrainState, fill);
    wkw().setFill(wnd().m_iWndTrainStateB, fill);
    wkw().setString(wnd().m_iWndTrainState, 0, IntToString(m_world.trains.m_n[t], 3, '0'));
    // A negative m_SP is a waiting time counted up to departure, so subtracting it from the clock
    // gives the departure time: clock 1000 with -500 gives 1500. Otherwise the passenger count is
    // shown.
    if (m_world.trains.m_SP[t] < 0) {
        J_String time;
        getTimeString(time, m_world.clock() - m_world.trains.m_SP[t]);
        wkw().setString(wnd().m_iWndTrainState, 1, time.substring(0, 5) + sj("発"));
    } else {
        wkw().setString(wnd().m_iWndTrainState, 1, IntToString(m_world.trains.getTakeP(t), 4, ' ') + sj("名"));
    }
    const int64_t income = m_world.balancePeriod() == 0   ? m_world.trains.m_IncomeD[t]
                           : m_world.balancePeriod() == 1 ? m_world.trains.m_IncomeM[t]
                                                          : m_world.trains.m_IncomeY[t];
    wkw().setString(wnd().m_iWndTrainState, 2, LongToFundString(income / 300000, 9));
    // The colour goes by the undivided income, so a small loss such as -100000 shows as 0 but in
    // red.
    wkw().setTextFC(wnd().m_iWndTrainState, 2, income < 0 ? 0xFF0000 : 0xFFFFFF);
    // v holds tenths, split over two texts: 250000 gives 125, shown as 12 and 5. A waiting train's
    // negative value shows as 0.
    int32_t v = m_world.trains.m_SP[t] / 2000;
    if (v < 0) v = 0;
    wkw().setString(wnd().m_iWndTrainStateB, 1, IntToString(v / 10, 3, ' '));
    wkw().setString(wnd().m_iWndTrainStateB, 3, IntToString(v % 10, 1, ' '));
}

// With no range marked.
void GameFlow::renewDiaPos() { m_session.trainCursors().placeDia(m_world.getDiaTime()); }
