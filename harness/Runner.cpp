/*
 * Plays a parsed script against the game without a window and turns the outcome into an exit code.
 * runHarness checks the script and the font, prepares the data directory and builds a Runner,
 * which passes the commands one by one to execute. Most commands become input calls on the game
 * followed by ticks; a tick moves the virtual clock, runs the game's timer and then does the paint
 * the game asked for. The pointer commands share the button flags, and painting and resizing share
 * the two surfaces. Failures go through fail, which prints the message and hands back the code to
 * return.
 */
#include "Runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include <stdlib.h>

#include "Dump.h"
#include "flow/GameFlow.h"
#include "flow/Mouse.h"
#include "flow/Session.h"
#include "game/Game.h"
#include "graphics/DJFont.h"
#include "graphics/Graphics_GL.h"
#include "graphics/HeadlessGL.h"
#include "graphics/Png.h"
#include "shell/net/CurlTransport.h"
#include "support/Text.h"

namespace {

// How long a click holds its button, in virtual ms.
constexpr int64_t CLICK_MS = 50;
// Gap between the two clicks of a double click.
constexpr int64_t DOUBLE_CLICK_GAP_MS = 50;
// How long `type` waits for the game to open its entry line.
constexpr int64_t ENTRY_WAIT_MS = 1000;

// The 3D view's context, made on first use and kept for the whole process as the window's
// context is: closing Mesa's display at the end would only strand some of its memory.
HeadlessGL& sharedGL() {
    static HeadlessGL* gl = new HeadlessGL;
    return *gl;
}

}  // namespace

// The base class's result is dropped and true is returned, so the caller sees a successful launch.
bool HarnessHost::launchBrowser(const std::string& url, std::string& error) {
    VirtualHost::launchBrowser(url, error);
    m_err << "browser: " << url << "\n";
    return true;
}

void HarnessHost::messageBox(const J_String& text) {
    VirtualHost::messageBox(text);
    m_err << "message box: " << cp932ToUtf8(text) << "\n";
}

// m_game is built from m_host, and members are initialised in the order of their declaration, so
// m_host has to stay declared before m_game.
Runner::Runner(int width, int height, const Settings& settings, std::ostream& err)
    : m_err(err), m_host(err), m_game(std::make_unique<Game>(m_host, settings)) {
    // The window's first size message, as the desktop program handles it.
    resize(width, height);
}

Runner::~Runner() = default;

int Runner::fail(int code, const std::string& message) {
    m_err << m_scriptName << ":" << m_line << ": " << message << "\n";
    return code;
}

bool Runner::threeD() const { return m_game->session().state() == GameState::Game && m_game->world().view3D() != 0; }

void Runner::tick() {
    ++m_host.now;
    ++m_ticks;
    m_game->wm_timer();
    // Comparing counts makes several requests within one tick end in one paint. The count is noted
    // before painting, so a request made during the paint is still seen as new on the next tick.
    if (m_host.repaints != m_seenRepaints) {
        m_seenRepaints = m_host.repaints;
        paint();
    }
}

void Runner::advance(int64_t ms) {
    for (int64_t i = 0; i < ms; ++i) tick();
}

void Runner::paint() {
    ++m_paints;
    if (!threeD()) {
        m_lastPaintGL = false;
        m_game->wm_paint(m_g);
        return;
    }
    // The context is opened by the first 3D paint, at the size the game has then. A failure is
    // remembered, so later paints neither try again nor repeat the message.
    if (!m_gl && !m_glFailed) {
        std::string error;
        if (sharedGL().open(m_game->getWidth(), m_game->getHeight(), error)) {
            // Mind the argument order: Graphics_GL, _wm_size and wm_size take the height first,
            // while HeadlessGL takes the width first.
            m_gl = std::make_unique<Graphics_GL>(m_game->getHeight(), m_game->getWidth());
        } else {
            m_glFailed = true;
            m_err << "no GL context for the 3D view (" << error << "); its frames are not drawn\n";
        }
    }
    if (!m_gl) return;
    sharedGL().makeCurrent();
    m_lastPaintGL = true;
    m_game->wm_paint(*m_gl);
}

