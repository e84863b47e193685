#include "shell/Window.h"
#include "flow/GameFlow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_shape.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <ctime>
#include <vector>
#include <string>

#include "flow/Mouse.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/DJFont.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics_GL.h"
#include "presentation/ViewState.h"
#include "shell/DisplayDensity.h"
#include "shell/EditLine.h"
#include "shell/KeyMap.h"
#include "shell/MessagePanel.h"
#include "shell/Notice.h"
#include "shell/Present.h"
#include "shell/Screenshot.h"
#include "shell/SdlHost.h"
#include "shell/StopSignals.h"
#include "shell/TextEntry.h"
#include "shell/WindowIdentity.h"
#include "shell/WindowPlace.h"
#include "shell/net/CurlTransport.h"
#include "support/Paths.h"
#include "support/Text.h"

namespace {

constexpr const char* kCaption = "翠線街路図5";

void warn(const std::string& what) { std::fprintf(stderr, "suisen: %s\n", what.c_str()); }

// Everything the window owns while it runs.
class GameWindow {
public:
    explicit GameWindow(const ShellOptions& o) : m_opt(o) {}
    ~GameWindow();
    int run();

private:
    bool open();
    void resize(int w, int h);
    void handle(const SDL_Event& e);
    void handleKey(const SDL_KeyboardEvent& k, bool down);
    void afterTick();
    void handleEntryKey(const SDL_KeyboardEvent& k);
    void paintFrame();
    void updateShape();
    void openEntry();
    void requestClose();
    void stopForSignal();
    void showMessage(const J_String& text);
    void captureBackdrop();
    void readFrame(std::vector<uint32_t>& pixels, int& w, int& h);
    bool handleShellKey(SDL_Scancode key);
    void toggleFullscreen();
    void takeScreenshot();
    void rememberPlace();
    void paintMessage(const J_String& text);

    ShellOptions m_opt;
    SDL_Window* m_window = nullptr;
    WindowContext m_ctx;
    bool m_shaped = false;
    SdlHost m_host;
    Graphics m_g;
    Graphics_GL m_gl;
    std::unique_ptr<Game> m_mc;
    TextEntry m_entry;
    EditLine m_editLine;
    int m_w = 0;
    int m_h = 0;
    bool m_running = true;
    // The player closed the window during a free game: the save question is up, and the
    // window closes once it has been answered.
    bool m_closeAsked = false;
    bool m_exposed = false;
    // The last frame was the GL 3D view (its picture is not in the software surface).
    bool m_last3D = false;
    // Full screen (F11), and the window's size and place to go back to.
    bool m_fullscreen = false;
    WindowRect m_windowed;
    // The screenshot key's message.
    Notice m_notice;
    // A message open inside the window: the picture under it, and a resize that waits for
    // the game's tick to be over.
    MessagePanel m_panel;
    std::vector<uint32_t> m_backdrop;
    int m_backdropW = 0;
    int m_backdropH = 0;
    bool m_resizePending = false;
    // A key or button pressed and released between two ticks would never be seen down: its
    // release waits for the tick after the press.
    std::bitset<512> m_keyPressedSinceTick;
    std::vector<int> m_deferredKeyUps;
    // The same for a mouse button, whose state the game reads from one field.
    struct TapButton {
        MouseButton button;
        bool pressedSinceTick = false;
        bool upDeferred = false;
        void press(Session& s) {
            s.pressMouse(button);
            pressedSinceTick = true;
            upDeferred = false;
        }
        void release(Session& s) {
            if (pressedSinceTick) upDeferred = true;
            else s.releaseMouse(button);
        }
        void afterTick(Session& s) {
            if (upDeferred) s.releaseMouse(button);
            pressedSinceTick = upDeferred = false;
        }
    };
    TapButton m_mouseL{MouseButton::Left}, m_mouseR{MouseButton::Right};
};

GameWindow::~GameWindow() {
    m_mc.reset();
    m_ctx.destroy();
    if (m_window) SDL_DestroyWindow(m_window);
}

bool GameWindow::open() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    // The first display places the default window; all of them together are where a
    // remembered place must still be seen.
    SDL_Rect first{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &first);
    SDL_Rect all = first;
    for (int i = 1; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0) SDL_UnionRect(&all, &b, &all);
    }
    const WindowRect work{first.x, first.y, first.w, first.h};
    const RememberedPlace remembered =
        m_opt.placed ? RememberedPlace{} : loadPlace(configDirectory(m_opt.settings), {all.x, all.y, all.w, all.h});
    const WindowRect place = chooseWindowRect(m_opt, remembered, work, m_opt.sized ? 0.0 : displayDpi());
    m_windowed = place;
    const int x = place.x, y = place.y;

    // Hidden until its title and icon are set, so a window manager sees them as it maps it.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (m_opt.popup) flags |= SDL_WINDOW_BORDERLESS;
    if (m_opt.tool && !m_opt.alpha && !m_opt.colorKey) flags |= SDL_WINDOW_UTILITY | SDL_WINDOW_SKIP_TASKBAR;

    if (m_opt.colorKey) {
        m_window = SDL_CreateShapedWindow(kCaption, x, y, place.w, place.h, flags);
        if (m_window) m_shaped = true;
        else warn(std::string("this display cannot make black transparent (-c): ") + SDL_GetError());
    }
    if (!m_window) m_window = SDL_CreateWindow(kCaption, x, y, place.w, place.h, flags);
    if (!m_window) {
        warn(std::string("cannot open a window: ") + SDL_GetError());
        return false;
    }
    setWindowIdentity(m_window, kCaption);
    SDL_ShowWindow(m_window);
    if (!m_ctx.create(m_window)) {
        warn(std::string("cannot create an OpenGL context: ") + SDL_GetError());
        return false;
    }
    // The tick must not wait for the display's refresh.
    SDL_GL_SetSwapInterval(0);
    if (m_opt.alpha && SDL_SetWindowOpacity(m_window, static_cast<float>(*m_opt.alpha) / 255.0f) != 0)
        warn(std::string("this display cannot make the window translucent (-a): ") + SDL_GetError());
    m_host.m_window = m_window;
    return true;
}

