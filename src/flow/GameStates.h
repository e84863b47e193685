#pragma once
// The game state and the in-game command step. Their values are the numbers the game has
// always given them: the harness dump prints them, and the scenario scripts compare them.
#include <cstdint>

enum class GameState : int32_t {
    None = 0,        // not started
    Boot = 1,        // starting
    Title = 2,       // title menu
    Mode = 3,        // choice of mode for a new game
    Other = 4,       // other menu, not logged in
    Login = 5,       // login form
    LoggingIn = 6,   // logging in
    OtherIn = 7,     // other menu, logged in
    Sending = 8,     // sending the saved game
    Receiving = 9,   // receiving the saved game
    Start = 10,      // starting the game
    Game = 11,       // in game
    End = 12,        // end of a score-attack game
    Entry = 13,      // ranking entry
    Ranking = 14,    // sending the ranking
    Result = 15,     // ranking result
};

enum class CommandStep : int32_t {
    None = 0,
    TrackStart = 100,           // lay track: start cell
    TrackEnd = 101,             //   end cell, previewed every frame
    TrackConfirm = 102,         //   confirmation
    TrackRemove = 110,          // remove track: cell
    TrackRemoveConfirm = 111,   //   confirmation
    StationBuild = 200,         // build a station: cell
    StationBuildConfirm = 201,  //   confirmation
    StationRemove = 210,        // remove a station: cell
    StationRemoveConfirm = 211, //   confirmation
    LandBuyFirst = 50,          // buy land: first corner
    LandBuySecond = 51,         //   opposite corner, previewed every frame
    LandBuyConfirm = 52,        //   confirmation
    LandSellFirst = 60,         // sell land: first corner
    LandSellSecond = 61,        //   opposite corner, previewed every frame
    LandSellConfirm = 62,       //   confirmation
    TrainPurchase = 300,        // the purchase window
    TrainPlaceCell = 310,       // place a train: cell
    TrainPlaceDirection = 311,  //   direction
    LoadConfirm = 700,          // load the saved game?
    SaveConfirm = 710,          // save the game?
};

// The steps that wait for the answer of the yes/no window (the purchase window's included);
// the load and save questions are not among them.
constexpr bool isConfirmStep(CommandStep s) {
    switch (s) {
    case CommandStep::TrackConfirm:
    case CommandStep::TrackRemoveConfirm:
    case CommandStep::StationBuildConfirm:
    case CommandStep::StationRemoveConfirm:
    case CommandStep::LandBuyConfirm:
    case CommandStep::LandSellConfirm:
    case CommandStep::TrainPurchase: return true;
    default: return false;
    }
}

// The steps that move the map cursor to choose a cell.
constexpr bool isCursorStep(CommandStep s) {
    switch (s) {
    case CommandStep::TrackStart:
    case CommandStep::TrackEnd:
    case CommandStep::TrackRemove:
    case CommandStep::StationBuild:
    case CommandStep::StationRemove:
    case CommandStep::LandBuyFirst:
    case CommandStep::LandBuySecond:
    case CommandStep::LandSellFirst:
    case CommandStep::LandSellSecond:
    case CommandStep::TrainPlaceCell: return true;
    default: return false;
    }
}

// The number of a state or step, as the dump prints it.
constexpr int32_t ruleNumber(GameState s) { return static_cast<int32_t>(s); }
constexpr int32_t ruleNumber(CommandStep s) { return static_cast<int32_t>(s); }
