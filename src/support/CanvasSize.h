#pragma once
// The canvas's client size as the host last gave it: read by whoever lays out or draws for
// it, set only by the canvas it belongs to (through its size message).

class CanvasSize {
public:
    int getWidth() const { return m_iSizeX; }
    int getHeight() const { return m_iSizeY; }

private:
    friend class Canvas;
    int m_iSizeY = 480;
    int m_iSizeX = 480;
};