void GameWindow::resize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    m_w = w;
    m_h = h;
    m_ctx.makeCurrent();
    presentSetViewport(w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_g._wm_size(h, w);
    m_gl._wm_size(h, w);
    m_mc->wm_size(h, w);
}

void GameWindow::requestClose() {
    // A second close while the question is up closes at once.
    if (m_closeAsked || m_mc->wm_destroy()) {
        m_running = false;
        return;
    }
    m_closeAsked = true;
}

// A signal ends the game as closing the window does, except that nobody is there to answer
// a question: a free game that would ask whether to save ends without writing, and its last
// save stays as it was. A score-attack game is saved, as on close.
void GameWindow::stopForSignal() {
    Game& mc = *m_mc;
    const bool wouldAsk = mc.session().state() >= GameState::Game && mc.world().gameMode() != 1;
    if (!wouldAsk) mc.wm_destroy();
    m_running = false;
}

// F11 and F12 are the window's own keys; the game's key table has no use for them.
bool GameWindow::handleShellKey(SDL_Scancode key) {
    switch (key) {
    case SDL_SCANCODE_F11:
        toggleFullscreen();
        return true;
    case SDL_SCANCODE_F12:
        takeScreenshot();
        return true;
    default:
        return false;
    }
}

void GameWindow::toggleFullscreen() {
    if (!m_fullscreen) {
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            warn(std::string("this display cannot show the game full screen: ") + SDL_GetError());
            return;
        }
        m_fullscreen = true;
        return;
    }
    SDL_SetWindowFullscreen(m_window, 0);
    // Without a window manager nothing else would give the window its size back.
    SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
    SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
    m_fullscreen = false;
}

