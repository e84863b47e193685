#pragma once
// The player's command steps of track, stations and land, as the in-game frame runs them (the
// cursor steps choose cells, the confirmation steps read the yes/no window), and the train and
// timetable windows with the follow mode and the direction arrow. The commands themselves are
// TrackCommands.h, LandCommands.h and TrainCommands.h; the steps ask, confirm and carry them
// out over the parts of the game they are given, and reach the message line, the yes/no
// window and the window keys through the game flow.
#include <cstdint>

#include "flow/GameStates.h"
#include "support/J_String.h"
#include "support/Numbers.h"
#include "world/Grid.h"

class Accounts;
class GameFlow;
class GameSaves;
class GameWindows;
class Session;
class WkWnd2;
class WorldState;
struct TrainTrack;
struct WindowSlots;

class CommandSteps : public Numbers, public Grid {
public:
    CommandSteps(GameFlow& flow, WorldState& world, Accounts& accounts, GameSaves& saves, Session& session,
                 GameWindows& windows);
    CommandSteps(const CommandSteps&) = delete;
    CommandSteps& operator=(const CommandSteps&) = delete;

    // A command refused: the reason on the message line for a while.
    static constexpr int32_t REFUSAL_MS = 2000;

    // ---- the command steps (Steps.cpp) ----

    // The pending command, its estimates and the one-cell command being confirmed are the
    // session's (m_session.command(), construction/PendingCommand.h).

    // The player's command steps, run by the in-game frame:
    //  - stepConfirm: a pending confirmation (isConfirmStep in flow/GameStates.h)
    //    (reads the yes/no window; stepConfirm_main takes its answer);
    //  - stepCursor(k): the cursor step (isCursorStep), given what checkCursorKey returned;
    //  - openAtCursor: Enter on the map cursor with no command (train window or a timetable);
    //  - the timetables, the train command window, the follow mode, the train list and the
    //    direction arrow, each reading its own keys (the _main workers take the key result).
    // Estimates the pending command for the cursor cell of this tick and tells its notice;
    // followCursor does so only when the start cell, the command or the cursor moved since,
    // else it tells the notice again.
    void renewCost();
    void followCursor();
    void tellPlanNotice();
    // Lays the run estimated in the pending command and moves the start cell to its end; false
    // (nothing changed) when the estimate refused.
    bool layPlannedRail();
    void stepConfirm();
    void stepConfirm_main(int32_t a);
    void stepCursor(int32_t k);
    // A prompt with its amount over the yes/no window, leading to step next; the end of a
    // confirmation, back to step back with the cursor; Cancel in a first step: the command
    // menu again.
    void openConfirm(const char* label, int64_t amount, CommandStep next);
    void closeConfirm(CommandStep back);
    void refuse(const char* why);
    void leaveCommand();
    void openAtCursor();
    void stepPointDia();
    void stepPointDia_main(int32_t k);
    void stepFormDia();
    void stepFormDia_main(int32_t k);
    void stepTrainCmd();
    void stepTrainCmd_main(int32_t k);
    void stepTrainLock();
    void stepTrainList();
    void stepTrainList_main(int32_t k);
    void stepCTrain_main(int32_t k);
    void stepArrow();
    void stepArrow_main(int32_t k);

    // ---- the train and timetable windows (TrainModes.cpp, Trains.cpp) ----

    // The cursors of the purchase window, the train list, the timetables and the train
    // command window are the session's (m_session.trainCursors(), construction/TrainCursors.h).
    // The 28 colours a new game proposes.
    void initBuyTrainClr();

    // The junction and the route point at the cursor cell are TrainEstimate's queries
    // (searchPointIndex, searchFormIndex), the selected train number the session's.

    // Item chosen in the junction timetable (1 straight, 2 curve) or the route-point
    // timetable (1 to 5: stop, turn back, 30 s, 10 min, pass): the first marks the range,
    // the second writes it.
    void editPointDia(int32_t item);
    void editFormDia(int32_t item);
    // The modes of the train and timetable windows are the session's too
    // (m_session.trainList() and the others).

    // Moves the view and the cursor onto the train in slot index.
    void setCursorTrain(int32_t index);
    // Key handlers: the train list (1 Enter, -1 Cancel, 0 otherwise), a timetable with its
    // item window (the item chosen, negative on Cancel, 0 otherwise) and the arrow (1, -1, 0).
    int32_t checkTrainListKey();
    int32_t checkDiaKey(int32_t wnd);
    int32_t checkArrowKey();

    // Pieces of the train steps: a fresh Enter or click, a fresh Cancel or right press; the
    // clock held or released for a train or timetable window (the player's pause stays).
    bool isEnterOrClick();
    bool isCancelOrRight() const;
    void holdClock();
    void releaseClock();
    // The train list opened with its selected row highlighted, closed, or moved to first
    // number s and row c.
    void openTrainList();
    void closeTrainList();
    void selectTrainRow(int32_t s, int32_t c);
    void openBuyTrain();
    void closeBuyTrain();
    void stepBuyTrain();
    void stepBuyTrain_main(int32_t a);
    void stepPlace_main(int32_t k);
    void openTrainCmd(int32_t index);
    void closeDia();

private:
    // What the steps use of the flow: the message line, the yes/no window and the keys of a
    // command window, the function keys under the map cursor, the train list's rows, the
    // timetable cursor, the track the trains run on and the host's repaint.
    void putMsg(const J_String& text, int32_t t);
    static J_String amountMessage(const char* label, const J_String& amount);
    void startWndYesNo();
    int32_t checkYesNoKey(int32_t sub, int32_t bSub);
    int32_t checkWndKey(int32_t wnd);
    void checkFunctionKey();
    void putTrainList();
    void renewDiaPos();
    TrainTrack track() const;
    void repaint();
    // The game's windows: the object, their slots and the toolkit table.
    GameWindows& windows() { return m_windows; }
    const WindowSlots& wnd() const;
    WkWnd2& wkw();

    GameFlow& m_flow;
    WorldState& m_world;
    Accounts& m_accounts;
    GameSaves& m_saves;
    Session& m_session;
    GameWindows& m_windows;
};