const Graphics& Runner::picture() {
    if (m_lastPaintGL && m_gl) {
        // Reading pixels back acts on the current context, so ours must be made current before the
        // capture.
        sharedGL().makeCurrent();
        m_gl->capture();
        return *m_gl;
    }
    return m_g;
}

void Runner::keyDown(int index) {
    // Keys share keypad bits (F3 and the keypad's 3, the three Cancel keys): any release
    // must be scanned before the next press, or the game would see one long press.
    if (m_lastRelease == m_ticks) tick();
    m_game->keyDown(index);
}

void Runner::keyUp(int index) {
    m_game->keyUp(index);
    // After a release at tick 120, a press still at tick 120 first ticks to 121; once a wait has
    // passed, the counts differ and no tick is added. The initial -1 matches no tick count, so the
    // very first press never waits.
    m_lastRelease = m_ticks;
}

// The held buttons travel with each move, so the button flags must be set before a drag starts
// moving. The host takes y before x.
void Runner::mouseMove(int x, int y) { m_game->hostInput().moveMouse(y, x, m_leftDown, m_rightDown); }

// Before the first 3D paint there is no m_gl to resize; paint later opens the context at the
// game's size. The game is told last, when the surfaces already have the new size.
void Runner::resize(int w, int h) {
    m_g._wm_size(h, w);
    if (m_gl) {
        std::string error;
        if (!sharedGL().resize(w, h, error)) m_err << "the GL context keeps its old size: " << error << "\n";
        m_gl->_wm_size(h, w);
    }
    m_game->wm_size(h, w);
}

int Runner::typeText(const Command& c) {
    // The wait ends as soon as the line is open, so an entry that is already open costs no virtual
    // time.
    for (int64_t i = 0; i < ENTRY_WAIT_MS && m_game->session().textEntry() != EntryState::Open; ++i) tick();
    if (m_game->session().textEntry() != EntryState::Open) return fail(EXPECT_FAILED, "type: no text entry is open");
    // Enter in the entry line: the text goes to the game and the line closes.
    m_game->processIMEEvent(c.text);
    // The closed line uncovers the picture: a whole new frame, as the desktop program asks.
    m_game->hostInput().requestRepaint();
    m_host.repaint();
    // Until the state that asked for the text has taken it (the repaint comes first).
    for (int64_t i = 0; i < ENTRY_WAIT_MS && m_game->session().textEntry() == EntryState::Delivered; ++i) tick();
    if (m_game->session().textEntry() == EntryState::Delivered)
        return fail(EXPECT_FAILED, "type: the game did not take the text");
    return OK;
}

int Runner::expect(const Command& c) {
    const Json d = dumpState(*m_game, pathNeedsLayers(c.name));
    const JsonPathResult r = jsonPath(d, c.name);
    const std::string line = "expect " + c.name + " " + cmpText(c.cmp) + " ";
    if (!r.ok) {
        // A first key that the dump does not have is taken for a mistake in the script (exit code
        // 2). If the key exists but the rest of the path leads nowhere, it is a failed expectation
        // (exit code 1).
        if (!d.find(jsonPathHead(c.name))) return fail(BAD_SCRIPT, "unknown field " + jsonPathHead(c.name));
        return fail(EXPECT_FAILED, line + "...: " + r.error);
    }
    const Json& v = r.value;
    // Each kind of value reduces the comparison to -1, 0 or 1, and the second switch applies the
    // operator to that. For a field of 3 and "<= 5" the order is -1, which passes.
    int order = 0;  // sign of (field - value)
    std::string valueText;
    switch (c.value.kind) {
    case ExpectValue::Kind::Number:
        valueText = std::to_string(c.value.number);
        // A Bool counts as a number here, 1 for true and 0 for false. A field of another type is
        // reported as a script error, whatever the operator.
        if (!v.isNumber()) return fail(BAD_SCRIPT, line + valueText + ": " + c.name + " is " + v.dump() + ", not a number");
        order = v.number() < c.value.number ? -1 : v.number() > c.value.number ? 1 : 0;
        break;
    case ExpectValue::Kind::Text:
        valueText = Json(c.value.text).dump();
        if (v.kind() != Json::Kind::String) return fail(BAD_SCRIPT, line + valueText + ": " + c.name + " is " + v.dump() + ", not a text");
        order = v.string().compare(c.value.text);
        order = order < 0 ? -1 : order > 0 ? 1 : 0;
        break;
    case ExpectValue::Kind::Null:
        valueText = "null";
        // Null has no order, so 1 only means "not null"; the parser lets no operator but == and !=
        // reach this case.
        order = v.kind() == Json::Kind::Null ? 0 : 1;
        break;
    }
    bool pass = false;
    switch (c.cmp) {
    case Cmp::Eq: pass = order == 0; break;
    case Cmp::Ne: pass = order != 0; break;
    case Cmp::Lt: pass = order < 0; break;
    case Cmp::Le: pass = order <= 0; break;
    case Cmp::Gt: pass = order > 0; break;
    case Cmp::Ge: pass = order >= 0; break;
    }
    if (pass) return OK;
    std::string actual = v.dump();
    if (actual.size() > 200) actual = actual.substr(0, 200) + "...";
    return fail(EXPECT_FAILED, line + valueText + " failed: " + c.name + " is " + actual);
}

