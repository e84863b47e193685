#pragma once
// The GL drawing surface: the 2D operations of Graphics drawn with OpenGL into the current
// context, in window pixels, in front of the 3D scene of the frame.
//
// Rectangles, frames and lines cover exactly the pixels the software surface covers, and text
// is drawn from the same rasterised glyphs of DJFont (a texture per character code and size,
// made on first use), so windows and panels look the same in both views. Primitives are drawn
// in call order with the depth test off, so each lies in front of everything drawn before it.
//
// The host keeps the context current while it paints and presents the frame after paint
// returns (buffer swap). fillPolygon stays the software surface's and draws nothing here.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "graphics/Graphics.h"

class Graphics_GL : public Graphics {
public:
    Graphics_GL() = default;
    Graphics_GL(int h, int w) : Graphics(h, w) {}

    void drawLine(int x1, int y1, int x2, int y2) override;
    void drawRect(int x, int y, int w, int h) override;
    using Graphics::drawString;
    void drawString(const char* bytes, int n, int x, int y) override;
    void fillRect(int x, int y, int w, int h) override;
    // Starts a frame: the viewport is set to the surface size.
    void lock() override;
    // Waits for GL to finish the frame; the host swaps the buffers.
    void unlock(int forced) override;

    // Surface colour 0x00BBGGRR back to 0xRRGGBB.
    static int32_t toGLColor(int32_t c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

    // Reads the GL picture into this surface's own buffer, so the harness and tests can look
    // at it like the software surface's (getPixel, writePng).
    void capture();

    // Depth counter of the frame: the number of 2D primitives drawn so far, from -200.
    int32_t m_iDSCnt = -200;

private:
    // Pixel-exact 2D projection, depth test and lighting off.
    void begin2D();
    // Texture of one glyph of the current font, 0 when it has no pixels.
    uint32_t glyphTexture(int code);

    // Per font height: texture id of each character code, 0 when not made yet; made once per
    // context (GLContext), the one numbered m_gliaContext.
    std::unordered_map<int, std::vector<uint32_t>> m_glia;
    uint64_t m_gliaContext = 0;
};
