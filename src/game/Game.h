#pragma once
// The one game object: it owns one of each part of a game (the world, the books, the
// simulation, the persistence, the session, the windows, the view and the flow over them)
// and hands the host's calls to the flow and the view. It holds no game logic of its own.
// The parts are private: the flow and the view are given what they work over when they are
// made; everybody else reads a part through its const accessor, and tests and benchmarks set
// one up through its ForTest accessor.
#include <memory>

#include "support/Canvas.h"
#include "support/Settings.h"
#include "world/WorldState.h"

class Accounts;
class DJFont;
class GameFlow;
class GameHistory;
class GameSaves;
class GameView;
class GameWindows;
class Graphics;
class OnlineServices;
class PanelTexts;
class Session;
class Simulation;
class WkWnd2;
struct LoginAccount;
struct TrainTrack;
struct ViewState;
struct WindowSlots;

class Game : public Canvas {
public:
    explicit Game(Host& host, Settings settings = {});
    ~Game() override;

    // ---- the host's calls, handed to the flow ----

    // One tick; the shell calls it about once a millisecond.
    void wm_timer();
    // A frame for the shell to show (the flow steps the frame pacing, the view paints).
    void wm_paint(Graphics& g);
    // The smallest canvas the game lays out and draws: a smaller window shows the top-left
    // part of a frame of this size, so no font height or cell unit comes out as 0.
    static constexpr int MIN_CANVAS = 80;
    // New client size from the host, kept at MIN_CANVAS or more on each side.
    void _wm_size(int h, int w) override;
    // The window's size message: the new size, and the flow lays the game out for it.
    void wm_size(int h, int w);
    // The quit request: true when the window may close now (see GameFlow::wm_destroy).
    bool wm_destroy();
    // Typed text from the shell.
    void processIMEEvent(const J_String& text) override;
    // The host hands the mouse's events and the repaint after a finished entry to the session
    // through this (the keys go through keyDown and keyUp).
    Session& hostInput() { return *m_session; }
    // The double click on the map: the switch between the 2D and the 3D view.
    void change3D();
    // The game's text font, for what the host draws over the frame (entry line, notices).
    DJFont* getDJFont() const;

    // ---- the parts ----

    const Settings& settings() const { return m_settings; }
    const WorldState& world() const { return m_world; }
    WorldState& worldForTest() { return m_world; }
    const Accounts& accounts() const { return *m_accounts; }
    Accounts& accountsForTest() { return *m_accounts; }
    const GameHistory& gameHistory() const { return *m_gameHistory; }
    GameHistory& gameHistoryForTest() { return *m_gameHistory; }
    const Simulation& sim() const { return *m_sim; }
    Simulation& simForTest() { return *m_sim; }
    const LoginAccount& login() const { return *m_login; }
    LoginAccount& loginForTest() { return *m_login; }
    const GameSaves& saves() const { return *m_saves; }
    GameSaves& savesForTest() { return *m_saves; }
    const OnlineServices& online() const { return *m_online; }
    OnlineServices& onlineForTest() { return *m_online; }
    const Session& session() const { return *m_session; }
    Session& sessionForTest() { return *m_session; }

    // The game's windows (flow/GameWindows.h): the object, which makes them and sets their
    // texts; their slots, made once and read-only; the toolkit table they are drawn from.
    GameWindows& windowsForTest() { return *m_windows; }
    const GameWindows& windows() const { return *m_windows; }
    const WindowSlots& wnd() const;
    WkWnd2& wkwForTest();
    const WkWnd2& wkw() const;

    // The track a train of this world runs on, for the train table's motion functions.
    TrainTrack track() const;

    // The game flow over these parts (flow/GameFlow.h): the states, the tick, the menus,
    // the input, the command steps and the train windows.
    GameFlow& flowForTest() { return *m_flow; }
    const GameFlow& flow() const { return *m_flow; }

    // The presentation of this game (presentation/GameView.h): the frame's composition, the
    // 3D view, the panels' and the information windows' drawing, in its own fonts and cell
    // sizes. It reads the game and writes only its ViewState.
    GameView& gameViewForTest() { return *m_gameView; }
    const GameView& gameView() const { return *m_gameView; }
    // What drawing keeps (cell sizes, fonts, 3D scene): read here, written by the view only.
    const ViewState& view() const;
    // Tests and benchmarks set the view's switches and look into its models through this.
    ViewState& viewForTest();
    // The panels' texts (flow/PanelTexts.h), made from the world by the flow.
    const PanelTexts& panelTexts() const { return *m_panelTexts; }

private:
    Settings m_settings;
    // The world's tables: what the save holds.
    WorldState m_world;
    // Every movement of money, and the fund figures as of the last one.
    std::unique_ptr<Accounts> m_accounts;
    // The month history and what the local save holds of the game (persistence/GameHistory.h).
    std::unique_ptr<GameHistory> m_gameHistory;
    // The simulation of m_world, with its random sequence, calendar memory and caches.
    std::unique_ptr<Simulation> m_sim;
    // The save's account header: version, login ID and password, options (persistence/LoginAccount.h).
    std::unique_ptr<LoginAccount> m_login;
    // The local save slots and the server transfer of the record (persistence/GameSaves.h).
    std::unique_ptr<GameSaves> m_saves;
    // Login, the record's transfer to the server and back, the ranking (persistence/OnlineServices.h).
    std::unique_ptr<OnlineServices> m_online;
    // The keys and the mouse, the tick's time and the frame pacing, the game state, the
    // command step, the mode flags, the message line, text entry and the repaint request
    // (flow/Session.h).
    std::unique_ptr<Session> m_session;
    std::unique_ptr<GameWindows> m_windows;
    std::unique_ptr<GameView> m_gameView;
    std::unique_ptr<PanelTexts> m_panelTexts;
    std::unique_ptr<GameFlow> m_flow;
};