int Runner::writeShot(const std::string& path) {
    // Painting first makes the picture show the state after the last command, even if the game has
    // not asked for a repaint. No virtual time passes.
    paint();
    const Graphics& g = picture();
    if (!g.hasBuffer())
        return fail(BAD_SCRIPT, "shot " + path + ": nothing has been drawn yet (state " +
                                    std::to_string(ruleNumber(m_game->session().state())) + ")");
    std::string error;
    if (!writePng(path, g, error)) return fail(BAD_SCRIPT, "shot " + path + ": " + error);
    return OK;
}

int Runner::writeDump(const std::string& path) {
    std::string text = dumpState(*m_game).dump();
    text += '\n';
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test flushes the buffer, so a write that fails only at that point, as on
    // a full disk, is reported too.
    out.close();
    if (!out) return fail(BAD_SCRIPT, "dump " + path + ": cannot write the file");
    return OK;
}

int Runner::execute(const Command& c) {
    m_line = c.line;
    Game& g = *m_game;
    const bool entryOpen = m_game->session().textEntry() == EntryState::Open;
    switch (c.op) {
    case Op::Wait:
        advance(c.a);
        return OK;
    case Op::Key:
    case Op::Down:
        // The entry line has the keyboard while it is open.
        if (entryOpen) return fail(EXPECT_FAILED, "a text entry is open: the keys go to it; use type");
        keyDown(c.key);
        // Key is Down, a wait and Up in one. No tick follows the release; it is left to the next
        // command that lets time pass, or to keyDown.
        if (c.op == Op::Key) {
            advance(c.a);
            keyUp(c.key);
        }
        return OK;
    case Op::Up:
        keyUp(c.key);
        return OK;
    case Op::Move:
        mouseMove(static_cast<int>(c.a), static_cast<int>(c.b));
        tick();
        return OK;
    case Op::Click:
    case Op::RClick:
    case Op::RDblClick: {
        const bool left = c.op == Op::Click;
        const MouseButton button = left ? MouseButton::Left : MouseButton::Right;
        // A reference to the flag of the button in use, so that the press and release code below
        // serves both buttons.
        bool& down = left ? m_leftDown : m_rightDown;
        // The move and its tick are left out when the pointer is already there. A click thus takes
        // 51 ticks, or 52 with the move, and a double click 151 or 152.
        if (g.session().mouse().mouseX() != c.a || g.session().mouse().mouseY() != c.b) {
            mouseMove(static_cast<int>(c.a), static_cast<int>(c.b));
            tick();
        }
        g.hostInput().pressMouse(button);
        down = true;
        advance(CLICK_MS);
        g.hostInput().releaseMouse(button);
        down = false;
        if (c.op == Op::RDblClick) {
            advance(DOUBLE_CLICK_GAP_MS);
            // The second press arrives as the double-click message.
            if (g.session().mouse().dblClk() == 1) g.change3D();
            g.hostInput().pressMouse(button);
            down = true;
            advance(CLICK_MS);
            g.hostInput().releaseMouse(button);
            down = false;
        }
        tick();
        return OK;
    }
    case Op::Drag: {
        if (g.session().mouse().mouseX() != c.a || g.session().mouse().mouseY() != c.b) {
            mouseMove(static_cast<int>(c.a), static_cast<int>(c.b));
            tick();
        }
        g.hostInput().pressMouse(MouseButton::Left);
        m_leftDown = true;
        tick();
        for (int64_t i = 1; i <= c.e; ++i) {
            // Each position is computed from the start point, so rounding does not add up and the
            // last step lands exactly on the end. From x 10 to 20 in 4 ms the steps are 12, 15, 17
            // and 20.
            const int x = static_cast<int>(c.a + (c.c - c.a) * i / c.e);
            const int y = static_cast<int>(c.b + (c.d - c.b) * i / c.e);
            // When a slow drag stays on the same pixel, the tick still passes but no move is sent.
            if (x != g.session().mouse().mouseX() || y != g.session().mouse().mouseY()) mouseMove(x, y);
            tick();
        }
        g.hostInput().releaseMouse(MouseButton::Left);
        m_leftDown = false;
        tick();
        return OK;
    }
    case Op::Wheel:
        g.hostInput().turnWheel(static_cast<int32_t>(c.a));
        tick();
        return OK;
    case Op::Type:
        return typeText(c);
    case Op::Resize:
        resize(static_cast<int>(c.a), static_cast<int>(c.b));
        return OK;
    case Op::Shot:
        return writeShot(c.name);
    case Op::Dump:
        return writeDump(c.name);
    case Op::Expect:
        return expect(c);
    }
    return OK;
}

