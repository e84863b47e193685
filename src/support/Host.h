#pragma once
// What the game needs from the platform, so the core never touches SDL, X11 or curl.
#include <cstdint>
#include <string>

class J_String;

class Host {
public:
    virtual ~Host() = default;
    // Milliseconds since some start, wrapping like the platform clock.
    virtual uint32_t timeGetTime() = 0;
    // Ask for a paint soon, without clearing the window first.
    virtual void repaint() = 0;
    // Open the text-entry line; the text arrives through Canvas::processIMEEvent.
    virtual void imeOn(bool password) = 0;
    // Open a web page in the user's browser; false when that failed (and why in `error`).
    virtual bool launchBrowser(const std::string& url, std::string& error) = 0;
    // A message box the player has to acknowledge (stderr where there is no window).
    virtual void messageBox(const J_String& text) = 0;
};

// A host on a virtual clock: the harness and the tests move time by hand.
class VirtualHost : public Host {
public:
    uint32_t now = 0;
    int repaints = 0;
    int imeRequests = 0;
    bool imePassword = false;
    int messageBoxes = 0;
    std::string lastUrl;

    uint32_t timeGetTime() override { return now; }
    void repaint() override { ++repaints; }
    void imeOn(bool password) override { ++imeRequests; imePassword = password; }
    bool launchBrowser(const std::string& url, std::string&) override { lastUrl = url; return true; }
    void messageBox(const J_String&) override { ++messageBoxes; }
};
