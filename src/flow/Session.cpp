// The session's operations on the keys, the mouse and the tick's time, which it holds behind
// pointers so that their headers stay out of everything that includes the session.
#include "flow/Session.h"

#include "flow/Keys.h"
#include "flow/Mouse.h"
#include "flow/TickClock.h"

// Creates the three objects that the calls below forward to, so input and time state live there
// and not in the session's own flags. scanTick, updateMouse and frameEnded also tie in other
// state.
Session::Session()
    : m_keys(std::make_unique<Keys>()), m_mouse(std::make_unique<Mouse>()), m_tick(std::make_unique<TickClock>()) {}
// Defaulted here because unique_ptr needs the complete types to delete them, and the header only
// declares them.
Session::~Session() = default;
// The source is left with null pointers, so its input and tick calls must not be used until it is
// assigned to again.
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;

void Session::initKey() { m_keys->initKey(); }
void Session::m_scanKey(int32_t pad, int32_t ms) { m_keys->m_scanKey(pad, ms); }
void Session::scanTick(int32_t pad, int32_t e) {
    m_keys->m_scanKey(pad, e);
    // Tests the raw pad, so a held key counts on every scan, not just when pressed.
    if (pad != 0) m_mouse->keyDown();
    m_mouse->newTick();
}
void Session::updateMouse(int32_t e, int32_t viewY, int32_t viewX) {
    m_mouse->updateMouse(e, viewY, viewX, m_bCursor != 0);
}
void Session::moveMouse(int32_t y, int32_t x, bool leftHeld, bool rightHeld) {
    m_mouse->moveTo(y, x, leftHeld, rightHeld);
}
void Session::pointMouse(int32_t y, int32_t x) { m_mouse->pointAt(y, x); }
void Session::pressMouse(MouseButton b) { m_mouse->press(b); }
void Session::releaseMouse(MouseButton b) { m_mouse->release(b); }
void Session::turnWheel(int32_t notches) { m_mouse->turnWheel(notches); }
bool Session::useMouseMove() { return m_mouse->useMove(); }
void Session::useClick() { m_mouse->useClick(); }
int32_t Session::takeWheel() { return m_mouse->takeWheel(); }
void Session::allowDblClk() { m_mouse->allowDblClk(); }

void Session::bootTick(uint32_t now) { m_tick->boot(now); }
int32_t Session::elapseTick(uint32_t now) { return m_tick->elapse(now); }
void Session::dropOwedTime() { m_tick->dropOwed(); }
// GameFlow::runClock scales the result by speed and divides back before repayTime: at speed 9, 16
// ms becomes 4096, and 4096 run repays 16.
int32_t Session::oweTime(int32_t e, int32_t rate) { return m_tick->owe(e, rate); }
void Session::repayTime(int32_t ms) { m_tick->repay(ms); }
void Session::startPlayClock(uint32_t now) { m_tick->startPlay(now); }
void Session::restartPacer(uint32_t now) { m_tick->restartPacer(now); }
void Session::frameStarted(uint32_t now, uint32_t interval) { m_tick->frameStarted(now, interval); }
void Session::frameEnded(bool mapDrawn) {
    m_tick->frameEnded(mapDrawn);
    // Clears requests made while drawing too; a further repaint must be requested after this call.
    m_bRepaint = 0;
}
void Session::wantMap() { m_tick->wantMap(); }
