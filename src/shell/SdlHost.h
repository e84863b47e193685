#pragma once
// The game's host in the desktop program: SDL's millisecond clock, paint requests collected
// for the main loop, the text-entry request, the browser and message boxes.
#include <SDL2/SDL.h>

#include <functional>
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
    // Shows a message inside the game window until the player closes it; without it (no
    // window yet) the desktop's message box is used.
    std::function<void(const J_String&)> m_showMessage;
    bool m_repaintWanted = false;
    bool m_imeWanted = false;
    bool m_imePassword = false;
};
