#pragma once
// The game flow of one game: start-up, the states and the tick, the menus and the input, the
// command steps and the train and timetable windows, and what the panels and windows show
// before each frame. It owns no state of its own: it works over the parts the game object
// owns (the world, the books, the simulation, the persistence, the session, the windows,
// the panel texts and the view) and holds a reference to each under the name it has there.
#include <cstdint>
#include <memory>
#include <vector>

#include "flow/GameStates.h"
#include "support/J_String.h"
#include "support/Numbers.h"
#include "world/Grid.h"

class Accounts;
class Canvas;
class CommandSteps;
class DJFont;
class GameHistory;
class GameSaves;
class GameView;
class GameWindows;
class Graphics;
class Host;
class OnlineServices;
class PanelTexts;
class Session;
class Simulation;
class WkWnd2;
class WorldState;
struct LoginAccount;
struct RealTimeBudget;
struct ScreenCoords;
struct Settings;
struct SimEvents;
struct TrainTrack;
struct ViewState;
struct WindowSlots;
enum class SubMenu;

class GameFlow : public Numbers, public Grid {
public:
    // What the flow works over; the game object owns each and outlives the flow.
    struct Parts {
        Canvas& canvas;
        Host& host;
        const Settings& settings;
        WorldState& world;
        Accounts& accounts;
        GameHistory& gameHistory;
        Simulation& sim;
        LoginAccount& login;
        GameSaves& saves;
        OnlineServices& online;
        Session& session;
        GameWindows& windows;
        PanelTexts& panelTexts;
        GameView& gameView;
    };
    explicit GameFlow(const Parts& parts);
    ~GameFlow();
    GameFlow(const GameFlow&) = delete;
    GameFlow& operator=(const GameFlow&) = delete;

    // ---- the host's calls, as the game object hands them on ----

    // One tick; the shell calls it about once a millisecond.
    void wm_timer();
    // A frame for the shell to show: the frame pacing is stepped, the frame is painted, and
    // then the requests it answered are settled (painting itself changes no game state).
    void wm_paint(Graphics& g);
    // The window's size message, as every host delivers it: the new size, the fonts for it,
    // the map cell size and the windows laid out again, and a whole new frame.
    void wm_size(int h, int w);
    // The quit request: true when the window may close now; in a free game it asks whether
    // to save and returns false.
    bool wm_destroy();
    // Typed text from the shell.
    void processIMEEvent(const J_String& text);

    // The game's windows (flow/GameWindows.h): the object, which makes them and sets their
    // texts; their slots, made once and read-only; the toolkit table they are drawn from.
    GameWindows& windows() { return m_windows; }
    const GameWindows& windows() const { return m_windows; }
    const WindowSlots& wnd() const;
    WkWnd2& wkw();
    const WkWnd2& wkw() const;
    // Asks the host for a frame.
    void repaint();

    // ---- the world's coordinates on the canvas ----

    // Screen units (origin bottom-left, y upward) through the view centre and the cell size
    // (world/ScreenCoords.h: screen() gives them for this canvas as it stands).
    ScreenCoords screen() const;
    int32_t getSYfromRY(int32_t y) const;
    int32_t getRYfromSY(int32_t y) const;
    int32_t getSXfromRX(int32_t x) const;
    int32_t getRXfromSX(int32_t x) const;
    int32_t getSYfromMY(int32_t y) const { return getSYfromRY(64 * y); }
    int32_t getSXfromMX(int32_t x) const { return getSXfromRX(64 * x); }
    int32_t getMYfromSY(int32_t y) const { return getMYfromRY(getRYfromSY(y)); }
    int32_t getMXfromSX(int32_t x) const { return getMXfromRX(getRXfromSX(x)); }
    // Pixel rows, counted from the top of the canvas.
    int32_t getPYfromRY(int32_t y) const { return getHeight() - getSYfromRY(y); }
    int32_t getPYfromMY(int32_t y) const { return getHeight() - getSYfromMY(y) - 1; }
    int32_t getPYfromMY_AY() const;
    int32_t getSXfromMX_AX() const;
    // Pixel distance of a tile row from the bottom and of a column from the left, measured
    // from the tile holding the view centre.
    int32_t getCursorY(int32_t my) const;
    int32_t getCursorX(int32_t mx) const;
    // The track a train of this world runs on, for the train table's motion functions.
    TrainTrack track() const;

    // ---- the view's side the flow keeps (src/flow/ViewControl.cpp) ----

    // What drawing keeps (cell sizes, fonts, 3D scene): read here, written by the view only.
    const ViewState& view() const;
    // Draws one whole frame for the current game state into g (the view's paint).
    void paint(Graphics& g);
    // The view's fonts: made for the window size (false while it has none), the one of the
    // current frame and its height, and the half-width characters that fit across.
    bool initFont();
    DJFont* getDJFont() const;
    int32_t getFontSize() const;
    int32_t getTextWidth() const;
    // The window size, the zoom and the 2D/3D switch write the world, then have the view
    // renew its fonts and cell sizes.
    // Zoom by a steps and have the view renew its cell size, pulling the cursor into view;
    // true when the cell size changed or the smallest size was asked to shrink further.
    bool renewBlockSize(int32_t a);
    // 2D and 3D view: to3D puts the 3D cursor on the map cursor's tile, to2D centres the 2D
    // view on it (nothing when already 2D), change3D switches and asks for a frame.
    void to2D();
    void to3D();
    void change3D();

