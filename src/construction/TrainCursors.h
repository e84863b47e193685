#pragma once
// The cursors of the train windows and of timetable editing: the type and colour channel of
// the purchase window, the train list's rows, the timetable cursor with its marked range, and
// the train whose command window is open. The game flow changes them only through the
// operations below; drawing and the windows' texts read them.
#include <cstdint>

class TrainCursors {
public:
    // Slots of a timetable day (20 minutes each).
    static constexpr int32_t DIA_SLOTS = 72;
    // Last train type of the purchase window, last colour channel, last row of the list
    // and last train number.
    static constexpr int32_t LAST_TYPE = 24, LAST_CHANNEL = 3, LAST_ROW = 5, LAST_NUMBER = 39;

    // Purchase window: the type shown (m_iBuyTrain: 0 to 24, kept between openings) and the
    // colour channel being edited (m_iBuyTrainClr: 0 none, 1 red, 2 green, 3 blue); the
    // colour proposed for each type is saved with the world (WorldState::buyTrainColour).
    int32_t buyTrain() const { return m_iBuyTrain; }
    int32_t buyTrainClr() const { return m_iBuyTrainClr; }
    // Another type or channel, kept within the range.
    void showBuyTrain(int32_t type);
    void chooseChannel(int32_t channel);
    void dropChannel() { m_iBuyTrainClr = 0; }

    // Train list: the number in its first row (m_iTrainS) and the selected row (m_iTrainC,
    // 0 to 5).
    int32_t trainS() const { return m_iTrainS; }
    int32_t trainC() const { return m_iTrainC; }
    int32_t getSelectedTrainNo() const { return m_iTrainS + m_iTrainC; }
    // False when the list stood there already.
    bool selectTrainRow(int32_t s, int32_t c) {
        if (s == m_iTrainS && c == m_iTrainC) return false;
        m_iTrainS = s;
        m_iTrainC = c;
        return true;
    }

    // Timetable editing: the slot under the cursor (m_iDiaPos, past 71 while a block runs
    // over midnight), the first slot of the marked range (m_iDiaPF, -1 none) and the block
    // length (m_iDiaPS).
    int32_t diaPos() const { return m_iDiaPos; }
    int32_t diaPF() const { return m_iDiaPF; }
    int32_t diaPS() const { return m_iDiaPS; }
    bool marking() const { return m_iDiaPF != -1; }
    // The last slot of the marked range, counted on past the first day when it wraps.
    int32_t rangeEnd() const { return m_iDiaPos < m_iDiaPF ? m_iDiaPos + DIA_SLOTS : m_iDiaPos; }
    // The cursor on slot pos with range first and block length (a timetable opened: no
    // range, block 1).
    void placeDia(int32_t pos, int32_t first = -1, int32_t block = 1) {
        m_iDiaPos = pos;
        m_iDiaPF = first;
        m_iDiaPS = block;
    }
    // No range marked, block 1; the cursor stays.
    void unmark() {
        m_iDiaPF = -1;
        m_iDiaPS = 1;
    }
    // Moves the cursor one step (or one block) back (-1) or forward (1).
    void moveDiaPos(int32_t dir);
    // A junction timetable: the range starts at the cursor; dropped (written or cancelled),
    // the cursor comes back into the day.
    void markPointRange() { m_iDiaPF = m_iDiaPos; }
    void dropPointRange() {
        m_iDiaPos %= DIA_SLOTS;
        m_iDiaPF = -1;
    }
    // A route-point timetable: the range starts at the cursor with block 1; a range written
    // fixes the block length (the first time) and the cursor goes on to the next block.
    void markFormRange() {
        m_iDiaPF = m_iDiaPos;
        m_iDiaPS = 1;
    }
    void fixFormBlock() {
        if (m_iDiaPS == 1) m_iDiaPS = rangeEnd() - m_iDiaPF + 1;
    }
    void nextFormBlock();
    // Cancel in the route-point timetable: false when it had nothing left to undo.
    bool backFormDia();

    // The train whose command window is open (m_iTrainNo: table index, -1 none).
    int32_t trainNo() const { return m_iTrainNo; }
    void openTrain(int32_t index) { m_iTrainNo = index; }
    void closeTrain() { m_iTrainNo = -1; }

private:
    int32_t m_iBuyTrain = 0;
    int32_t m_iBuyTrainClr = 0;
    int32_t m_iTrainS = 0;
    int32_t m_iTrainC = 0;
    int32_t m_iDiaPos = 0;
    int32_t m_iDiaPF = -1;
    int32_t m_iDiaPS = 1;
    int32_t m_iTrainNo = -1;
};