void GameWindow::takeScreenshot() {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    readFrame(pixels, w, h);
    const std::time_t t = std::time(nullptr);
    std::tm when{};
    localtime_r(&t, &when);
    const std::string folder = screenshotFolder();
    const ScreenshotResult r = saveScreenshot(folder, when, w, h, pixels.data());
    if (r.ok) {
        m_notice.show("画面を保存しました: " + r.path.substr(r.path.rfind('/') + 1), SDL_GetTicks());
    } else {
        warn("cannot save the screenshot in " + folder + ": " + r.error);
        // On screen only the reason, the end of the error; stderr has the whole of it.
        const size_t colon = r.error.rfind(": ");
        m_notice.show("画面を保存できません: " + (colon == std::string::npos ? r.error : r.error.substr(colon + 2)),
                      SDL_GetTicks());
    }
    m_host.m_repaintWanted = true;
}

void GameWindow::rememberPlace() {
    if (!m_fullscreen) {
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
    }
    std::string error;
    if (!savePlace(configDirectory(m_opt.settings), m_windowed, error)) warn(error);
}

void GameWindow::handleKey(const SDL_KeyboardEvent& k, bool down) {
    int index = keyIndexFromScancode(k.keysym.scancode);
    if (index < 0) return;
    if (down) {
        m_mc->keyDown(index);
        m_keyPressedSinceTick.set(static_cast<size_t>(index));
    } else if (m_keyPressedSinceTick.test(static_cast<size_t>(index))) {
        m_deferredKeyUps.push_back(index);
    } else {
        m_mc->keyUp(index);
    }
}

void GameWindow::afterTick() {
    m_keyPressedSinceTick.reset();
    for (int index : m_deferredKeyUps) m_mc->keyUp(index);
    m_deferredKeyUps.clear();
    m_mouseL.afterTick(m_mc->hostInput());
    m_mouseR.afterTick(m_mc->hostInput());
}

void GameWindow::handleEntryKey(const SDL_KeyboardEvent& k) {
    switch (k.keysym.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: {
        J_String text = m_entry.submit();
        SDL_StopTextInput();
        m_mc->processIMEEvent(text);
        m_mc->hostInput().requestRepaint();
        m_host.m_repaintWanted = true;
        break;
    }
    case SDL_SCANCODE_BACKSPACE:
        m_entry.backspace();
        m_host.m_repaintWanted = true;
        break;
    default:
        break;
    }
}

void GameWindow::openEntry() {
    m_host.m_imeWanted = false;
    m_entry.open(m_host.m_imePassword);
    SDL_Rect r{0, 0, m_w, m_h / 10};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    m_host.m_repaintWanted = true;
}

void GameWindow::handle(const SDL_Event& e) {
    Game& mc = *m_mc;
    switch (e.type) {
    case SDL_QUIT:
        requestClose();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize(e.window.data1, e.window.data2);
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) m_exposed = true;
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE) requestClose();
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat && handleShellKey(e.key.keysym.scancode)) break;
        if (m_entry.isOpen()) handleEntryKey(e.key);
        else handleKey(e.key, true);
        break;
    case SDL_KEYUP:
        // Releases always reach the game, so no key stays held after an entry.
        handleKey(e.key, false);
        break;
    case SDL_TEXTINPUT:
        if (m_entry.isOpen()) {
            m_entry.setComposition("");
            m_entry.insert(e.text.text);
            m_host.m_repaintWanted = true;
        }
        break;
    case SDL_TEXTEDITING:
        if (m_entry.isOpen()) {
            m_entry.setComposition(e.edit.text);
            m_host.m_repaintWanted = true;
        }
        break;
    case SDL_MOUSEMOTION:
        // A press the game has not seen yet is kept: the release waits for the tick.
        mc.hostInput().moveMouse(e.motion.y & 0xFFFF, e.motion.x & 0xFFFF,
                                 (e.motion.state & SDL_BUTTON_LMASK) || m_mouseL.pressedSinceTick,
                                 (e.motion.state & SDL_BUTTON_RMASK) || m_mouseR.pressedSinceTick);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (m_entry.isOpen()) break;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        mc.hostInput().pointMouse(e.button.y & 0xFFFF, e.button.x & 0xFFFF);
        if (e.button.button == SDL_BUTTON_LEFT) {
            if (down) m_mouseL.press(mc.hostInput());
            else m_mouseL.release(mc.hostInput());
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            if (down && e.button.clicks == 2 && mc.session().mouse().dblClk() == 1) mc.change3D();
            if (down) m_mouseR.press(mc.hostInput());
            else m_mouseR.release(mc.hostInput());
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (m_entry.isOpen()) break;
        int dy = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        if (dy > 0) mc.hostInput().turnWheel(1);
        else if (dy < 0) mc.hostInput().turnWheel(-1);
        break;
    }
    default:
        break;
    }
}

