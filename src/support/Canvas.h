#pragma once
// The canvas base: client size, key counts and the calls between game and host.
#include <cstdint>

#include "support/Host.h"
#include "support/J_String.h"

class Graphics;
class Graphics_GL;

class Canvas {
public:
    explicit Canvas(Host& host) : m_host(host) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Host& m_host;
    // The two drawing surfaces; owned by the host, which presents them.
    Graphics* m_g = nullptr;
    Graphics_GL* m_gl = nullptr;
    int m_iSizeY = 480;
    int m_iSizeX = 480;
    // Per key (scan code, +256 when extended): key-down messages since it went down, max 255.
    uint8_t m_btaKey[512] = {};

    int getWidth() const { return m_iSizeX; }
    int getHeight() const { return m_iSizeY; }
    void repaint() { m_host.repaint(); }
    int getKeypadState() const;

    // Key messages from the host; indexes of 512 and above are ignored.
    void keyDown(int index);
    void keyUp(int index);

    virtual void _wm_size(int h, int w);
    // Typed text from the host's entry line, handed to the canvas that asked for it.
    virtual void processIMEEvent(const J_String&) {}
};
