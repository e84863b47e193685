#pragma once
// The timetable strip of one frame: 72 slots of 20 minutes under hour marks, the codes of the
// junction or the route point under the cursor in colour, the timetable cursor or the marked
// range, with the windows around it as the frame flow filled them. It reads the world, the
// session and the frame it is given, and draws with the view's drawing object; the view's
// state is all it writes.
#include <cstdint>
#include <vector>

#include "support/Numbers.h"

class DJFont;
class Session;
class GameWindows;
class WkWnd2;
class WorldState;
struct ViewState;
struct WindowSlots;

// What one frame's strip is drawn for besides the world and the session: the frame's font and
// its height, and the game's windows (the strip's are among them).
struct DiaFrame {
    DJFont* font = nullptr;
    int32_t fontSize = 0;
    const GameWindows& windows;
};

class TrainPanels : private Numbers {
public:
    TrainPanels(const WorldState& world, const Session& session, ViewState& view, const DiaFrame& frame);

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
    // The frame's windows: their table and their slots.
    const WkWnd2& table() const;
    const WindowSlots& wnd() const;

    const WorldState& m_world;
    const Session& m_session;
    ViewState& m_view;
    const DiaFrame m_frame;
};
