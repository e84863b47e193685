#pragma once
// The session of the game flow: the keys and the mouse, the game state, the in-game command
// step, the mode flags of the game screen, the message line, text entry and the repaint
// request. The members are private so that every change goes through one of the operations
// below; everybody may read them.
#include <cstdint>
#include <memory>

#include "construction/PendingCommand.h"
#include "construction/TrainCursors.h"
#include "flow/GameStates.h"
#include "flow/WindowCursors.h"
#include "support/J_String.h"

// The keys, the mouse and the tick's time, held behind pointers so that a change to their
// headers rebuilds only what reads them (flow/Keys.h, flow/Mouse.h, flow/TickClock.h).
class Keys;
class Mouse;
class TickClock;
enum class MouseButton;

// The mode that reads the input of an in-game frame. Several flags can be set at once (a
// sub-menu over the command menu, the map cursor of a placement): the first mode of this
// order that holds has the input.
enum class InputMode {
    Question,             // the load or save question (700, 710)
    Confirmation,         // a command's confirmation or the purchase window
    CommandMenu,          // the command menu and its sub-menus (m_bCmd)
    JunctionTimetable,    // m_bPointDia
    RoutePointTimetable,  // m_bFormDia
    TrainWindow,          // the train command window (m_bTrainCmd)
    FollowTrain,          // the follow mode (m_bTrainLock)
    MapCursor,            // m_bCursor, with the command step or none
    TrainList,            // m_bTrain
    Arrow,                // the direction arrow (m_iArrow != -1)
    None,
};

// The sub-menus of the command menu, each with its flag (m_bCRail, m_bCStation, m_bCTochi,
// m_bCFunc, and the function menu's m_bCFCBalance, m_bCFCRRate, m_bCFCFont).
enum class SubMenu { Rail, Station, Land, Func, Balance, Refresh, Font };

// Text entry (m_b2IME), with the numbers the dump prints for it.
enum class EntryState : int32_t {
    Idle = 0,
    Requested = 1,  // asked for: waits until the Enter that asked is released
    Open = 2,       // the entry line is open
    Delivered = 3,  // the typed text waits in entryText() to be taken
};

class Session {
public:
    // ---- input: the keys and the mouse, read through their const views ----
    Session();
    ~Session();
    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    const Keys& keys() const { return *m_keys; }
    const Mouse& mouse() const { return *m_mouse; }
    void initKey();
    // Scans the keys alone against the raw keypad state (while text entry waits for the
    // Enter that asked for it to be up).
    void m_scanKey(int32_t pad, int32_t ms);
    // The tick's scan with its elapsed ms: a key down makes the pointer forget its row, and
    // no right double click is allowed until a handler allows it.
    void scanTick(int32_t pad, int32_t e);
    // The mouse bookkeeping at the end of every tick, with the 2D view centre (viewY, viewX).
    void updateMouse(int32_t e, int32_t viewY, int32_t viewX);
    // The host's mouse events (see Mouse).
    void moveMouse(int32_t y, int32_t x, bool leftHeld, bool rightHeld);
    void pointMouse(int32_t y, int32_t x);
    void pressMouse(MouseButton b);
    void releaseMouse(MouseButton b);
    void turnWheel(int32_t notches);
    // What the handlers used: the pointer's move (true when there was one), the left click,
    // the wheel's notches (taken); the command menu allows a right double click.
    bool useMouseMove();
    void useClick();
    int32_t takeWheel();
    void allowDblClk();
    // ---- end of input ----

    // ---- the tick's time and the frame pacing (flow/TickClock.h), read through tick() ----
    const TickClock& tick() const { return *m_tick; }
    void bootTick(uint32_t now);
    // The running tick's elapsed ms (at most 16).
    int32_t elapseTick(uint32_t now);
    // The real time owed to the simulation (see TickClock::owe).
    void dropOwedTime();
    int32_t oweTime(int32_t e, int32_t rate);
    void repayTime(int32_t ms);
    void startPlayClock(uint32_t now);
    void restartPacer(uint32_t now);
    // A frame begun and ended: the drawn frame answers the repaint request, and the map
    // drawn (mapDrawn) the request for the map.
    void frameStarted(uint32_t now, uint32_t interval);
    void frameEnded(bool mapDrawn);
    void wantMap();
    // ---- end of the tick ----