void GameWindow::updateShape() {
    if (!m_shaped || !m_g.hasBuffer()) return;
    // Black pixels of the picture become holes in the window.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(m_g.pixels()), m_g.bufferWidth(), m_g.bufferHeight(), 32,
        m_g.bufferWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_WindowShapeMode mode;
    mode.mode = ShapeModeColorKey;
    mode.parameters.colorKey = SDL_Color{0, 0, 0, 255};
    if (SDL_SetWindowShape(m_window, s, &mode) != 0) {
        warn(std::string("this display cannot make black transparent (-c): ") + SDL_GetError());
        m_shaped = false;
    }
    SDL_FreeSurface(s);
}

void GameWindow::paintFrame() {
    Game& mc = *m_mc;
    m_ctx.makeCurrent();
    presentSetViewport(m_w, m_h);
    if (m_entry.isOpen()) {
        // The game does not paint during an entry: its last picture stays, under the line.
        presentSurface(m_g, m_h);
        m_editLine.draw(m_entry, m_g.m_font ? m_g.m_font : mc.getDJFont(), m_w, m_h);
        presentPixels(m_editLine.pixels(), m_editLine.width(), m_editLine.height(), 0, 0, m_h);
    } else if (mc.session().state() == GameState::Game && mc.world().view3D() != 0) {
        mc.wm_paint(m_gl);
        m_last3D = true;
    } else {
        mc.wm_paint(m_g);
        m_last3D = false;
        presentSurface(m_g, m_h);
        updateShape();
    }
    if (m_notice.visible()) {
        // The game's small font: the message is a footnote to the picture.
        m_notice.draw(mc.view().m_fontS ? mc.view().m_fontS.get() : mc.getDJFont(), m_w, m_h);
        const Graphics& n = m_notice.surface();
        presentPixels(n.pixels(), n.bufferWidth(), n.bufferHeight(), m_notice.x(), m_notice.y(), m_h);
    }
    SDL_GL_SwapWindow(m_window);
}

void GameWindow::captureBackdrop() { readFrame(m_backdrop, m_backdropW, m_backdropH); }

// The game's last frame: the 2D surface, or what the 3D view drew straight to the window.
void GameWindow::readFrame(std::vector<uint32_t>& pixels, int& w, int& h) {
    if (!m_last3D && m_g.hasBuffer()) {
        w = m_g.bufferWidth();
        h = m_g.bufferHeight();
        pixels.assign(m_g.pixels(), m_g.pixels() + static_cast<size_t>(w) * static_cast<size_t>(h));
        return;
    }
    w = m_w;
    h = m_h;
    const size_t n = static_cast<size_t>(m_w) * static_cast<size_t>(m_h);
    std::vector<uint32_t> up(n, 0xFF000000u);
    pixels.assign(n, 0xFF000000u);
    if (n == 0) return;
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_w, m_h, GL_BGRA, GL_UNSIGNED_BYTE, up.data());
    glReadBuffer(GL_BACK);
    // GL's rows run bottom up.
    for (int y = 0; y < m_h; ++y)
        std::copy_n(up.data() + static_cast<size_t>(m_h - 1 - y) * static_cast<size_t>(m_w), m_w,
                    pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_w));
    for (uint32_t& p : pixels) p |= 0xFF000000u;
}

