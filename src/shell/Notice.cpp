/*
 * Holds one message with its end time and draws it as a strip. show replaces whatever was up, and
 * the owner polls expire and repaints when it returns true.
 */
#include "shell/Notice.h"

#include <algorithm>

#include "graphics/DJFont.h"
#include "support/Text.h"

namespace {

constexpr int kPad = 3;

}  // namespace

void Notice::show(const std::string& utf8, uint32_t now) {
    m_text = utf8;
    m_until = now + kShowMs;
}

bool Notice::expire(uint32_t now) {
    // The signed difference survives the wrap of the millisecond counter: a text shown at
    // 0xFFFFFF00 ends at 2744, and at 0xFFFFFFF0 the difference is still negative.
    if (m_text.empty() || static_cast<int32_t>(now - m_until) < 0) return false;
    m_text.clear();
    return true;
}

void Notice::draw(DJFont* font, int clientW, int clientH) {
    const int fh = font ? font->getHeight() : 8;
    // The texts are the shell's own and file names it made, so they always convert.
    const J_String text = utf8ToCp932(m_text).value_or(J_String());
    // Twenty bytes in a 16 high font need 20 * 8 + 6 = 166 pixels; a longer text is cut at the
    // client width.
    const int w = std::max(std::min(text.byteLength() * (fh / 2) + 2 * kPad, clientW), 8);
    const int h = std::max(fh + 2 * kPad, 8);
    m_y = std::max(clientH - h, 0);
    if (m_g.m_iSizeY != h || m_g.m_iSizeX != w) m_g._wm_size(h, w);
    m_g.lock();
    m_g.setColor(Graphics::getColorOfRGB(0, 0, 0));
    m_g.fillRect(0, 0, w, h);
    m_g.setColor(Graphics::getColorOfRGB(255, 255, 255));
    m_g.drawRect(0, 0, w - 1, h - 1);
    if (font && text.byteLength() > 0) {
        m_g.setFont(font);
        m_g.drawString(text.bytes().data(), text.byteLength(), kPad, kPad);
    }
    m_g.unlock(0);
}
