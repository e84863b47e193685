#pragma once
// Putting pictures on the window through its GL context.
#include <cstdint>

class Graphics;

// Sets the viewport and a pixel-exact projection for a client area of w x h.
void presentSetViewport(int w, int h);
// Draws the 2D surface's pixels at the top-left of the client area (the surface keeps its own
// size: a canvas bigger than the window is clipped).
void presentSurface(const Graphics& g, int clientH);
// Draws `pixels` (0xAARRGGBB rows, top row first) at client position (x, y).
void presentPixels(const uint32_t* pixels, int w, int h, int x, int y, int clientH);
