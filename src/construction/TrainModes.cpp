// The train list, the purchase window, placement, the train command window, the follow mode,
// the direction arrow, and opening the timetables from the map.
#include "construction/CommandSteps.h"
#include "construction/TrainCommands.h"
#include "flow/GameWindows.h"
#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/Session.h"
#include "simulation/Accounts.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/Train.h"
#include "world/WorldState.h"

// Positions count 64 units to a map cell and the focus counts 25 to each unit, so 1600 focus units
// span one cell: cy 160 gives focus 4000 and cursor row 2. The snapshot point is renewed first so
// that the view lands where the train is now. A train that is not arranged leaves view and cursor
// alone.
void CommandSteps::setCursorTrain(int32_t index) {
    if (!m_world.trains.isArrange(index)) return;
    m_world.trains.renewRYX(track(), index);
    const int32_t cy = m_world.trains.getRCY(index), cx = m_world.trains.getRCX(index);
    m_world.setViewY(static_cast<int16_t>(cy));
    m_world.setViewX(static_cast<int16_t>(cx));
    m_world.setFocusY(cy * 25);
    m_world.setFocusX(cx * 25);
    m_world.setCursorY(static_cast<int16_t>(cy * 25 / 1600));
    m_world.setCursorX(static_cast<int16_t>(cx * 25 / 1600));
}

bool CommandSteps::isEnterOrClick() {
    return m_session.keys().isKeyFresh(KEY_ENTER) || m_session.mouse().isMouseClickL();
}

bool CommandSteps::isCancelOrRight() const {
    return m_session.keys().isKeyFresh(KEY_CANCEL) || m_session.mouse().mouseR() == 1;
}

// Only the menu's own pause bit is set here and cleared by releaseClock, so other pause bits
// outlast the window that held the clock.
void CommandSteps::holdClock() {
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() | WorldState::PAUSED_BY_MENU));
}

void CommandSteps::releaseClock() {
    m_world.setPauseBits(static_cast<int8_t>(m_world.pauseBits() & ~WorldState::PAUSED_BY_MENU));
}

// ---- train list --------------------------------------------------------------------------

void CommandSteps::openTrainList() {
    m_session.showTrainList();
    if (windows().isWnd(wnd().m_iWndTrainList)) {
        wkw().setPos(wnd().m_iWndTrainList, m_session.trainCursors().trainC());
        putTrainList();
        wkw().startCmd(wnd().m_iWndTrainList);
    }
    repaint();
}

void CommandSteps::closeTrainList() {
    if (windows().isWnd(wnd().m_iWndTrainList)) wkw().endCmd(wnd().m_iWndTrainList);
    m_session.hideTrainList();
    repaint();
}

void CommandSteps::selectTrainRow(int32_t s, int32_t c) {
    if (!m_session.trainCursors().selectTrainRow(s, c)) return;
    if (!windows().isWnd(wnd().m_iWndTrainList)) return;
    wkw().endCmd(wnd().m_iWndTrainList);
    wkw().setPos(wnd().m_iWndTrainList, c);
    wkw().startCmd(wnd().m_iWndTrainList);
    putTrainList();
}

int32_t CommandSteps::checkTrainListKey() {
    const Keys& keys = m_session.keys();
    const TrainCursors& list = m_session.trainCursors();
    int32_t s = list.trainS(), c = list.trainC();
    auto up = [&] {
        if (c > 0) --c;
        else if (s > 0) --s;
    };
    auto down = [&] {
        // s is the scroll offset and c the row among the six shown. The row reaches the bottom of
        // the window before the list scrolls, and scrolling ends at s 34 with c 5, which is index
        // 39.
        if (c < 5) ++c;
        else if (s + c < 39) ++s;
    };
    if (keys.isKeyPulse(KEY_UP)) up();
    if (keys.isKeyPulse(KEY_DOWN)) down();
    // The wheel scrolls like the keys; the pointer picks the row under it.
    int32_t wheel = m_session.takeWheel();
    // Each wheel unit is one step: 3 units up from s 5, c 1 go to c 0, then s 4, then s 3.
    for (; wheel > 0; --wheel) up();
    for (; wheel < 0; ++wheel) down();
    if (m_session.useMouseMove()) {
        const int32_t i =
            wkw().searchTextIndex(wnd().m_iWndTrainList, m_session.mouse().mouseY(), m_session.mouse().mouseX());
        if (i >= 0 && i < 6) c = i;
    }
    if (s != list.trainS() || c != list.trainC() || keys.isKeyPulse(KEY_LEFT) || keys.isKeyPulse(KEY_RIGHT)) {
        selectTrainRow(s, c);
        repaint();
    }
    if (isEnterOrClick()) {
        // The click is used up here so that the window this choice opens does not take it as its
        // own answer.
        m_session.useClick();
        return 1;
    }
    if (isCancelOrRight()) return -1;
    return 0;
}

