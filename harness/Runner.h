#pragma once
// Runs the game headless the way the desktop program does, on a virtual clock: one tick per
// virtual millisecond, a paint after every tick that asked for one (on the 3D surface while
// the 3D view is shown in play), key and mouse events as the window would deliver them, and
// typed text handed over as the edit line hands it on Enter.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "Args.h"
#include "Json.h"
#include "Script.h"
#include "graphics/Graphics.h"
#include "support/Host.h"

class Game;
class Graphics_GL;

// Prints message boxes and browser launches on the error stream instead of a desktop.
class HarnessHost : public VirtualHost {
public:
    explicit HarnessHost(std::ostream& err) : m_err(err) {}
    bool launchBrowser(const std::string& url, std::string& error) override;
    void messageBox(const J_String& text) override;

private:
    std::ostream& m_err;
};

class Runner {
public:
    // Exit codes of a run.
    static constexpr int OK = 0;
    static constexpr int EXPECT_FAILED = 1;
    static constexpr int BAD_SCRIPT = 2;

    // settings: directories, seed and server as the run uses them.
    Runner(int width, int height, const Settings& settings, std::ostream& err);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    // Runs the commands in order; the first failure ends the run with its exit code.
    // scriptName prefixes the messages ("name:line: ...").
    int run(const Script& script, const std::string& scriptName);
    // One command; OK or the exit code of its failure (message already printed).
    int execute(const Command& c);

    // Lets ms virtual milliseconds pass, one tick each, painting when the game asks.
    void advance(int64_t ms);
    void tick();
    // Paints now on the surface the shell would choose.
    void paint();
    // The picture of the last paint (the 3D surface's pixels read back when it was used).
    const Graphics& picture();

    Game& game() { return *m_game; }
    HarnessHost& host() { return m_host; }
    int64_t ticks() const { return m_ticks; }
    int64_t paints() const { return m_paints; }

private:
    int fail(int code, const std::string& message);
    void keyDown(int index);
    void keyUp(int index);
    void mouseMove(int x, int y);
    void resize(int w, int h);
    int typeText(const Command& c);
    int expect(const Command& c);
    int writeShot(const std::string& path);
    int writeDump(const std::string& path);
    bool threeD() const;

    std::ostream& m_err;
    HarnessHost m_host;
    std::unique_ptr<Game> m_game;
    Graphics m_g;
    std::unique_ptr<Graphics_GL> m_gl;
    bool m_glFailed = false;
    bool m_lastPaintGL = false;
    int m_seenRepaints = 0;
    int64_t m_ticks = 0;
    int64_t m_paints = 0;
    // Tick count at the last key release: a key pressed before the game has scanned that
    // release waits one tick, as no hand is faster than that.
    int64_t m_lastRelease = -1;
    bool m_leftDown = false;
    bool m_rightDown = false;
    std::string m_scriptName;
    int m_line = 0;
};

// The whole program after its command line: the exit code.
int runHarness(const HarnessArgs& args, std::ostream& err);
