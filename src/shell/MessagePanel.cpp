/*
 * Breaks a message into lines, adds a closing hint and paints both into a surface of its own,
 * leaving position, lines and font for the caller to read. draw tries the fonts in turn, and
 * layOut wraps the text for each until one fits. Both derive margin, padding and width from the
 * font height by the same formulas, so these have to change together.
 */
#include "shell/MessagePanel.h"

#include <algorithm>
#include <string>

#include "graphics/DJFont.h"
#include "support/Text.h"

namespace {

// The game's window colours: dark blue with a white frame and white text.
const int32_t kBack = Graphics::getColorOfRGB(0x00, 0x00, 0x99);
const int32_t kInk = Graphics::getColorOfRGB(0xFF, 0xFF, 0xFF);
// The smallest panel drawn, for a client area smaller than any font.
constexpr int kMinSide = 8;

}  // namespace

J_String MessagePanel::closeHint() { return sj("Enterで閉じる"); }

std::vector<J_String> MessagePanel::wrap(const J_String& text, int columns) {
    std::vector<J_String> out;
    const std::string& b = text.bytes();
    const size_t n = static_cast<size_t>(textByteCount(text));
    const size_t cols = static_cast<size_t>(std::max(columns, 2));
    std::string line;
    for (size_t i = 0; i < n;) {
        if (b[i] == '\n') {
            out.push_back(J_String::fromBytes(line));
            line.clear();
            ++i;
            continue;
        }
        const size_t len = J_String::_isZen(static_cast<int8_t>(b[i])) && i + 1 < n ? 2 : 1;
        if (line.size() + len > cols) {
            out.push_back(J_String::fromBytes(line));
            line.clear();
        }
        line.append(b, i, len);
        i += len;
    }
    // A line end at the very end of the text adds no blank line, while an empty text still gives
    // one empty line.
    if (!line.empty() || out.empty()) out.push_back(J_String::fromBytes(line));
    return out;
}

bool MessagePanel::layOut(const J_String& text, int fh, int clientW, int clientH) {
    const int margin = fh / 2;
    const int pad = fh / 2;
    const int w = std::max(clientW - 2 * margin, kMinSide);
    // With fh = 16 and a 480 x 480 area, w is 464, a line holds (464 - 16) / 8 = 56 bytes, and
    // room below is (480 - 16 - 16) / 16 = 28 lines.
    m_lines = wrap(text, (w - 2 * pad) / std::max(fh / 2, 1));
    m_lines.push_back(J_String());
    m_lines.push_back(closeHint());
    const int room = std::max((clientH - 2 * margin - 2 * pad) / fh, 1);
    if (static_cast<int>(m_lines.size()) <= room) return true;
    J_String hint = m_lines.back();
    m_lines.resize(static_cast<size_t>(room));
    // The hint replaces the last line kept; with room for one line, only the hint is left.
    m_lines.back() = hint;
    return false;
}

void MessagePanel::draw(const J_String& text, const std::vector<DJFont*>& fonts, int clientW, int clientH) {
    m_font = nullptr;
    int fh = 2;
    for (DJFont* f : fonts) {
        if (!f || f->getHeight() < 2) continue;
        m_font = f;
        fh = f->getHeight();
        // Each call overwrites m_lines, so when no font fits, the last usable one stands with its
        // shortened text.
        if (layOut(text, fh, clientW, clientH)) break;
    }
    // Without a usable font the lines still give the box its size, but no text is drawn.
    if (!m_font) layOut(text, fh, clientW, clientH);
    const int margin = fh / 2;
    const int pad = fh / 2;
    const int w = std::max(clientW - 2 * margin, kMinSide);
    const int h = std::max(static_cast<int>(m_lines.size()) * fh + 2 * pad, kMinSide);
    m_x = margin;
    m_y = std::max((clientH - h) / 2, 0);
    if (m_g.m_iSizeY != h || m_g.m_iSizeX != w) m_g._wm_size(h, w);
    m_g.lock();
    m_g.setColor(kBack);
    m_g.fillRect(0, 0, w, h);
    m_g.setColor(kInk);
    m_g.drawRect(1, 1, w - 2, h - 2);
    if (m_font) {
        m_g.setFont(m_font);
        for (size_t i = 0; i < m_lines.size(); ++i)
            m_g.drawString(m_lines[i], pad, pad + static_cast<int>(i) * fh);
    }
    m_g.unlock(0);
}