void CommandSteps::stepTrainList() {
    if (m_session.trainListCmd()) {
        stepCTrain_main(checkWndKey(wnd().m_iWndCTrain));
        return;
    }
    stepTrainList_main(checkTrainListKey());
}

void CommandSteps::stepTrainList_main(int32_t k) {
    if (k < 0) {
        closeTrainList();
        m_session.backToCommandMenu();
        return;
    }
    if (k == 0) return;
    const int32_t no = m_session.trainCursors().getSelectedTrainNo();
    // The tests follow how far the train has come: one not yet bought opens the purchase window,
    // one bought but not on the map opens the place-or-sell choice, and one on the map closes the
    // list and moves the view to it.
    if (m_world.trains.isNonPurchaseFromNo(no)) {
        openBuyTrain();
    } else if (m_world.trains.isNonPlacementFromNo(no)) {
        m_session.openTrainChoice();
        if (windows().isWnd(wnd().m_iWndCTrain)) wkw().startCmd(wnd().m_iWndCTrain);
        repaint();
    } else {
        const int32_t index = m_world.trains.toIndex(no);
        closeTrainList();
        setCursorTrain(index);
        openTrainCmd(index);
    }
}

void CommandSteps::stepCTrain_main(int32_t k) {
    if (k == 0) return;
    // A cancel (k below 0) closes only this choice and leaves the list open. Item 1 goes on to
    // placement, item 2 sells.
    if (windows().isWnd(wnd().m_iWndCTrain)) wkw().endCmd(wnd().m_iWndCTrain);
    m_session.closeTrainChoice();
    repaint();
    if (k == 2) {
        TrainApply(m_world, m_accounts)
            .sellTrain(TrainEstimate(m_world).estimateSellTrain(
                m_world.trains.toIndex(m_session.trainCursors().getSelectedTrainNo())));
        putTrainList();
    } else if (k == 1) {
        closeTrainList();
        m_session.choosePlacementCell();
    }
}

// ---- purchase window ---------------------------------------------------------------------

void CommandSteps::openBuyTrain() {
    m_session.openPurchase();
    m_session.trainCursors().dropChannel();
    startWndYesNo();
    // The value 4 keeps the fund panel in sight during a purchase, while prepareGame takes its
    // rows from the low two bits: 0 becomes 4, which shows one row, and 2 becomes 6, which still
    // shows two. closeBuyTrain clears the bit, which brings back the former setting.
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() | 4));
    repaint();
}

void CommandSteps::closeBuyTrain() {
    m_session.closePurchase();
    m_session.trainCursors().dropChannel();
    m_world.setFundPanel(static_cast<int8_t>(m_world.fundPanel() & ~4));
    repaint();
}

void CommandSteps::stepBuyTrain() {
    // While the refusal is shown, Enter and Cancel only take it away.
    if (m_session.msgWait() != 0 && (isEnterOrClick() || isCancelOrRight())) {
        m_session.useClick();
        m_session.clearMessage();
        repaint();
        return;
    }
    stepBuyTrain_main(checkYesNoKey(wnd().m_iWndBuyTrain, 1));
}

