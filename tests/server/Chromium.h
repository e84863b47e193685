#pragma once
// A headless Chromium for the page tests: the DOM a page ends with, and screenshots.
#include <string>
#include <vector>

namespace servertest {

// SUISEN_CHROMIUM, else chromium on PATH; empty when there is none.
std::string findChromium();

class Chromium {
public:
    // A fresh profile in dir (removed with the object).
    Chromium(std::string binary, const std::string& dir);
    ~Chromium();
    Chromium(const Chromium&) = delete;
    Chromium& operator=(const Chromium&) = delete;

    // The serialised DOM after the page (and whatever it navigates to) has loaded; empty on failure.
    std::string dumpDom(const std::string& url);
    // A screenshot of the window's size to png; false on failure.
    bool screenshot(const std::string& url, int width, int height, const std::string& png);

private:
    std::string run(std::vector<std::string> args, bool& ok);
    std::string m_binary, m_profile;
};

}  // namespace servertest