    // ---- the message line and the panels' texts ----

    // The bytes the message line shows at every font and window size.
    static constexpr int32_t MSG_BYTES = 20;
    // A label and an amount on the message line: the label loses its leading space, then all
    // but its first word, before the amount would be cut.
    static J_String amountMessage(const char* label, const J_String& amount);
    // The read-out text of the cursor tile: "(x,y)".
    J_String getCursorText() const;
    // Channels of an application colour 0xRRGGBB.
    static int32_t getClrR(int32_t v) { return v >> 16; }
    static int32_t getClrG(int32_t v) { return (v >> 8) & 0xFF; }
    static int32_t getClrB(int32_t v) { return v & 0xFF; }
    // The date and time texts of the clock, renewed after every date update, and the date
    // and the time as their windows show them (the time's form fits the window width).
    void setDateTexts();
    J_String getDateText() const;
    J_String getTimeText() const;
    // A time of day in the form that fits the window width (hh:mm:ss.t, hh:mm:ss or hh:mm).
    void getTimeString(J_String& out, int64_t t) const;
    // The fund panel's items (PanelTexts::FUND_ITEMS): a row's label (even items) and its
    // value (odd items), the figures of the last booking (Accounts::shown()), empty before
    // the first; and each item's text colour.
    J_String fundText(int32_t item) const;
    int32_t fundColor(int32_t item) const;
    // Names the rows for the balance period m_sba[9] as it is now (items 0, 2, 4, 6, 8, 10).
    void putBalanceName();
    // Fills the result window at the end of a score-attack game and asks about the ranking
    // when the score beats the best one.
    void drawRank();

    // The information windows over the game, the graphs of the month history and the help
    // screen (which one is open, its page or first line, and the function menu's first row
    // shown are the session's: m_session.windows(), flow/WindowCursors.h).
    void openInfo(int32_t which);
    void closeInfo();
    // One tick of the open window's keys and mouse.
    void stepInfo();
    // The function menu shows the rows the canvas has room for, scrolled to its highlight.
    void fitFuncMenu();

    // ---- the states and the tick (src/flow/States*.cpp, ClockEvents.cpp, FramePrepare.cpp) ----

    // Before a frame on surface g is drawn: the view follows the followed train, and the
    // trains the 3D view shows get their snapshot points (prepareMap, when the frame draws
    // the map layer).
    void prepareFrame(const Graphics& g);
    void prepareMap(bool map3D);
    // The texts, colours and places of the windows the frame shows, which drawing only shows
    // (prepareGame: those of the main game).
    void prepareGame(const Graphics& g);
    // Message window: putMsg shows a text for t ms (0 none, -1 until dismissed) through the
    // session's message line; the text goes into line 0 of m_iWndMsg at once and before
    // every frame that shows that window.
    void putMsg(const J_String& text, int32_t t);
    void putMsg(const std::vector<int8_t>& bytes, int32_t t) { putMsg(J_String(bytes), t); }
    // The message window with the current message, the date and time windows with their
    // texts, the fund panel with its texts and colours at row y, the cursor's read-out at
    // the bottom right, the times of the timetable strip's cursor or range.
    void fillMsgWnd();
    void fillDTWnd();
    void fillFundWnd(int32_t y);
    void fillCoordinate();
    void fillDiaTime();
    // The six rows of the train list.
    void putTrainList();
    // The status pair of train m_iTrainNo.
    void putTrainState();
    // The purchase window for type m_iBuyTrain.
    void putBuyTrain();
    // The station figures beside a route-point timetable.
    void putStationState();
    // The timetable cursor on the current slot of the day.
    void renewDiaPos();
    // Start-up, from the first tick.
    void boot();
    // Starts a new game or continues the saved one (bNet: from the server).
    void startGame(int32_t bNet);