void CommandSteps::stepBuyTrain_main(int32_t a) {
    if (a == 0) return;
    if (a != 1) {
        closeBuyTrain();
        return;
    }
    const int32_t type = m_session.trainCursors().buyTrain();
    const CommandResult plan = TrainEstimate(m_world).estimateBuyTrain(type);
    if (!TrainApply(m_world, m_accounts).buyTrain(plan, type, m_session.trainCursors().getSelectedTrainNo())) {
        putMsg(sj(plan.refusal), REFUSAL_MS);
        // The answer closed the yes/no window; it stays open with "はい" for another try.
        startWndYesNo();
        repaint();
        return;
    }
    closeBuyTrain();
    putTrainList();
}

// ---- placement and the arrow -------------------------------------------------------------

void CommandSteps::stepPlace_main(int32_t k) {
    if (k < 0) {
        m_session.leavePlacement();
        openTrainList();
        return;
    }
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    // The cell must be track and free of placed trains; otherwise the step stays as it is and the
    // tick passes without a message.
    if (k == 0 || !m_world.isCellType(y, x, WorldState::CellType::Track) ||
        TrainEstimate(m_world).getMapTrain(y, x) != -1)
        return;
    // The search starts from 0 to propose a first direction out of the cell's low eight bits; a
    // negative result means there is none to offer.
    const int32_t d = nextVector(m_world.getMapPrm(y, x) & 0xFF, 0);
    if (d < 0) return;
    m_session.choosePlacementDirection(d);
    repaint();
}

int32_t CommandSteps::checkArrowKey() {
    const int32_t bits = m_world.getMapPrm(m_world.cursorY(), m_world.cursorX()) & 0xFF;
    for (Key key : {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}) {
        if (!m_session.keys().isKeyFresh(key)) continue;
        // The four arrow keys all do the same: they turn the arrow to the next direction the track
        // has, not to the side the key names. The arrow is read anew for each key, so two fresh
        // keys in one tick can turn it twice.
        const int32_t d = nextVector(bits, m_session.arrow());
        if (d >= 0) m_session.pointArrow(d);
        repaint();
    }
    if (isEnterOrClick()) {
        m_session.useClick();
        return 1;
    }
    if (isCancelOrRight()) return -1;
    return 0;
}

void CommandSteps::stepArrow() { stepArrow_main(checkArrowKey()); }

void CommandSteps::stepArrow_main(int32_t k) {
    if (k == 0) return;
    const int32_t d = m_session.arrow();
    m_session.dropArrow();
    repaint();
    if (m_session.step() == CommandStep::TrainPlaceDirection) {
        if (k < 0) {
            m_session.choosePlacementCell();
            return;
        }
        const int32_t index = m_world.trains.toIndex(m_session.trainCursors().getSelectedTrainNo());
        // Only a train that finds its track is placed and charged; else nothing is said.
        TrainApply(m_world, m_accounts)
            .placeTrain(track(), index,
                        TrainEstimate(m_world).estimatePlaceTrain(m_world.cursorY(), m_world.cursorX(), d));
        m_session.endPlacement();
        openTrainList();
        return;
    }
    // A train that finds no segment that way stays as it is; nothing is said.
    if (k > 0)
        TrainApply(m_world, m_accounts)
            .setTrainArrow(track(), TrainEstimate(m_world).estimateTrainArrow(m_session.trainCursors().trainNo(), d));
    m_session.showTrainWindow();
}

// ---- train command window and follow mode ------------------------------------------------

void CommandSteps::openTrainCmd(int32_t index) {
    // The index is kept as trainNo, which the command, arrow and follow steps read back. The clock
    // stays held until following starts or the window is closed for good.
    m_session.trainCursors().openTrain(index);
    m_session.openTrainWindow();
    holdClock();
    repaint();
}

void CommandSteps::stepTrainCmd() { stepTrainCmd_main(checkWndKey(wnd().m_iWndTrainCmd)); }

