#pragma once
// Why a construction command is refused or cut short: the game texts (UTF-8) that estimates
// give as their refusal or notice. One object each, so that a step can tell which refusal
// it holds.
namespace command_text {

inline constexpr char kNoFunds[] = "資金不足です";
inline constexpr char kNoTrack[] = "線路がありません";
inline constexpr char kNoStation[] = "駅がありません";
inline constexpr char kNoGround[] = "建設できない場所です";
// No train in the slot (to sell), or none on the track (to take off or to turn).
inline constexpr char kNoTrain[] = "列車がありません";
// No junction or route point with a timetable at the cell.
inline constexpr char kNoTimetable[] = "ダイヤがありません";
// A table is full: the run or the cut of a track cell needs a slot of the track table or
// of the junction table that is not there, or 40 stations stand.
inline constexpr char kRailLimit[] = "線路数上限です";
inline constexpr char kPointLimit[] = "ポイント数上限です";
inline constexpr char kStationLimit[] = "駅数の上限です";

}  // namespace command_text
