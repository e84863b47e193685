#pragma once
// The one game object. Its members are declared topic by topic: each subsystem folder owns
// MainCanvas*.inc fragments with the fields and operations of one topic, included into the
// class body here, and defines them in its own .cpp files. The drawing is a type of its own
// (presentation/GameView.h), held here and given the host's paint.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "construction/CommandResult.h"
#include "construction/RailPlan.h"
#include "flow/Session.h"
#include "persistence/SaveRecord.h"
#include "support/Canvas.h"
#include "support/Connector.h"
#include "support/HttpConnection.h"
#include "support/J_String.h"
#include "support/Numbers.h"
#include "support/Settings.h"
#include "world/Grid.h"
#include "world/WorldState.h"

class Accounts;
class Calendar;
class DJFont;
class GameHistory;
class GameSaves;
class GameView;
class GameWindows;
class OnlineServices;
class PanelTexts;
struct LoginAccount;
class Simulation;
struct RealTimeBudget;
struct SimEvents;
struct ScreenCoords;
struct ViewState;
struct WindowSlots;
class WkWnd2;

class MainCanvas : public Canvas, public Numbers, public Grid {
public:
    explicit MainCanvas(Host& host, Settings settings = {});
    ~MainCanvas() override;

    Settings m_settings;

    // The world's tables.
    WorldState m_world;
    // Every movement of money, and the fund figures as of the last one.
    std::unique_ptr<Accounts> m_accounts;
    // The month history and what the local save holds of the game (persistence/GameHistory.h).
    std::unique_ptr<GameHistory> m_gameHistory;
    // The simulation of m_world, with its random sequence, calendar memory and caches; held
    // behind a pointer so that its header rebuilds only what uses it.
    std::unique_ptr<Simulation> m_sim;
    // The save's account header: version, login ID and password, options (persistence/LoginAccount.h).
    std::unique_ptr<LoginAccount> m_login;
    // The local save slots and the server transfer of the record (persistence/GameSaves.h).
    std::unique_ptr<GameSaves> m_saves;
    // Login, the record's transfer to the server and back, the ranking (persistence/OnlineServices.h).
    std::unique_ptr<OnlineServices> m_online;
    // The track a train of this world runs on, for the train table's motion functions.
    TrainTrack track() const;
    // The game's windows (flow/GameWindows.h): the object, which makes them and sets their
    // texts; their slots, made once and read-only; the toolkit table they are drawn from.
    GameWindows& windows() { return *m_windows; }
    const GameWindows& windows() const { return *m_windows; }
    const WindowSlots& wnd() const;
    WkWnd2& wkw();
    const WkWnd2& wkw() const;

    // The fragments declare in this order: later ones use what earlier ones declare.
    // clang-format off
#include "world/MainCanvasWorld.inc"
#include "construction/MainCanvasTrack.inc"
#include "construction/MainCanvasTrains.inc"
#include "flow/MainCanvasStates.inc"
#include "flow/MainCanvasInput.inc"
#include "flow/MainCanvasMenus.inc"
    // clang-format on

    // The presentation of this game (presentation/GameView.h): the frame's composition, the
    // 3D view, the panels' and the information windows' drawing, in its own fonts and cell
    // sizes. It reads the game and writes only its ViewState.
    GameView& gameView() { return *m_gameView; }
    const GameView& gameView() const { return *m_gameView; }
    // What drawing keeps (cell sizes, fonts, 3D scene): read here, written by the view only.
    const ViewState& view() const;
    // Tests and benchmarks set the view's switches and look into its models through this.
    ViewState& viewForTest();

    // Draws one whole frame for the current game state into g (the view's paint).
    void paint(Graphics& g);
    // The view's fonts: made for the window size (false while it has none), the one of the
    // current frame and its height, and the half-width characters that fit across.
    bool initFont();
    DJFont* getDJFont() const;
    int32_t getFontSize() const;
    int32_t getTextWidth() const;

    // The flow's side of the view (src/flow/ViewControl.cpp): the window size, the zoom and
    // the 2D/3D switch write the world, then have the view renew its fonts and cell sizes.

    // The smallest canvas the game lays out and draws: a smaller window shows the top-left
    // part of a frame of this size, so no font height or cell unit comes out as 0.
    static constexpr int MIN_CANVAS = 80;
    // New client size from the host, kept at MIN_CANVAS or more on each side.
    void _wm_size(int h, int w) override;
    // The window's size message, as every host delivers it: the new size, the fonts for it,
    // the map cell size and the windows laid out again, and a whole new frame.
    void wm_size(int h, int w);
    // Zoom by a steps and have the view renew its cell size, pulling the cursor into view;
    // true when the cell size changed or the smallest size was asked to shrink further.
    bool renewBlockSize(int32_t a);
    // 2D and 3D view: to3D puts the 3D cursor on the map cursor's tile, to2D centres the 2D
    // view on it (nothing when already 2D), change3D switches and asks for a frame.
    void to2D();
    void to3D();
    void change3D();

    // The bytes the message line shows at every font and window size.
    static constexpr int32_t MSG_BYTES = 20;
    // A label and an amount on the message line: the label loses its leading space, then all
    // but its first word, before the amount would be cut.
    static J_String amountMessage(const char* label, const J_String& amount);
    // The read-out text of the cursor tile: "(x,y)".
    J_String getCursorText() const;
    // Pixel distance of a tile row from the bottom and of a column from the left, measured
    // from the tile holding the view centre.
    int32_t getCursorY(int32_t my) const;
    int32_t getCursorX(int32_t mx) const;
    // Channels of an application colour 0xRRGGBB.
    static int32_t getClrR(int32_t v) { return v >> 16; }
    static int32_t getClrG(int32_t v) { return (v >> 8) & 0xFF; }
    static int32_t getClrB(int32_t v) { return v & 0xFF; }

    // The panels' texts (flow/PanelTexts.h), made from the world by the flow.
    const PanelTexts& panelTexts() const { return *m_panelTexts; }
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

private:
    std::unique_ptr<GameWindows> m_windows;
    std::unique_ptr<GameView> m_gameView;
    std::unique_ptr<PanelTexts> m_panelTexts;
};