int Runner::run(const Script& script, const std::string& scriptName) {
    m_scriptName = scriptName;
    for (const Command& c : script.commands) {
        const int rc = execute(c);
        if (rc != OK) return rc;
    }
    return OK;
}

int runHarness(const HarnessArgs& args, std::ostream& err) {
    // The script is checked before anything is created, and all its errors are printed, so a
    // faulty script has no effect on the data directory.
    const Script script = loadScript(args.script);
    if (!script.ok()) {
        for (const ScriptError& e : script.errors) {
            if (e.line > 0) err << args.script << ":" << e.line << ": " << e.message << "\n";
            else err << "suisen-harness: " << e.message << "\n";
        }
        return Runner::BAD_SCRIPT;
    }
    std::string fontError;
    if (!DJFont::checkFace(fontError)) {
        err << "suisen-harness: " << fontError << "\n";
        return Runner::BAD_SCRIPT;
    }
    Settings settings = args.settings;
    std::string dir = args.dataDir;
    bool temporary = false;
    if (dir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "suisen-harness-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real directory name
        // afterwards.
        if (!mkdtemp(pattern.data())) {
            err << "suisen-harness: cannot make a temporary data directory\n";
            return Runner::BAD_SCRIPT;
        }
        dir = pattern;
        temporary = true;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            err << "suisen-harness: cannot make the data directory " << dir << ": " << ec.message() << "\n";
            return Runner::BAD_SCRIPT;
        }
    }
    // Everything a run keeps, the password store included, stays in its data directory.
    settings.dataDir = dir;
    settings.configDir = dir;
    if (args.server && !installCurlTransport(settings)) return Runner::BAD_SCRIPT;
    int rc = Runner::OK;
    {
        // The inner block destroys the Runner, and the game with it, before the temporary
        // directory is removed below.
        Runner runner(args.width, args.height, settings, err);
        rc = runner.run(script, args.script);
    }
    if (temporary) {
        std::error_code ec;
        // The error code keeps a failed removal from throwing; the exit code stays that of the
        // script. A directory named by the caller is kept.
        std::filesystem::remove_all(dir, ec);
    }
    return rc;
}
