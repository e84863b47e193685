#pragma once
// The timetable strip of one frame: 72 slots of 20 minutes under hour marks, the codes of the
// junction or the route point under the cursor in colour, the timetable cursor or the marked
// range, with the windows around it as the frame flow filled them. It reads the game and
// draws with the view's drawing object; the view's state is all it writes.
#include <cstdint>
#include <vector>

#include "support/Numbers.h"

class MainCanvas;
class WorldState;
struct ViewState;

class TrainPanels : private Numbers {
public:
    TrainPanels(const MainCanvas& game, ViewState& view);

    // The strip of the junction, or of the route point with its station figures, under the
    // cursor.
    void putPointDia() const;
    void putFormDia() const;
    void putDiaMain() const;
    // Origin of the strip: slot i is the cell at (x0 + i dx, y0), dx by 3 dy.
    int32_t getDiaX0() const;
    int32_t getDiaY0() const;
    void putDiaGraduation() const;
    void putDiaData(const std::vector<int8_t>& values, int32_t start) const;

private:
    const MainCanvas& m_game;
    const WorldState& m_world;
    ViewState& m_view;
};
