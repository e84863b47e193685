/*
 * Paints the entry line into a surface of its own, resized only when the wanted size changes, and
 * leaves putting it on the window to the caller.
 */
#include "shell/EditLine.h"

#include <algorithm>
#include <string>

#include "graphics/DJFont.h"
#include "shell/TextEntry.h"
#include "support/Text.h"

void EditLine::draw(const TextEntry& entry, DJFont* font, int clientW, int clientH) {
    int h = std::max(clientH / 10, 8);
    int w = std::max(clientW, 8);
    if (m_g.m_iSizeY != h || m_g.m_iSizeX != w) m_g._wm_size(h, w);
    m_g.lock();
    m_g.setColor(Graphics::getColorOfRGB(255, 255, 255));
    m_g.fillRect(0, 0, w, h);
    m_g.setColor(Graphics::getColorOfRGB(0, 0, 0));
    m_g.drawRect(0, 0, w - 1, h - 1);
    if (font) {
        m_g.setFont(font);
        int fh = font->getHeight();
        // Every byte of CP932 text is half the font height wide: keep the last bytes that fit.
        J_String text = utf8ToCp932(entry.displayText()).value_or(J_String());
        int fit = std::max((w - 6) / std::max(fh / 2, 1) - 1, 0);
        const std::string& b = text.bytes();
        // Whole characters are dropped from the front, so the tail does not begin on the second
        // byte of a pair. With w = 480 and fh = 16, fit is 474 / 8 - 1 = 58 bytes and the caret
        // stands at 3 + 58 * 8 = 467, inside the frame.
        size_t start = 0;
        while (static_cast<int>(b.size() - start) > fit)
            start += J_String::_isZen(static_cast<int8_t>(b[start])) ? 2 : 1;
        int n = static_cast<int>(b.size() - start);
        int y = (h - fh) / 2;
        if (n > 0) m_g.drawString(b.data() + start, n, 3, y);
        int cx = 3 + n * (fh / 2);
        m_g.drawLine(cx, y, cx, y + fh - 1);
    }
    m_g.unlock(0);
}
