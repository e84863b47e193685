/*
 * Runs programs for the tests and gives them a private X display on which a window can be found,
 * captured and controlled. Programs are started through one fork-and-exec helper; its callers
 * differ in where the output goes and in how they wait for the end. The display comes from an Xvfb
 * process that picks its own number and reports it through a pipe, after which an Xlib connection
 * is opened to it. The window methods use that connection without checking it, so a test must see
 * that the display came up before calling them. Captured and loaded pictures share one pixel
 * layout and are compared by colour, without alpha.
 */
#include "Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "graphics/Png.h"

extern char** environ;

namespace {

// The pointers lead into the strings of `v`, which must outlive the result and stay unchanged. The
// null at the end is what the exec calls need.
std::vector<char*> cstrings(std::vector<std::string>& v) {
    std::vector<char*> out;
    for (std::string& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// The current environment with `extra` entries replacing or adding variables.
std::vector<std::string> mergedEnv(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s(*e);
        // The key keeps its equals sign, so HOME= does not also match a variable whose name merely
        // starts with HOME.
        std::string key = s.substr(0, s.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra)
            if (x.compare(0, key.size(), key) == 0) replaced = true;
        if (!replaced) env.push_back(s);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// A negative outFd sends stdout to /dev/null, while a negative errFd leaves stderr as the test's
// own. keepFd is one further descriptor that stays open under its own number. The result is the
// child's pid, or -1 when the fork fails; a failed exec shows up later as exit code 127.
pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd,
            int errFd, int keepFd) {
    // All strings are built before the fork. In a process with several threads, allocating memory
    // in the child could block on a lock that another thread held.
    std::vector<std::string> a = argv;
    std::vector<std::string> e = mergedEnv(env);
    std::vector<char*> ca = cstrings(a);
    std::vector<char*> ce = cstrings(e);
    pid_t pid = fork();
    if (pid != 0) return pid;
    // A test that dies takes its programs along, rather than leaving a display server that
    // holds the test runner's output open for ever.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int devnull = open("/dev/null", O_RDWR);
    if (outFd < 0) outFd = devnull;
    if (outFd >= 0) dup2(outFd, 1);
    if (errFd >= 0) dup2(errFd, 2);
    if (devnull >= 0) dup2(devnull, 0);
    // Closes what the child inherited from the test. A stray copy of a pipe's write end would keep
    // the reader from ever seeing the end of the output.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    // Takes the name as a path first. A bare name such as xdotool normally fails here and is then
    // looked up in PATH by the next call; neither call returns on success.
    execve(ca[0], ca.data(), ce.data());
    execvpe(ca[0], ca.data(), ce.data());
    // Leaves without running the exit handlers or flushing the buffers copied from the test
    // process. 127 is the shell's code for a command that was not found.
    _exit(127);
}

// Death by a signal becomes 128 plus its number, as in a shell, so SIGKILL gives 137.
int exitCode(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logFile) {
    // The log is emptied at each start and takes both stdout and stderr. The child has its own
    // copies of the descriptor, so the parent closes its one after the start.
    int fd = logFile.empty() ? -1 : open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    m_pid = spawn(argv, env, fd, fd, -1);
    if (fd >= 0) close(fd);
    if (m_pid <= 0) m_pid = -1;
}

Child& Child::operator=(Child&& o) noexcept {
    if (this != &o) {
        // The process held so far is killed and reaped before the other is taken over. The source
        // is then emptied, so that a process has a single owner to end it.
        kill();
        m_pid = o.m_pid;
        o.m_pid = -1;
    }
    return *this;
}

Child::~Child() { kill(); }

// Gives the exit code, -1 when there is no process to wait for, or -2 when it still runs after
// `ms`. Once an end has been reported the pid is forgotten, so another call gives -1.
int Child::wait(int ms) {
    if (m_pid <= 0) return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_pid = -1;
            return exitCode(status);
        }
        if (r < 0) {
            m_pid = -1;
            return -1;
        }
        // The deadline is tested after waitpid, so a wait of 0 ms still looks once.
        if (std::chrono::steady_clock::now() >= end) return -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Child::kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    int status = 0;
    // Collects the killed process, so that no zombie stays and the program is really gone on
    // return.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// Collects stdout in `out`; stderr goes to the test's own. Returns the exit code, -1 if the
// program could not be forked, or -2 if it had to be killed. One deadline covers both the reading
// and the wait for the end.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               std::string& out, int ms) {
    int p[2];
    if (pipe(p) != 0) return -1;
    pid_t pid = spawn(argv, env, p[1], -1, -1);
    // The parent must give up its write end, or the read below would never see the end of the
    // output.
    close(p[1]);
    if (pid <= 0) {
        close(p[0]);
        return -1;
    }
    out.clear();
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buf[4096];
    for (;;) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        end - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd pf{p[0], POLLIN, 0};
        if (poll(&pf, 1, left) <= 0) break;
        ssize_t n = read(p[0], buf, sizeof buf);
        // The end of the output is not the end of the program, which may close stdout and go on;
        // the loop below waits for the exit.
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    close(p[0]);
    // A program that overstays is killed.
    int status = 0;
    for (;;) {
        // Asked before the deadline is tested, so a program that has just ended gives its own code
        // even when time is up.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return exitCode(status);
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

Desktop::Desktop(int w, int h, const std::vector<std::string>& xvfbOptions) {
    int p[2];
    if (pipe(p) != 0) {
        m_error = "no pipe";
        return;
    }
    std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
    // The pipe's write end keeps its number in the child, so that number can be passed on the
    // command line. With -noreset the server keeps its state when its last client leaves.
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(p[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    argv.insert(argv.end(), xvfbOptions.begin(), xvfbOptions.end());
    int nul = open("/dev/null", O_WRONLY);
    pid_t pid = spawn(argv, {}, -1, nul, p[1]);
    if (nul >= 0) close(nul);
    // With the write end closed here, an Xvfb that dies early gives an end of file at once instead
    // of a wait of 20 seconds.
    close(p[1]);
    std::string num;
    char c;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        pollfd pf{p[0], POLLIN, 0};
        // Polls in slices of 200 ms, so that the overall deadline is looked at even when nothing
        // arrives.
        if (poll(&pf, 1, 200) <= 0) continue;
        ssize_t n = read(p[0], &c, 1);
        // The number comes as digits and a newline: "99" and a newline make the display name
        // ":99".
        if (n <= 0 || c == '\n') break;
        num += c;
    }
    close(p[0]);
    // Stored before the error return, so the destructor also stops a server that never gave its
    // number.
    m_serverPid = pid;
    if (num.empty()) {
        m_error = "Xvfb did not start";
        return;
    }
    m_name = ":" + num;
    // A window can go away between finding it and asking about it; Xlib's default answer to
    // that is to end the whole test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    m_display = XOpenDisplay(m_name.c_str());
    if (!m_display) m_error = "cannot open display " + m_name;
}

Desktop::~Desktop() {
    // The connection is closed while the server still runs; Xlib ends the whole process when it
    // finds its connection broken.
    if (m_display) XCloseDisplay(static_cast<Display*>(m_display));
    if (m_serverPid > 0) {
        ::kill(m_serverPid, SIGTERM);
        int status = 0;
        waitpid(m_serverPid, &status, 0);
    }
}

namespace {

// A mapped window of class `cls` at or below `w`; a window manager puts its clients inside
// frames of its own, so the search goes a few levels down.
Window findByClass(Display* d, Window w, const std::string& cls, int depth) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    Window found = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        XClassHint hint{};
        XWindowAttributes wa{};
        // A window that is not viewable is passed over, though its children are still searched.
        if (XGetWindowAttributes(d, children[i], &wa) && wa.map_state == IsViewable &&
            XGetClassHint(d, children[i], &hint)) {
            // Either half of the WM_CLASS property may match, the class or the instance name, but
            // it has to be equal in full.
            if ((hint.res_class && cls == hint.res_class) || (hint.res_name && cls == hint.res_name))
                found = children[i];
            if (hint.res_name) XFree(hint.res_name);
            if (hint.res_class) XFree(hint.res_class);
        }
        // A depth of 2 from the root covers three levels: the root's children, their children, and
        // one level more.
        if (!found && depth > 0) found = findByClass(d, children[i], cls, depth - 1);
    }
    if (children) XFree(children);
    return found;
}

}  // namespace

// Polls every 50 ms, as the program may still be starting. 0 means that no such window appeared in
// time.
unsigned long Desktop::findWindow(const std::string& cls, int ms) {
    Display* d = static_cast<Display*>(m_display);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (Window found = findByClass(d, DefaultRootWindow(d), cls, 2)) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

bool Desktop::hasWindowManager(int ms) {
    Display* d = static_cast<Display*>(m_display);
    // Window managers that follow the EWMH standard put this property, holding one window id, on
    // the root window, so its presence shows that one has taken over.
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                               &data) == Success && data) {
            XFree(data);
            if (count == 1) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool Desktop::capture(unsigned long window, Picture& pic) {
    Display* d = static_cast<Display*>(m_display);
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(d, window, &wa)) return false;
    // For a window that is unmapped or partly off the screen the server answers with an error. The
    // handler set in the constructor swallows it, the image is null, and a caller may simply try
    // again.
    XImage* img = XGetImage(d, window, 0, 0, static_cast<unsigned>(wa.width), static_cast<unsigned>(wa.height),
                            AllPlanes, ZPixmap);
    if (!img) return false;
    pic.width = wa.width;
    pic.height = wa.height;
    // Pixels go row by row, at y * width + x. Alpha is set to 255, because the 24 bits of the
    // screen carry only colour.
    pic.pixels.resize(static_cast<size_t>(wa.width) * static_cast<size_t>(wa.height));
    for (int y = 0; y < wa.height; ++y)
        for (int x = 0; x < wa.width; ++x)
            pic.pixels[static_cast<size_t>(y) * static_cast<size_t>(wa.width) + static_cast<size_t>(x)] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu);
    XDestroyImage(img);
    return true;
}

bool Desktop::geometry(unsigned long window, int& x, int& y, int& w, int& h) {
    Display* d = static_cast<Display*>(m_display);
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(d, window, &wa)) return false;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own corner is translated to root coordinates.
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return false;
    w = wa.width;
    h = wa.height;
    return true;
}

bool Desktop::setResources(const std::string& text) {
    Display* d = static_cast<Display*>(m_display);
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // Waits until the server has taken the property, so that a program started next will find it.
    XSync(d, False);
    return true;
}

// Asks the window to close as a window manager would, leaving the program to shut down by itself.
// True means that the request was sent, not that the window has closed.
bool Desktop::sendClose(unsigned long window) {
    Display* d = static_cast<Display*>(m_display);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    Status s = XSendEvent(d, window, False, NoEventMask, &ev);
    // No reply is awaited, so without the flush the event could stay in Xlib's buffer.
    XFlush(d);
    return s != 0;
}

std::optional<std::string> Desktop::textProperty(unsigned long window, const std::string& name) {
    Display* d = static_cast<Display*>(m_display);
    XTextProperty prop{};
    // A missing property gives nullopt, while one that is there but cannot be converted gives an
    // empty string.
    if (!XGetTextProperty(d, window, &prop, XInternAtom(d, name.c_str(), False)) || !prop.value) return std::nullopt;
    char** list = nullptr;
    int count = 0;
    std::string text;
    // A positive result counts characters that could not be converted, and the list is still
    // usable then. Several strings are joined without a separator.
    if (Xutf8TextPropertyToTextList(d, &prop, &list, &count) >= Success && list) {
        for (int i = 0; i < count; ++i) text += list[i];
        XFreeStringList(list);
    }
    XFree(prop.value);
    return text;
}

bool Desktop::icon(unsigned long window, Picture& pic) {
    Display* d = static_cast<Display*>(m_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1L << 20, False, XA_CARDINAL, &type,
                           &format, &count, &after, &data) != Success || !data)
        return false;
    // Format 32 comes as longs: width, height, then the ARGB pixels row by row.
    const long* v = reinterpret_cast<const long*>(data);
    // A 48 x 48 icon needs 2 + 2304 = 2306 items. More may follow, as the property can hold
    // several sizes; the first one is taken.
    bool ok = count >= 2 && v[0] > 0 && v[1] > 0 && count >= 2 + static_cast<unsigned long>(v[0] * v[1]);
    if (ok) {
        pic.width = static_cast<int>(v[0]);
        pic.height = static_cast<int>(v[1]);
        pic.pixels.resize(static_cast<size_t>(v[0] * v[1]));
        for (size_t i = 0; i < pic.pixels.size(); ++i) pic.pixels[i] = static_cast<uint32_t>(v[2 + i]);
    }
    XFree(data);
    return ok;
}