void CommandSteps::stepTrainCmd_main(int32_t k) {
    if (k == 0) return;
    m_session.hideTrainWindow();
    repaint();
    const int32_t t = m_session.trainCursors().trainNo();
    // Following keeps trainNo, because prepareMap centres the view on that train before each frame
    // that draws the map; only the clock is let go.
    if (k == 1 && m_world.trains.isArrange(t)) {
        m_session.startFollowing();
        releaseClock();
        return;
    }
    if (k == 2 && m_world.trains.isArrange(t)) {
        // The snapshot is renewed before the angle is read, so that the arrow starts in the
        // train's present direction. The clock stays held while the player turns it.
        m_world.trains.renewRYX(track(), t);
        m_session.pointArrow(m_world.trains.getAngle8(track(), t));
        return;
    }
    if (k == 3) TrainApply(m_world, m_accounts).removeTrain(TrainEstimate(m_world).estimateRemoveTrain(t));
    // A cancel, a removal, and items 1 and 2 for a train that is not arranged all end here, giving
    // the clock back and forgetting the train.
    releaseClock();
    m_session.backToMapCursor();
    m_session.trainCursors().closeTrain();
}

void CommandSteps::stepTrainLock() {
    if (isEnterOrClick() || isCancelOrRight()) {
        m_session.useClick();
        m_session.stopFollowing();
        // The clock ran while the train was followed, so it is held again as it was when the train
        // window opened.
        holdClock();
        repaint();
        return;
    }
    // Only the function keys (pause, speed, zoom, view) work while following. The cursor keys are
    // not read, since the cursor is set back to the train before the map is drawn.
    checkFunctionKey();
}

// ---- timetables --------------------------------------------------------------------------

void CommandSteps::openAtCursor() {
    const int32_t y = m_world.cursorY(), x = m_world.cursorX();
    const int32_t t = m_world.trains.searchMYX(y, x);
    if (t >= 0 && m_world.trains.isArrange(t)) {
        openTrainCmd(t);
        return;
    }
    // A junction needs exactly three of the cell's low eight bits set and an entry in the junction
    // table: 0x15 has three, while 0x11 has two and leaves only the form's timetable to look for.
    const bool point = m_world.isCellType(y, x, WorldState::CellType::Track) &&
                       countBitByte(m_world.getMapPrm(y, x) & 0xFF) == 3 &&
                       TrainEstimate(m_world).searchPointIndex() >= 0;
    if (!point && TrainEstimate(m_world).searchFormIndex() < 0) return;
    m_session.openTimetable(point);
    renewDiaPos();
    holdClock();
    repaint();
}

void CommandSteps::closeDia() {
    m_session.closeTimetable();
    m_session.trainCursors().unmark();
    releaseClock();
    repaint();
}

int32_t CommandSteps::checkDiaKey(int32_t wnd) {
    if (m_session.keys().isKeyPulse(KEY_LEFT)) {
        // A position is a slot of 20 minutes: fillDiaTime shows 25 as 8:20. The move comes before
        // the command window is read, so an item chosen in the same tick applies to the new slot.
        m_session.trainCursors().moveDiaPos(-1);
        repaint();
    }
    if (m_session.keys().isKeyPulse(KEY_RIGHT)) {
        m_session.trainCursors().moveDiaPos(1);
        repaint();
    }
    return checkWndKey(wnd);
}

void CommandSteps::stepPointDia() { stepPointDia_main(checkDiaKey(wnd().m_iWndPointCmd)); }

void CommandSteps::stepPointDia_main(int32_t k) {
    // The first choice only marks a range; the next one writes its item to that range and drops
    // the mark (editPointDia).
    if (k > 0) {
        editPointDia(k);
        repaint();
    } else if (k < 0) {
        // A marked range is dropped first; with none, the timetable closes.
        if (!m_session.trainCursors().marking()) return closeDia();
        m_session.trainCursors().dropPointRange();
        repaint();
    }
}

void CommandSteps::stepFormDia() { stepFormDia_main(checkDiaKey(wnd().m_iWndFormCmd)); }

void CommandSteps::stepFormDia_main(int32_t k) {
    if (k > 0) {
        editFormDia(k);
        repaint();
    } else if (k < 0) {
        // The edit goes back a stage where it can; the timetable closes only when backFormDia
        // reports that it could not.
        if (!m_session.trainCursors().backFormDia()) return closeDia();
        repaint();
    }
}
