#pragma once
// Draws the text-entry line: a white box over the top tenth of the client area with the
// entry's text in the game's current font, the tail kept in view, and a caret.
#include <cstdint>

#include "graphics/Graphics.h"

class DJFont;
class TextEntry;

class EditLine {
public:
    void draw(const TextEntry& entry, DJFont* font, int clientW, int clientH);
    const uint32_t* pixels() const { return m_g.pixels(); }
    int width() const { return m_g.bufferWidth(); }
    int height() const { return m_g.bufferHeight(); }
    const Graphics& surface() const { return m_g; }

private:
    Graphics m_g;
};