    // ---- the moves of the command menu, the command steps and the questions ----
    // Play begins: no menu, list or timetable item window is open, no arrow, the map cursor.
    void beginPlay() {
        m_bCmd = 0;
        m_bCRail = 0;
        m_bPointCmd = 0;
        m_bTrain = 0;
        m_iArrow = -1;
        m_bCursor = 1;
    }
    // The command menu opened over the hidden map cursor; closed; closed back to the cursor.
    void openCommandMenu() {
        m_bCursor = 0;
        m_bCmd = 1;
    }
    void closeCommandMenu() { m_bCmd = 0; }
    void closeCommandMenuToCursor() {
        m_bCmd = 0;
        m_bCursor = 1;
    }
    // A sub-menu opened over the command menu, or closed.
    void openSubMenu(SubMenu m) { subMenuFlag(m) = 1; }
    void closeSubMenu(SubMenu m) { subMenuFlag(m) = 0; }
    // A command chosen in a sub-menu starts at its first step, with the map cursor.
    void startCommand(CommandStep first) {
        m_iCmdNow = first;
        m_bCmd = 0;
        m_bCursor = 1;
    }
    // A two-cell command (track, buying or selling land) with its first cell chosen asks for
    // the second; Cancel on the second goes back to the first. Other steps are left as they are.
    void chooseSecondCell() {
        switch (m_iCmdNow) {
        case CommandStep::TrackStart: m_iCmdNow = CommandStep::TrackEnd; break;
        case CommandStep::LandBuyFirst: m_iCmdNow = CommandStep::LandBuySecond; break;
        case CommandStep::LandSellFirst: m_iCmdNow = CommandStep::LandSellSecond; break;
        default: break;
        }
    }
    void backToFirstCell() {
        switch (m_iCmdNow) {
        case CommandStep::TrackEnd: m_iCmdNow = CommandStep::TrackStart; break;
        case CommandStep::LandBuySecond: m_iCmdNow = CommandStep::LandBuyFirst; break;
        case CommandStep::LandSellSecond: m_iCmdNow = CommandStep::LandSellFirst; break;
        default: break;
        }
    }
    // The load or save question asked (700, 710), and answered.
    void askLoad() { m_iCmdNow = CommandStep::LoadConfirm; }
    void askSave() { m_iCmdNow = CommandStep::SaveConfirm; }
    void endQuestion() { m_iCmdNow = CommandStep::None; }
    // The yes/no window opened, closed with an answer, or cancelled, which closes the
    // purchase window under it too.
    void openYesNo() { m_bYesNo = 1; }
    void closeYesNo() { m_bYesNo = 0; }
    void cancelYesNo() {
        m_bBuyTrain = 0;
        m_bYesNo = 0;
    }
    // ---- end of the moves of the command menu ----

    // The game state (m_iState) and the in-game command step (m_iCmdNow).
    GameState state() const { return m_iState; }
    void setState(GameState s) { m_iState = s; }
    CommandStep step() const { return m_iCmdNow; }
    // Set-up for tests and benchmarks: the game moves the step only by the named moves.
    void setStep(CommandStep s) { m_iCmdNow = s; }

    // The mode with the input of an in-game frame, as the flags and the step stand.
    InputMode inputMode() const {
        const bool loadSave = m_iCmdNow == CommandStep::LoadConfirm || m_iCmdNow == CommandStep::SaveConfirm;
        if (loadSave) return InputMode::Question;
        if (isConfirmStep(m_iCmdNow)) return InputMode::Confirmation;
        if (m_bCmd != 0) return InputMode::CommandMenu;
        if (m_bPointDia != 0) return InputMode::JunctionTimetable;
        if (m_bFormDia != 0) return InputMode::RoutePointTimetable;
        if (m_bTrainCmd != 0) return InputMode::TrainWindow;
        if (m_bTrainLock != 0) return InputMode::FollowTrain;
        if (m_bCursor != 0) return InputMode::MapCursor;
        if (m_bTrain != 0) return InputMode::TrainList;
        if (m_iArrow != -1) return InputMode::Arrow;
        return InputMode::None;
    }

