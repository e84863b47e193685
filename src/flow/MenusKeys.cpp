// The generic handlers of command windows and of the yes/no dialog.
#include <algorithm>

#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/Session.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

namespace {

constexpr int32_t WHITE = 0xFFFFFF;
constexpr int32_t BLACK = 0x000000;
// The answer that is not chosen while a sub-window row has the input.
constexpr int32_t GREY = 0x666666;

bool inWindow(const WkWnd& k, int n, int y, int x) {
    return y >= k.getY(n) && y < k.getY(n) + k.getW(n) && x >= k.getX(n) && x < k.getX(n) + k.getV(n);
}

}  // namespace

int32_t GameFlow::checkWndKey(int32_t wnd) {
    const Keys& keys = m_session.keys();
    const Mouse& mouse = m_session.mouse();
    if (keys.isKeyFresh(KEY_DOWN)) {
        wkw().cmdDown(wnd);
        repaint();
    }
    if (keys.isKeyFresh(KEY_UP)) {
        wkw().cmdUp(wnd);
        repaint();
    }
    if (m_session.useMouseMove()) {
        if (wkw().cmdSet(wnd, mouse.mouseY(), mouse.mouseX())) repaint();
    }
    int32_t wheel = m_session.takeWheel();
    for (; wheel > 0; --wheel) {
        wkw().cmdUp(wnd);
        repaint();
    }
    for (; wheel < 0; ++wheel) {
        wkw().cmdDown(wnd);
        repaint();
    }
    const int32_t p = wkw().getPos(wnd);
    if (keys.isKeyFresh(KEY_ENTER) || mouse.isMouseClickL()) {
        m_session.useClick();
        return p + 1;
    }
    if (keys.isKeyFresh(KEY_CANCEL) || mouse.mouseR() == 1) return -p - 1;
    return 0;
}

void GameFlow::startWndYesNo() {
    // Whatever the dialog showed when it last closed, both answers start plain.
    for (int i = 0; i < 2; ++i) {
        wkw().setTextFC(wnd().m_iWndYesNo, i, WHITE);
        wkw().setTextBC(wnd().m_iWndYesNo, i, BLACK);
    }
    wkw().setPos(wnd().m_iWndYesNo, 0);
    wkw().startCmd(wnd().m_iWndYesNo);
    m_session.windows().putYesNoRow(0);
    m_session.openYesNo();
}

// Puts the input on row `row` (0 the answers, -1 / -2 the sub-window's second / first row)
// with `answer` chosen. On the answer row the chosen answer is highlighted; on a sub-window
// row that row's item is, and the other answer is greyed. False when nothing changes.
bool GameFlow::moveYesNo(int32_t sub, int32_t row, int32_t answer) {
    WindowCursors& windows = m_session.windows();
    const int32_t pos = wkw().getPos(wnd().m_iWndYesNo);
    if (row == windows.yesNoY() && answer == pos) return false;
    if (windows.yesNoY() == 0) {
        wkw().endCmd(wnd().m_iWndYesNo);
    } else {
        wkw().swapTextColor(sub, windows.yesNoY() + 2);
        wkw().setTextFC(wnd().m_iWndYesNo, 1 - pos, WHITE);
    }
    wkw().setPos(wnd().m_iWndYesNo, answer);
    windows.putYesNoRow(row);
    if (windows.yesNoY() == 0) {
        wkw().startCmd(wnd().m_iWndYesNo);
    } else {
        wkw().swapTextColor(sub, windows.yesNoY() + 2);
        wkw().setTextFC(wnd().m_iWndYesNo, 1 - answer, GREY);
    }
    return true;
}