// True when xdotool exits with 0 within 20 seconds. The display reaches it through the
// environment.
bool Desktop::xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out;
    return runProgram(argv, {displayEnv()}, out, 20000) == 0;
}

long differingPixels(const Picture& a, const Picture& b, int skipX, int skipY, int skipW, int skipH,
                     int& fx, int& fy) {
    // Pictures of unequal size give -1, so that they can't be taken for equal, which is 0.
    if (a.width != b.width || a.height != b.height) return -1;
    long n = 0;
    fx = fy = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // The rectangle excludes its right and bottom edges, so a width or height of 0 skips
            // nothing.
            if (x >= skipX && x < skipX + skipW && y >= skipY && y < skipY + skipH) continue;
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            // Alpha is masked out. The counter is still 0 at the first difference, so fx and fy
            // keep the topmost one, leftmost in its row, and stay -1 when there is none.
            if ((a.pixels[i] & 0xFFFFFFu) != (b.pixels[i] & 0xFFFFFFu) && n++ == 0) {
                fx = x;
                fy = y;
            }
        }
    return n;
}

bool loadPicture(const std::string& path, Picture& pic, std::string& error) {
    PngImage img;
    // On failure `pic` keeps what it held, and `error` is left for readPng to fill.
    if (!readPng(path, img, error)) return false;
    pic.width = img.width;
    pic.height = img.height;
    pic.pixels = std::move(img.pixels);
    return true;
}

bool savePicture(const std::string& path, const Picture& pic, std::string& error) {
    return writePng(path, pic.width, pic.height, pic.pixels.data(), error);
}
