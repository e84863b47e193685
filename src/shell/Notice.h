#pragma once
// A short message at the bottom of the window (a screenshot taken or not), drawn over the
// game's picture for a few seconds.
#include <cstdint>
#include <string>

#include "graphics/Graphics.h"

class DJFont;

class Notice {
public:
    static constexpr uint32_t kShowMs = 3000;

    void show(const std::string& utf8, uint32_t now);
    bool visible() const { return !m_text.empty(); }
    // True once when the time is up: the picture under it must be painted again.
    bool expire(uint32_t now);
    // Draws the strip for a client area of clientW x clientH; then x(), y() and surface().
    void draw(DJFont* font, int clientW, int clientH);
    const Graphics& surface() const { return m_g; }
    int x() const { return 0; }
    int y() const { return m_y; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;  // UTF-8; empty when none is shown
    uint32_t m_until = 0;
    Graphics m_g;
    int m_y = 0;
};