void GameWindow::paintMessage(const J_String& text) {
    m_ctx.makeCurrent();
    presentSetViewport(m_w, m_h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    presentPixels(m_backdrop.data(), m_backdropW, m_backdropH, 0, 0, m_h);
    Game& mc = *m_mc;
    m_panel.draw(text, {mc.view().m_fontM.get(), mc.view().m_fontS.get(), mc.view().m_fontT.get()}, m_w, m_h);
    const Graphics& p = m_panel.surface();
    presentPixels(p.pixels(), p.bufferWidth(), p.bufferHeight(), m_panel.x(), m_panel.y(), m_h);
    SDL_GL_SwapWindow(m_window);
}

// Runs while the game's tick waits for the answer: the window stays painted, keys and
// buttons released meanwhile still reach the game, and a resize or a close is kept for the
// main loop.
void GameWindow::showMessage(const J_String& text) {
    captureBackdrop();
    bool open = true;
    bool dirty = true;
    while (open) {
        if (dirty) {
            paintMessage(text);
            dirty = false;
        }
        SDL_Event e;
        // A stop signal closes the message; the main loop then ends the game.
        if (pendingStopSignal()) break;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        switch (e.type) {
        case SDL_QUIT:
            SDL_PushEvent(&e);
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                m_w = e.window.data1;
                m_h = e.window.data2;
                m_resizePending = true;
                dirty = true;
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                dirty = true;
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                SDL_PushEvent(&e);
                open = false;
            }
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.scancode) {
            case SDL_SCANCODE_RETURN:
            case SDL_SCANCODE_KP_ENTER:
            case SDL_SCANCODE_ESCAPE:
            case SDL_SCANCODE_SPACE:
                open = false;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYUP:
            handleKey(e.key, false);
            break;
        case SDL_MOUSEBUTTONUP:
            open = false;
            break;
        default:
            break;
        }
    }
    // The picture under the panel comes back with the next frame.
    m_exposed = true;
    m_backdrop.clear();
}

int GameWindow::run() {
    if (!open()) return 1;
    if (!installCurlTransport(m_opt.settings, [] { return pendingStopSignal() != 0; }))
        warn("the game server address is unusable; the online menu will not reach a server");
    m_mc = std::make_unique<Game>(m_host, m_opt.settings);
    m_host.m_showMessage = [this](const J_String& text) { showMessage(text); };
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    resize(w, h);

    Uint32 lastTick = SDL_GetTicks();
    while (m_running) {
        SDL_Event e;
        // Wake for events, or after a millisecond for the next tick.
        if (SDL_WaitEventTimeout(&e, 1)) {
            handle(e);
            while (m_running && SDL_PollEvent(&e)) handle(e);
        }
        if (!m_running) break;
        if (pendingStopSignal()) {
            stopForSignal();
            break;
        }
        Uint32 now = SDL_GetTicks();
        if (now != lastTick) {
            lastTick = now;
            m_mc->wm_timer();
            afterTick();
        }
        if (m_resizePending) {
            m_resizePending = false;
            int w = 0, h = 0;
            SDL_GetWindowSize(m_window, &w, &h);
            resize(w, h);
        }
        if (m_host.m_imeWanted && !m_entry.isOpen()) openEntry();
        if (m_notice.expire(SDL_GetTicks())) m_exposed = true;
        if (m_host.m_repaintWanted || m_exposed) {
            m_host.m_repaintWanted = false;
            m_exposed = false;
            paintFrame();
        }
        if (m_closeAsked && m_mc->session().step() != CommandStep::SaveConfirm) m_running = false;
    }
    rememberPlace();
    return 0;
}

}  // namespace

int runGameWindow(const ShellOptions& options) {
    // Closing the window is a request the game may answer with a question. Stop signals are
    // the game's own (StopSignals.h), not SDL's, which would turn them into that request.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    installStopSignals();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        warn(std::string("cannot start SDL: ") + SDL_GetError());
        return 1;
    }
    std::string fontError;
    if (!DJFont::checkFace(fontError)) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kCaption, fontError.c_str(), nullptr);
        warn(fontError);
        SDL_Quit();
        return 1;
    }
    int rc;
    {
        GameWindow win(options);
        rc = win.run();
    }
    SDL_Quit();
    if (int sig = pendingStopSignal()) endBySignal(sig);
    stopSignalsDone();
    return rc;
}
