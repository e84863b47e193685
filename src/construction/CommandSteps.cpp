// The command steps' side of the game flow: what they use of its message line, its windows'
// keys and its panels.
#include "construction/CommandSteps.h"

#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "world/Train.h"

// Binds the command steps to the flow, world, accounts, saves, session and windows they work on,
// and hands their private calls on to the flow or the windows. The six objects are held by
// reference, so they must outlive the steps. The wrappers add no checks or state of their own: key
// codes and the yes/no answer come back just as the flow gives them.
CommandSteps::CommandSteps(GameFlow& flow, WorldState& world, Accounts& accounts, GameSaves& saves, Session& session,
                           GameWindows& windows)
    : m_flow(flow), m_world(world), m_accounts(accounts), m_saves(saves), m_session(session), m_windows(windows) {}

void CommandSteps::putMsg(const J_String& text, int32_t t) { m_flow.putMsg(text, t); }
J_String CommandSteps::amountMessage(const char* label, const J_String& amount) {
    return GameFlow::amountMessage(label, amount);
}
void CommandSteps::startWndYesNo() { m_flow.startWndYesNo(); }
int32_t CommandSteps::checkYesNoKey(int32_t sub, int32_t bSub) { return m_flow.checkYesNoKey(sub, bSub); }
int32_t CommandSteps::checkWndKey(int32_t wnd) { return m_flow.checkWndKey(wnd); }
void CommandSteps::checkFunctionKey() { m_flow.checkFunctionKey(); }
void CommandSteps::putTrainList() { m_flow.putTrainList(); }
void CommandSteps::renewDiaPos() { m_flow.renewDiaPos(); }
TrainTrack CommandSteps::track() const { return m_flow.track(); }
void CommandSteps::repaint() { m_flow.repaint(); }
const WindowSlots& CommandSteps::wnd() const { return m_windows.slots(); }
WkWnd2& CommandSteps::wkw() { return m_windows.table(); }
