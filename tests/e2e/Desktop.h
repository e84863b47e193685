#pragma once
// A throw-away X display for window tests: Xvfb, child processes with their own environment,
// xdotool for input and Xlib for screenshots and the window manager's close message.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB, top row first
};

// A started program; the destructor kills it if it is still running.
class Child {
public:
    Child() = default;
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::string& logFile);
    ~Child();
    Child(Child&& o) noexcept : m_pid(o.m_pid) { o.m_pid = -1; }
    Child& operator=(Child&& o) noexcept;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    // Waits up to `ms` for the exit; the exit code, -2 on a timeout, 128+n after signal n.
    int wait(int ms);
    void kill();

private:
    pid_t m_pid = -1;
};

// Runs a program to its end (up to `ms`) and returns its exit code and its stdout.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::string& out, int ms = 30000);

class Desktop {
public:
    // Starts Xvfb with one screen of w x h x 24 (and more of its options); check ok() first.
    Desktop(int w, int h, const std::vector<std::string>& xvfbOptions = {});
    ~Desktop();
    bool ok() const { return m_display != nullptr; }
    const std::string& error() const { return m_error; }
    // DISPLAY=:n, for the environment of programs on this display.
    std::string displayEnv() const { return "DISPLAY=" + m_name; }

    // The first mapped window of a client whose WM_CLASS is `cls`; 0 when none appears in ms.
    unsigned long findWindow(const std::string& cls, int ms);
    bool capture(unsigned long window, Picture& pic);
    // True once a window manager has announced itself on the screen (within ms).
    bool hasWindowManager(int ms);
    // The window's client rectangle on the screen.
    bool geometry(unsigned long window, int& x, int& y, int& w, int& h);
    // Sets the X resources (as xrdb would), e.g. the desktop's "Xft.dpi:\t144\n".
    bool setResources(const std::string& text);
    // What a window manager sends when the close button is pressed.
    bool sendClose(unsigned long window);
    // A text property of the window (WM_NAME, _NET_WM_NAME, ...) decoded to UTF-8 by its
    // type, as a window manager reads it; nullopt when the window has none.
    std::optional<std::string> textProperty(unsigned long window, const std::string& name);
    // The first picture of the window's _NET_WM_ICON; false when it has none.
    bool icon(unsigned long window, Picture& pic);
    // xdotool with the given arguments on this display; true on exit code 0.
    bool xdotool(const std::vector<std::string>& args);

private:
    pid_t m_serverPid = -1;
    void* m_display = nullptr;  // Display*
    std::string m_name;
    std::string m_error;
};

// Count of pixels that differ between a and b outside the rectangle skip (x, y, w, h); -1
// when the sizes differ. The first difference goes into fx, fy.
long differingPixels(const Picture& a, const Picture& b, int skipX, int skipY, int skipW, int skipH,
                     int& fx, int& fy);
bool loadPicture(const std::string& path, Picture& pic, std::string& error);
bool savePicture(const std::string& path, const Picture& pic, std::string& error);
