#pragma once
// The game's host in the desktop program: SDL's millisecond clock, paint requests collected
// for the main loop, the text-entry request, the browser and message boxes.
#include <SDL2/SDL.h>

#include <string>

#include "support/Host.h"

class SdlHost : public Host {
public:
    uint32_t timeGetTime() override { return SDL_GetTicks(); }
    void repaint() override { m_repaintWanted = true; }
    void imeOn(bool password) override {
        m_imeWanted = true;
        m_imePassword = password;
    }
    bool launchBrowser(const std::string& url, std::string& error) override;
    void messageBox(const J_String& text) override;

    SDL_Window* m_window = nullptr;
    bool m_repaintWanted = false;
    bool m_imeWanted = false;
    bool m_imePassword = false;
};