int32_t GameFlow::checkYesNoKey(int32_t sub, int32_t bSub) {
    const Keys& keys = m_session.keys();
    const Mouse& mouse = m_session.mouse();
    WindowCursors& windows = m_session.windows();
    TrainCursors& buy = m_session.trainCursors();
    const int32_t p = wkw().getPos(wnd().m_iWndYesNo);
    const bool up = sub != 0 && keys.isKeyPulse(KEY_UP);
    const bool down = keys.isKeyPulse(KEY_DOWN);
    if (up || down) {
        if (m_session.buyTrain() && buy.buyTrainClr() != 0) {
            // Channel 1 is the red byte, 2 green, 3 blue.
            const int32_t c = m_world.buyTrainColour(buy.buyTrain());
            const int shift = (3 - buy.buyTrainClr()) * 8;
            const int32_t v = std::clamp(((c >> shift) & 0xFF) + (up ? 1 : -1), 0, 255);
            m_world.setBuyTrainColour(buy.buyTrain(), (c & ~(0xFF << shift)) | (v << shift));
        } else if (up) {
            moveYesNo(sub, std::max(windows.yesNoY() - 1, -2), p);
        } else {
            moveYesNo(sub, std::min(windows.yesNoY() + 1, 0), p);
        }
        repaint();
    }
    const bool left = keys.isKeyPulse(KEY_LEFT);
    const bool right = keys.isKeyPulse(KEY_RIGHT);
    if (left || right) {
        if (windows.yesNoY() == 0) {
            moveYesNo(sub, 0, 1 - p);
        } else if (m_session.buyTrain() && windows.yesNoY() == -1) {
            buy.chooseChannel(buy.buyTrainClr() + (right ? 1 : 0) - (left ? 1 : 0));
        } else if (m_session.buyTrain() && windows.yesNoY() == -2) {
            buy.showBuyTrain(buy.buyTrain() + (right ? 1 : 0) - (left ? 1 : 0));
        }
        repaint();
    }
    if (m_session.useMouseMove()) {
        // The pointer on one of the two rows of the sub-window makes that row active; on an
        // answer it chooses that answer on the answer row.
        int32_t row = windows.yesNoY();
        int32_t answer = wkw().getPos(wnd().m_iWndYesNo);
        if (sub != 0 && inWindow(wkw(), sub, mouse.mouseY(), mouse.mouseX())) {
            const int i = wkw().searchTextIndex(sub, mouse.mouseY(), mouse.mouseX());
            if (i == 0 || i == 1) row = i - 2;
        }
        if (inWindow(wkw(), wnd().m_iWndYesNo, mouse.mouseY(), mouse.mouseX())) {
            const int i = wkw().searchTextIndex(wnd().m_iWndYesNo, mouse.mouseY(), mouse.mouseX());
            if (i == 0 || i == 1) {
                row = 0;
                answer = i;
            }
        }
        if (moveYesNo(sub, row, answer)) {
            // A colour channel is only edited from the colour row.
            if (row != -1) buy.dropChannel();
            repaint();
        }
    }
    const int32_t q = wkw().getPos(wnd().m_iWndYesNo);
    if (keys.isKeyFresh(KEY_ENTER) || mouse.isMouseClickL()) {
        m_session.useClick();
        buy.dropChannel();
        if (windows.yesNoY() == 0) {
            wkw().endCmd(wnd().m_iWndYesNo);
            m_session.closeYesNo();
            return q + 1;
        }
        if (!bSub) return q + 1;
        if (q == 1) return 0;
        wkw().swapTextColor(sub, windows.yesNoY() + 2);
        wkw().setTextFC(wnd().m_iWndYesNo, 1 - q, WHITE);
        windows.putYesNoRow(0);
        m_session.closeYesNo();
        return 1;
    }
    if (keys.isKeyFresh(KEY_CANCEL) || mouse.mouseR() == 1) {
        if (windows.yesNoY() == 0) {
            wkw().endCmd(wnd().m_iWndYesNo);
        } else {
            wkw().swapTextColor(sub, windows.yesNoY() + 2);
            wkw().setTextFC(wnd().m_iWndYesNo, 1 - q, WHITE);
            if (bSub) windows.putYesNoRow(0);
        }
        m_session.cancelYesNo();
        return -q - 1;
    }
    return 0;
}
