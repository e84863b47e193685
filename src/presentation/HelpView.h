#pragma once
// The help screen: the keys, the mouse and the first steps of a railway, in Japanese, wrapped
// to the canvas width in the given font and scrolled by whole lines.
#include <vector>

#include "support/J_String.h"

class DJFont;
class WkGrph;

class HelpView {
public:
    // The help text, one paragraph per entry (an empty one is a blank line).
    static const std::vector<J_String>& paragraphs();
    // The lines as drawn for a canvas of width w in a font of height f.
    static std::vector<J_String> lines(int w, int f);
    // How many lines the body shows at once on a canvas of w x h.
    static int rows(int h, int titleF, int f);
    // The last line index the view can start at.
    static int maxTop(int w, int h, int titleF, int f);
    // Draws the help from line `top` over w x h.
    static void draw(WkGrph& g, int top, int w, int h, DJFont* titleFont, DJFont* font);
};