    // The handler of the current state, with the tick's elapsed ms.
    void runState(int32_t e);
    // The in-game frame (state 11).
    void runGame(int32_t e);
    // Turns accumulated real time into game time; false when the frame ended the game.
    void runClock(int32_t e);
    // nextFrame within the real-time budget of the frame pacing, its events taken (below);
    // returns the game milliseconds simulated.
    int32_t runFrame(int32_t ms);
    int32_t runFrame(int32_t ms, SimEvents& events);
    // putDT, its events taken: the date update of the game start and of a load.
    void updateDate();
    // The real time the simulation may use before the next frame is due.
    RealTimeBudget refreshBudget();
    // Turns what the simulation reported into messages, the pause and repaints.
    void takeSimEvents(const SimEvents& events);
    // The message of a collision at the cell (column x, row y): "衝突事故(x,y)".
    static J_String collisionMessage(int32_t x, int32_t y);
    // The saving rule at the start of every in-game frame.
    void runGameSave();
    // The load / save confirmations (700, 710).
    void runConfirmLoadSave();
    // A yes/no question of a command or of loading / saving waits for its answer.
    bool isQuestionPending() const;
    // Asks for text entry (state 5 login rows, state 13 comment).
    void requestIME(const J_String& initial, bool password);
    // The cursor with no command running: wheel zoom, Cancel opens the command menu, Enter
    // the train or timetable at the cursor.
    void runCursorNoCommand(int32_t k);
    // Final save, result window, state 12.
    void endScoreAttack();
    // Shows (on) or hides the highlight of a command window created with white text, only
    // when it is not already so.
    void lightCmd(int32_t wnd, bool on);
    // To the title menu, highlighted.
    void goTitle();
    void stateTitle();
    void stateMode();
    void stateOther();
    void stateLogin();
    void stateLoggingIn();
    void stateOtherIn();
    void stateSending();
    void stateReceiving();
    void stateEnd();
    void stateEntry();
    void stateResult();

    // The title's online commands that the flow carries out with the online services.
    // The ranking submission (state 14): sends the score with the comment of the entry
    // window, puts the result into the result window, marks the ranking as sent for this game,
    // saves and goes to the result state. Does nothing while a submission runs.
    void sendRank();

    // "データ送信" (state 8): the local game to the server, then the local copy marked as
    // holding no data. True when the game went; on false the player has been told why by an
    // untimed message, and the local save and the status in memory are as they were. With no
    // local game nothing is sent, since sending would replace the server's copy with an
    // empty world.
    bool sendSavedGame();

    // A text typed into the login form for the ID (pass false) or the password (pass true):
    // stored as bytes, at most 15. A text with '&', '=' or a control byte would add fields to
    // the requests: it is refused with an untimed message and the field keeps its value.
    bool takeLoginText(const J_String& typed, bool pass);

    // ---- the input: the map cursor, the function keys (src/flow/InputCursor.cpp) ----

    // Moves the map cursor and the view: 1 Enter or click, -1 Cancel or right press, else 0
    // (after the function keys).
    int32_t checkCursorKey(int32_t ms);
    // Pause, speed, zoom and view keys.
    void checkFunctionKey();
    void moveCursor2D();
    void moveCursor3D(int32_t ms);
    void putSpeedMsg();

    // ---- the menus (src/flow/Menus*.cpp) ----

    // The yes/no dialog's active row is the session's (m_session.windows().yesNoY()).
    // Keys and mouse of a command window: item index + 1 when chosen, -(index + 1) on
    // Cancel, 0 otherwise.
    int32_t checkWndKey(int32_t wnd);
    // The yes/no dialog, with an optional sub-window above it (0 none); bSub 1 lets Enter on
    // a sub-window row confirm. 1 yes, 2 no, -1 / -2 cancelled on yes / no, 0 nothing.
    int32_t checkYesNoKey(int32_t sub, int32_t bSub);
    // Opens the dialog on "yes", on the answer row.
    void startWndYesNo();
    // Puts the dialog's input on a row (0 answers, -1 / -2 sub-window rows) with an answer
    // chosen, changing the highlights to match; false when nothing changes.
    bool moveYesNo(int32_t sub, int32_t row, int32_t answer);
    // The in-game command menu and its sub-menus, while m_bCmd is set: 1 when the main
    // window had the input (the frame goes on to the clock), 0 when a sub-menu had it.
    int32_t checkCmdMenu();
    // Parts of the command menu: the function menu and the main window, each reading one
    // tick's input; a command step chosen from a sub-menu closes the menu for the map cursor.
    void checkFuncMenu();
    void checkMainMenu();
    void startCmdStep(CommandStep step);
    // "ﾀｲﾄﾙ画面へ": a score-attack game is saved, the menus close, the title is shown.
    void leaveToTitle();
    // Whether the save question was asked by "ﾀｲﾄﾙ画面へ" is the session's too.
    // Lays the windows out again for the client size and the current font.
    void layoutWindows();

    // ---- the command steps and the train windows (construction/CommandSteps.h) ----

    // The player's command steps of track, stations and land, and the train and timetable
    // windows, which the in-game frame runs.
    CommandSteps& steps() { return *m_steps; }

private:
    // A sub-menu of the command menu read (choosing an item or cancelling closes it), or
    // opened.
    int32_t checkSubMenu(int32_t wnd, SubMenu menu);
    void openSubMenu(int32_t wnd, SubMenu menu);
    // The canvas the game object is: its size and its keys.
    int getWidth() const;
    int getHeight() const;
    int getKeypadState() const;

    Canvas& m_canvas;
    Host& m_host;
    const Settings& m_settings;
    WorldState& m_world;
    Accounts& m_accounts;
    GameHistory& m_gameHistory;
    Simulation& m_sim;
    LoginAccount& m_login;
    GameSaves& m_saves;
    OnlineServices& m_online;
    Session& m_session;
    GameWindows& m_windows;
    PanelTexts& m_panelTexts;
    GameView& m_gameView;
    std::unique_ptr<CommandSteps> m_steps;
};
