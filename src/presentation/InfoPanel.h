#pragma once
// The opening of a full-canvas information window (graphs, help): black ground, a one-pixel
// white frame and the title in white at the padding, so both windows look alike.
#include "support/J_String.h"

class DJFont;
class WkGrph;

namespace InfoPanel {
void open(WkGrph& g, int w, int h, DJFont* titleFont, const J_String& title, int pad);
}
