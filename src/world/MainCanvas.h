#pragma once
// The one game object. Its members are declared topic by topic: each subsystem folder owns
// MainCanvas*.inc fragments with the fields and operations of one topic, included into the
// class body here, and defines them in its own .cpp files.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "construction/CommandResult.h"
#include "construction/RailPlan.h"
#include "flow/Session.h"
#include "graphics/DJFont.h"
#include "graphics/Graphics3D.h"
#include "graphics/WkGrph.h"
#include "persistence/SaveRecord.h"
#include "presentation/ViewState.h"
#include "support/Canvas.h"
#include "support/Connector.h"
#include "support/HttpConnection.h"
#include "support/J_String.h"
#include "support/Numbers.h"
#include "support/Settings.h"
#include "toolkit/WkWnd.h"
#include "world/Grid.h"
#include "world/WorldState.h"

#include "flow/FramePacer.h"

class Accounts;
class Calendar;
class GameHistory;
class GameSaves;
class OnlineServices;
struct LoginAccount;
class Simulation;
struct RealTimeBudget;
struct SimEvents;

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

    // The fragments declare in this order: later ones use what earlier ones declare.
    // clang-format off
#include "world/MainCanvasWorld.inc"
#include "world/MainCanvasStations.inc"
#include "world/MainCanvasTrainTable.inc"
#include "simulation/MainCanvasMoney.inc"
#include "construction/MainCanvasTrack.inc"
#include "construction/MainCanvasTrains.inc"
#include "flow/MainCanvasStates.inc"
#include "flow/MainCanvasInput.inc"
#include "flow/MainCanvasMenus.inc"
#include "presentation/MainCanvasFrame.inc"
#include "presentation/MainCanvasMap3D.inc"
#include "presentation/MainCanvasPanels.inc"
#include "presentation/MainCanvasInfo.inc"
    // clang-format on
};