    // The message line: its text (m_sMsgText) and how long it shows in ms (m_iMsgWait):
    // 0 no message, -1 until dismissed.
    int32_t msgWait() const { return m_iMsgWait; }
    const J_String& msgText() const { return m_sMsgText; }
    void showMessage(const J_String& text, int32_t ms) {
        m_sMsgText = text;
        m_iMsgWait = ms;
    }
    void clearMessage() { m_iMsgWait = 0; }
    // Counts a timed message down by ms; true when it has just run out (a frame is due).
    bool ageMessage(int32_t ms) {
        if (m_iMsgWait <= 0) return false;
        m_iMsgWait -= ms;
        if (m_iMsgWait > 0) return false;
        m_iMsgWait = 0;
        return true;
    }

    // Text entry of this game: its state, the text (m_sIME: the initial text while requested,
    // the typed text once delivered) and whether it masks what is typed (m_bIMEPassword). The
    // shell opens the line when the host is asked to (Host::imeOn) and hands the text back
    // through processIMEEvent; it reads none of these.
    EntryState textEntry() const { return m_b2IME; }
    const J_String& entryText() const { return m_sIME; }
    bool entryMasked() const { return m_bIMEPassword; }
    void requestEntry(const J_String& initial, bool password) {
        m_sIME = initial;
        m_bIMEPassword = password;
        m_b2IME = EntryState::Requested;
    }
    void openEntry() { m_b2IME = EntryState::Open; }
    void deliverEntry(const J_String& text) {
        m_sIME = text;
        m_b2IME = EntryState::Delivered;
    }
    // The delivered text, taken: the entry is idle again.
    J_String takeEntry() {
        m_b2IME = EntryState::Idle;
        return m_sIME;
    }
    void endEntry() { m_b2IME = EntryState::Idle; }
    void clearEntryText() { m_sIME = J_String(); }

    // A whole new frame is wanted (m_bRepaint); the frame that was drawn clears it.
    int32_t repaintWanted() const { return m_bRepaint; }
    void requestRepaint() { m_bRepaint = 1; }
    void repaintDone() { m_bRepaint = 0; }

    // Mode flags of the game screen, 0 or 1: the command menu (m_bCmd) and its sub-menus
    // (m_bCRail, m_bCStation, m_bCTochi, m_bCFunc, m_bCFCBalance, m_bCFCRRate, m_bCFCFont),
    // the map cursor (m_bCursor), the yes/no window (m_bYesNo).
    int32_t cmdMenu() const { return m_bCmd; }
    int32_t railMenu() const { return m_bCRail; }
    int32_t stationMenu() const { return m_bCStation; }
    int32_t landMenu() const { return m_bCTochi; }
    int32_t funcMenu() const { return m_bCFunc; }
    int32_t balanceMenu() const { return m_bCFCBalance; }
    int32_t refreshMenu() const { return m_bCFCRRate; }
    int32_t fontMenu() const { return m_bCFCFont; }
    int32_t cursor() const { return m_bCursor; }
    int32_t yesNo() const { return m_bYesNo; }
    // Set-up for tests and benchmarks, flag by flag: the game changes the flags only through
    // the named moves (below and in the command menu's block above).
    void setCmdMenu(bool on) { m_bCmd = on; }
    void setRailMenu(bool on) { m_bCRail = on; }
    void setStationMenu(bool on) { m_bCStation = on; }
    void setLandMenu(bool on) { m_bCTochi = on; }
    void setFuncMenu(bool on) { m_bCFunc = on; }
    void setBalanceMenu(bool on) { m_bCFCBalance = on; }
    void setRefreshMenu(bool on) { m_bCFCRRate = on; }
    void setFontMenu(bool on) { m_bCFCFont = on; }
    void setCursor(bool on) { m_bCursor = on; }
    void setYesNo(bool on) { m_bYesNo = on; }

