#pragma once
// The canvas base: client size, key counts and the calls between game and host.
#include <cstdint>

#include "support/CanvasSize.h"
#include "support/Host.h"
#include "support/J_String.h"

class Canvas {
public:
    explicit Canvas(Host& host) : m_host(host) {}
    virtual ~Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int getWidth() const { return m_size.getWidth(); }
    int getHeight() const { return m_size.getHeight(); }
    // The size alone, for those that draw for the canvas and must not reach the host.
    const CanvasSize& size() const { return m_size; }
    void repaint() { m_host.repaint(); }
    int getKeypadState() const;

    // Key messages from the host; indexes of 512 and above are ignored.
    void keyDown(int index);
    void keyUp(int index);
    // Key-down messages of one key since it went down (0 when up or out of range).
    int keyCount(int index) const;

    virtual void _wm_size(int h, int w);
    // Typed text from the host's entry line, handed to the canvas that asked for it.
    virtual void processIMEEvent(const J_String&) {}

private:
    Host& m_host;
    CanvasSize m_size;
    // Per key (scan code, +256 when extended): key-down messages since it went down, max 255.
    uint8_t m_btaKey[512] = {};
};
