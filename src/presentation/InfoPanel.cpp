/*
 * Fills the whole canvas, covering whatever was drawn before, and leaves the title font and white
 * set, so callers choose their own for the body.
 */
#include "presentation/InfoPanel.h"

#include "graphics/WkGrph.h"

namespace {
constexpr int32_t BACK = 0x000000;
constexpr int32_t FRAME = 0xFFFFFF;
constexpr int32_t INK = 0xFFFFFF;
}  // namespace

void InfoPanel::open(WkGrph& g, int w, int h, DJFont* titleFont, const J_String& title, int pad) {
    g.setColor(BACK);
    g.fillRect(0, 0, w, h);
    g.setColor(FRAME);
    g.drawRect(1, 1, w - 2, h - 2);
    g.setFont(titleFont);
    g.setColor(INK);
    g.drawString(title, pad, pad);
}