    // The train and timetable modes: the purchase window (m_bBuyTrain), the train list
    // (m_bTrain) and its small "place / sell" window (m_bCTrain), the train command window
    // (m_bTrainCmd) and the follow mode (m_bTrainLock), the junction and route-point
    // timetables with their item windows (m_bPointDia, m_bPointCmd, m_bFormDia, m_bFormCmd),
    // and the direction being chosen with the arrow (m_iArrow: 0 to 7, -1 no arrow).
    int32_t buyTrain() const { return m_bBuyTrain; }
    int32_t trainList() const { return m_bTrain; }
    int32_t trainListCmd() const { return m_bCTrain; }
    int32_t trainCmd() const { return m_bTrainCmd; }
    int32_t trainLock() const { return m_bTrainLock; }
    int32_t pointDia() const { return m_bPointDia; }
    int32_t pointCmd() const { return m_bPointCmd; }
    int32_t formDia() const { return m_bFormDia; }
    int32_t formCmd() const { return m_bFormCmd; }
    int32_t arrow() const { return m_iArrow; }
    // Set-up for tests and benchmarks, as above.
    void setBuyTrain(bool on) { m_bBuyTrain = on; }
    void setTrainList(bool on) { m_bTrain = on; }
    void setTrainListCmd(bool on) { m_bCTrain = on; }
    void setTrainCmd(bool on) { m_bTrainCmd = on; }
    void setTrainLock(bool on) { m_bTrainLock = on; }
    void setPointDia(bool on) { m_bPointDia = on; }
    void setPointCmd(bool on) { m_bPointCmd = on; }
    void setFormDia(bool on) { m_bFormDia = on; }
    void setFormCmd(bool on) { m_bFormCmd = on; }
    void setArrow(int32_t direction) { m_iArrow = direction; }

    // The moves between the modes of the command steps, the train windows and the
    // timetables, each setting the flags that change together.
    // A command's confirmation asked, leading to step next; its end, back to step back with
    // the map cursor; a command left for the command menu.
    void askConfirmation(CommandStep next) {
        m_bCursor = 0;
        m_iCmdNow = next;
    }
    void endConfirmation(CommandStep back) {
        m_bCursor = 1;
        m_iCmdNow = back;
    }
    void leaveCommand() {
        m_iCmdNow = CommandStep::None;
        m_bCursor = 0;
        m_bCmd = 1;
    }
    // The train list shown or hidden; hidden by Cancel, for the command menu.
    void showTrainList() { m_bTrain = 1; }
    void hideTrainList() { m_bTrain = 0; }
    void backToCommandMenu() { m_bCmd = 1; }
    // The list's small "place / sell" window over a bought train.
    void openTrainChoice() { m_bCTrain = 1; }
    void closeTrainChoice() { m_bCTrain = 0; }
    // The purchase window, a confirmation step of its own.
    void openPurchase() {
        m_iCmdNow = CommandStep::TrainPurchase;
        m_bBuyTrain = 1;
    }
    void closePurchase() {
        m_bBuyTrain = 0;
        m_bYesNo = 0;
        m_iCmdNow = CommandStep::None;
    }
    // Placing a train: the cell chosen with the map cursor, then the direction with the
    // arrow (0 to 7); left from the cell, or ended once the direction was chosen.
    void choosePlacementCell() {
        m_iCmdNow = CommandStep::TrainPlaceCell;
        m_bCursor = 1;
    }
    void leavePlacement() {
        m_iCmdNow = CommandStep::None;
        m_bCursor = 0;
    }
    void choosePlacementDirection(int32_t direction) {
        m_iArrow = direction;
        m_bCursor = 0;
        m_iCmdNow = CommandStep::TrainPlaceDirection;
    }
    void endPlacement() { m_iCmdNow = CommandStep::None; }
    // The arrow pointed in a direction (0 to 7), or taken away.
    void pointArrow(int32_t direction) { m_iArrow = direction; }
    void dropArrow() { m_iArrow = -1; }
    // The train command window opened from the map (the cursor hides), shown again after the
    // arrow or the follow mode, hidden while one of those runs, closed back to the cursor.
    void openTrainWindow() {
        m_bTrainCmd = 1;
        m_bCursor = 0;
    }
    void showTrainWindow() { m_bTrainCmd = 1; }
    void hideTrainWindow() { m_bTrainCmd = 0; }
    void backToMapCursor() { m_bCursor = 1; }
    // The follow mode, started from the train window and ended back into it.
    void startFollowing() { m_bTrainLock = 1; }
    void stopFollowing() {
        m_bTrainLock = 0;
        m_bTrainCmd = 1;
    }
    // The timetable of a junction (junction) or of a route point, with its item window, over
    // the hidden cursor; closed back to the cursor.
    void openTimetable(bool junction) {
        m_bPointDia = junction;
        m_bPointCmd = junction;
        m_bFormDia = !junction;
        m_bFormCmd = !junction;
        m_bCursor = 0;
    }
    void closeTimetable() {
        m_bPointDia = 0;
        m_bPointCmd = 0;
        m_bFormDia = 0;
        m_bFormCmd = 0;
        m_bCursor = 1;
    }

