#pragma once
// A message the player acknowledges, drawn inside the game window in the game's own font.
// The desktop's simple message box draws with the X server's core fonts, which on many
// displays have no Japanese glyphs, and it leaves the game window unpainted while it waits.
#include <vector>

#include "graphics/Graphics.h"
#include "support/J_String.h"

class DJFont;

class MessagePanel {
public:
    // The line under the message that says how to close it.
    static J_String closeHint();
    // The text's lines, each at most `columns` bytes, broken at line ends and else between
    // characters (never inside a two-byte character).
    static std::vector<J_String> wrap(const J_String& text, int columns);

    // Lays the panel out for a client area of clientW x clientH and draws it in the largest
    // of `fonts` (largest first) that shows every line, else in the last one.
    void draw(const J_String& text, const std::vector<DJFont*>& fonts, int clientW, int clientH);
    // Where the panel goes on the client area, and its picture.
    int x() const { return m_x; }
    int y() const { return m_y; }
    const Graphics& surface() const { return m_g; }
    // The lines drawn, the hint included; fewer than the text has when the client area is too
    // low for all of them.
    const std::vector<J_String>& lines() const { return m_lines; }
    // The font the panel was drawn in.
    DJFont* font() const { return m_font; }

private:
    // The lines for a font; false when the client area is too low for all of them (the
    // first ones and the hint are kept).
    bool layOut(const J_String& text, int fh, int clientW, int clientH);

    Graphics m_g;
    DJFont* m_font = nullptr;
    std::vector<J_String> m_lines;
    int m_x = 0;
    int m_y = 0;
};
