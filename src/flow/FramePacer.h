#pragma once
// The pace of the frames: the platform time of the last refresh step, from which the
// simulation's real-time budget is measured. The game flow owns it and steps it for every
// frame shown; painting neither reads nor changes it.
#include <algorithm>
#include <cstdint>

class FramePacer {
public:
    // Play starts at `now`: a whole refresh interval passes before the budget is spent.
    void restart(uint32_t now) { m_lastRefresh = now; }
    // A frame is shown at `now`: at most one refresh interval is consumed per frame, and
    // the backlog stays under ten intervals (unsigned, so across the clock's wrap).
    void frameShown(uint32_t now, uint32_t interval) {
        m_lastRefresh += std::min(interval, now - m_lastRefresh);
        if (now - m_lastRefresh > 10 * interval) m_lastRefresh = now;
    }
    uint32_t lastRefresh() const { return m_lastRefresh; }

private:
    uint32_t m_lastRefresh = 0;
};
