#include "shell/SdlHost.h"

#include <cstdio>

#include "support/Browser.h"
#include "support/Text.h"

bool SdlHost::launchBrowser(const std::string& url, std::string& error) {
    return launchWithXdgOpen(url, error);
}

void SdlHost::messageBox(const J_String& text) {
    std::string utf8 = cp932ToUtf8(text);
    // Also on stderr, where a log keeps it after the message is closed.
    std::fprintf(stderr, "suisen: %s\n", utf8.c_str());
    if (m_showMessage) {
        m_showMessage(text);
        return;
    }
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "翠線街路図5", utf8.c_str(), m_window) != 0)
        std::fprintf(stderr, "suisen: the message box could not be shown: %s\n", SDL_GetError());
}
