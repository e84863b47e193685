#pragma once
// Screen units of the 2D map for one canvas: y grows upward from the bottom edge; the view
// centre (rail units) sits at the middle of the canvas, a cell is blockSize pixels. Pixel rows
// count from the top. Integer arithmetic, divisions in the order written.
#include <cstdint>

struct ScreenCoords {
    int32_t viewY = 0, viewX = 0;  // the view centre, rail units (64 to a cell)
    int32_t blockSize = 1;         // pixels of one cell
    int32_t sizeY = 0, sizeX = 0;  // the canvas

    int32_t getSYfromRY(int32_t y) const { return (y - viewY) * blockSize / 64 + sizeY / 2; }
    int32_t getRYfromSY(int32_t y) const { return (y - sizeY / 2) * 64 / blockSize + viewY; }
    int32_t getSXfromRX(int32_t x) const { return (x - viewX) * blockSize / 64 + sizeX / 2; }
    int32_t getRXfromSX(int32_t x) const { return (x - sizeX / 2) * 64 / blockSize + viewX; }
    int32_t getSYfromMY(int32_t y) const { return getSYfromRY(64 * y); }
    int32_t getSXfromMX(int32_t x) const { return getSXfromRX(64 * x); }
    int32_t getPYfromRY(int32_t y) const { return sizeY - getSYfromRY(y); }
    int32_t getPYfromMY(int32_t y) const { return sizeY - getSYfromMY(y) - 1; }
};
