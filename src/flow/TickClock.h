#pragma once
// The tick's time of one game: the platform time of the previous tick, the real time owed to
// the simulation and the running tick's ms; and its frames: the pacing of the refresh steps
// (FramePacer), whether a frame is being drawn and whether the next one must draw the map.
// Changed only through the operations below; everybody may read it.
#include <cstdint>

#include "flow/FramePacer.h"

class TickClock {
public:
    // Start-up at platform time now: the next tick counts from here; no frame is being drawn.
    void boot(uint32_t now) {
        m_bPaint = 0;
        m_dwCount = now;
    }
    // A tick at platform time now: its elapsed ms, at most 16 (unsigned, so across the
    // clock's wrap).
    int32_t elapse(uint32_t now) {
        const uint32_t d = now - m_dwCount;
        m_dwCount = now;
        m_iTickMs = d > 16 ? 16 : static_cast<int32_t>(d);
        return m_iTickMs;
    }
    int32_t tickMs() const { return m_iTickMs; }

    // The real time owed to the simulation: nothing (a pause drops it), e more ms with the
    // whole refresh intervals of rate ms now due returned (at most 1023 ms, and then nothing
    // more is owed), and what a frame of the simulation used.
    int32_t nextCount() const { return m_iNextCount; }
    void dropOwed() { m_iNextCount = 0; }
    int32_t owe(int32_t e, int32_t rate) {
        m_iNextCount += e;
        int32_t n = m_iNextCount / rate * rate;
        if (n >= MAX_OWED) {
            n = MAX_OWED;
            m_iNextCount = 0;
        }
        return n;
    }
    void repay(int32_t ms) { m_iNextCount -= ms; }
    // Play starts at platform time now: nothing is owed, and a whole refresh interval passes
    // before the simulation's budget is spent.
    void startPlay(uint32_t now) {
        m_iNextCount = 0;
        m_pacer.restart(now);
    }

    // The frames. The pacer alone restarted (see FramePacer::restart); a frame begun at
    // platform time now with the refresh interval, during which the tick asks for no other
    // frame; the frame ended, having drawn the map (mapDrawn) or not; the next frame to draw
    // the map even under an open menu (after a load, or an information window closed).
    const FramePacer& pacer() const { return m_pacer; }
    void restartPacer(uint32_t now) { m_pacer.restart(now); }
    void frameStarted(uint32_t now, uint32_t interval) {
        m_pacer.frameShown(now, interval);
        m_bPaint = 1;
    }
    void frameEnded(bool mapDrawn) {
        if (mapDrawn) m_bPutMap = 0;
        m_bPaint = 0;
    }
    void wantMap() { m_bPutMap = 1; }
    int32_t paint() const { return m_bPaint; }
    int8_t putMap() const { return m_bPutMap; }

private:
    static constexpr int32_t MAX_OWED = 1023;

    // Platform milliseconds at the previous tick.
    uint32_t m_dwCount = 0;
    // Real milliseconds accumulated and not yet turned into game time.
    int32_t m_iNextCount = 0;
    // Elapsed real milliseconds of the running tick (at most 16).
    int32_t m_iTickMs = 0;
    // The time of the last refresh step, stepped for every frame shown.
    FramePacer m_pacer;
    // 1 while a frame is drawn; the tick asks for no other frame meanwhile.
    int32_t m_bPaint = 0;
    // Draw the map at the next frame even under an open menu (after a load).
    int8_t m_bPutMap = 0;
};