    // ---- the commands' and windows' cursors ----------------------------------------------
    // The pending command of the map cursor and its estimates, the cursors of the train
    // windows and timetables, those of the windows over the game; each changed through its
    // own operations.
    const PendingCommand& command() const { return m_command; }
    PendingCommand& command() { return m_command; }
    const TrainCursors& trainCursors() const { return m_trainCursors; }
    TrainCursors& trainCursors() { return m_trainCursors; }
    const WindowCursors& windows() const { return m_windows; }
    WindowCursors& windows() { return m_windows; }
    // ---- end of the cursors ----

private:
    int32_t& subMenuFlag(SubMenu m) {
        switch (m) {
        case SubMenu::Rail: return m_bCRail;
        case SubMenu::Station: return m_bCStation;
        case SubMenu::Land: return m_bCTochi;
        case SubMenu::Func: return m_bCFunc;
        case SubMenu::Balance: return m_bCFCBalance;
        case SubMenu::Refresh: return m_bCFCRRate;
        case SubMenu::Font: break;
        }
        return m_bCFCFont;
    }

    friend struct InputAccess;  // test set-up (tests/flow/InputAccess.h)
    std::unique_ptr<Keys> m_keys;
    std::unique_ptr<Mouse> m_mouse;
    std::unique_ptr<TickClock> m_tick;

    GameState m_iState = GameState::None;
    CommandStep m_iCmdNow = CommandStep::None;
    int32_t m_iMsgWait = 0;
    J_String m_sMsgText;
    int32_t m_bRepaint = 0;
    int32_t m_bCmd = 0;
    int32_t m_bCRail = 0;
    int32_t m_bCStation = 0;
    int32_t m_bCTochi = 0;
    int32_t m_bCFunc = 0;
    int32_t m_bCFCBalance = 0;
    int32_t m_bCFCRRate = 0;
    int32_t m_bCFCFont = 0;
    int32_t m_bCursor = 0;
    int32_t m_bYesNo = 0;
    int32_t m_bBuyTrain = 0;
    int32_t m_bTrain = 0;
    int32_t m_bCTrain = 0;
    int32_t m_bTrainCmd = 0;
    int32_t m_bTrainLock = 0;
    int32_t m_bPointDia = 0;
    int32_t m_bPointCmd = 0;
    int32_t m_bFormDia = 0;
    int32_t m_bFormCmd = 0;
    int32_t m_iArrow = -1;
    EntryState m_b2IME = EntryState::Idle;
    J_String m_sIME;
    bool m_bIMEPassword = false;

    // The commands' and windows' cursors.
    PendingCommand m_command;
    TrainCursors m_trainCursors;
    WindowCursors m_windows;
};
