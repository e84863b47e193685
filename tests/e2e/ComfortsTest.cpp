// What a desktop player expects of the window besides the game: full screen on F11, a
// screenshot on F12, the window's place remembered, and a default size for dense displays.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Desktop.h"
#include "Play.h"

namespace {

const std::string kBin = SUISEN_BINARY_DIR;

// Gives an empty string when the file cannot be opened, so a loop may poll a log that does not
// exist yet.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The finished pictures in dir (a picture being written has another name until it is done).
std::vector<std::string> pngsIn(const std::string& dir) {
    std::vector<std::string> v;
    // A folder that is not there yet gives an empty list rather than an error, which lets a caller
    // poll until the game has made it.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::regex_search(e->d_name, std::regex("\\.png$"))) v.push_back(e->d_name);
        closedir(d);
    }
    return v;
}

// Looks at the window until its picture equals `want` (all of it); the last difference count.
long waitForPicture(Desktop& desk, unsigned long win, const Picture& want, int ms, Picture& got) {
    // Stays at -1 until a capture succeeds at the wanted size, as differingPixels also gives -1
    // for unequal sizes. A window still being resized therefore counts as not equal yet.
    long diff = -1;
    int fx, fy;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // In a do-while loop, continue goes to the condition, so failed captures still run into
        // the deadline.
        if (!desk.capture(win, got)) continue;
        diff = differingPixels(want, got, 0, 0, 0, 0, fx, fy);
    } while (diff != 0 && std::chrono::steady_clock::now() < end);
    return diff;
}

// Gives each test a directory of its own for the game's home, settings, data, pictures and logs,
// so nothing is read from or left in the user's own folders. The reference pictures come from the
// harness, and the real game window is compared with them pixel by pixel.
class Comforts : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef SUISEN_SANITIZED
        GTEST_SKIP() << "the window run tests the display stack, not our memory use; it runs in the plain build";
#endif
        m_dir = tempDir("suisen-comforts");
        ASSERT_FALSE(m_dir.empty());
    }
    void TearDown() override {
        // The directory name is empty after a skipped or failed SetUp, and there is nothing to
        // remove then. After a failure the directory stays, with its logs and pictures, for
        // inspection.
        if (!m_dir.empty() && !HasFailure()) std::filesystem::remove_all(m_dir);
    }
    // The harness's title at 480 x 480, then at 1024 x 768, then at 480 x 480 again.
    void titlePictures() {
        std::ofstream(m_dir + "/title.txt") << "wait 1500\nshot " << m_dir << "/t480.png\nresize 1024 768\nwait 600\nshot "
                                            << m_dir << "/t1024.png\nresize 480 480\nwait 600\nshot " << m_dir
                                            << "/t480b.png\n";
        std::string out;
        // The harness gets data and settings folders apart from the game's, so its run cannot
        // change what the game finds at its start.
        ASSERT_EQ(runProgram({kBin + "/suisen-harness", "--data-dir", m_dir + "/hdata", m_dir + "/title.txt"},
                             {"XDG_CONFIG_HOME=" + m_dir + "/hconfig"}, out, 60000),
                  0)
            << out;
    }
    Picture picture(const std::string& name) {
        Picture p;
        std::string error;
        EXPECT_TRUE(loadPicture(m_dir + "/" + name, p, error)) << error;
        return p;
    }
    // Without a pictures argument, screenshots go under pics in the test's directory. The x11
    // driver is forced so that SDL opens its window on the test's own display.
    std::vector<std::string> env(Desktop& desk, const std::string& pictures = "") {
        return {desk.displayEnv(), "SDL_VIDEODRIVER=x11", "HOME=" + m_dir + "/home",
                "XDG_CONFIG_HOME=" + m_dir + "/config",
                "XDG_PICTURES_DIR=" + (pictures.empty() ? m_dir + "/pics" : pictures),
                "SUISEN_SERVER=http://127.0.0.1:9"};
    }
    std::vector<std::string> game(const std::vector<std::string>& args) {
        std::vector<std::string> v = {kBin + "/suisen", "--data-dir", m_dir + "/data"};
        v.insert(v.end(), args.begin(), args.end());
        return v;
    }
    std::string m_dir;
};

// Full screen is the window manager's to give, so this one runs under a real one.
TEST_F(Comforts, F11GoesFullScreenAtTheDesktopsSizeAndBack) {
    titlePictures();
    // Declared before the programs on it: locals are destroyed in reverse order, so the game and
    // the window manager are killed before their display goes away.
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child wm({"openbox"}, {desk.displayEnv(), "HOME=" + m_dir + "/home"}, m_dir + "/openbox.log");
    // The manager has to be running before F11 is pressed, as it is the one that answers the
    // request for full screen.
    ASSERT_TRUE(desk.hasWindowManager(10000)) << readText(m_dir + "/openbox.log");
    // Full screen puts the window under the pointer: keep it off the menus.
    ASSERT_TRUE(desk.xdotool({"mousemove", "1023", "0"}));
    Child child(game({"-w480", "-h480", "-x0", "-y0"}), env(desk), m_dir + "/suisen.log");
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u);
    // xdotool sends keys to whichever window has the focus, so the game's window must have it
    // before F11.
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    Picture got;
    // Waiting for the finished title also makes sure that the game is ready to take keys.
    ASSERT_EQ(waitForPicture(desk, win, picture("t480.png"), 15000, got), 0);
    // Full screen: the canvas is laid out for the whole screen, as the harness lays it out
    // for a client of that size.
    ASSERT_TRUE(desk.xdotool({"key", "F11"}));
    EXPECT_EQ(waitForPicture(desk, win, picture("t1024.png"), 15000, got), 0);
    EXPECT_EQ(got.width, 1024);
    EXPECT_EQ(got.height, 768);
    ASSERT_TRUE(desk.xdotool({"key", "F11"}));
    // Compared with the harness picture taken after the same changes of size, 480 to 1024 and
    // back, rather than with the first one.
    EXPECT_EQ(waitForPicture(desk, win, picture("t480b.png"), 15000, got), 0);
    int x = -1, y = -1, w = 0, h = 0;
    ASSERT_TRUE(desk.geometry(win, x, y, w, h));
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({480, 480})) << "not back at its size";
    std::string error;
    // Failed runs keep their directory, so the last capture is stored there beside the reference
    // pictures.
    if (HasFailure()) savePicture(m_dir + "/got.png", got, error);
}

TEST_F(Comforts, F12SavesTheFrameUnderTheDateAndTimeAndSaysSo) {
    titlePictures();
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    Child child(game({"-w480", "-h480", "-x0", "-y0"}), env(desk), m_dir + "/suisen.log");
    unsigned long win = desk.findWindow("suisen", 20000);
    ASSERT_NE(win, 0u);
    ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
    const Picture title = picture("t480.png");
    Picture got;
    ASSERT_EQ(waitForPicture(desk, win, title, 15000, got), 0);
    ASSERT_TRUE(desk.xdotool({"key", "F12"}));
    const std::string folder = m_dir + "/pics/suisen";
    std::vector<std::string> files;
    // Polls for up to 50 times 100 ms, about 5 seconds. A file that shows up here is complete,
    // since it has another name while it is being written.
    for (int i = 0; i < 50 && (files = pngsIn(folder)).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(files.size(), 1u) << "no screenshot in " << folder;
    EXPECT_TRUE(std::regex_match(files[0], std::regex("suisen-[0-9]{8}-[0-9]{6}\\.png"))) << files[0];
    Picture shot;
    std::string error;
    ASSERT_TRUE(loadPicture(folder + "/" + files[0], shot, error)) << error;
    int fx, fy;
    // The saved picture must equal the title everywhere, so the message about the screenshot must
    // not be in it.
    EXPECT_EQ(differingPixels(shot, title, 0, 0, 0, 0, fx, fy), 0) << "the screenshot is not the frame";

    // The message shows along the bottom, and only there, then goes.
    bool shown = false;
    for (int i = 0; i < 20 && !shown; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(desk.capture(win, got));
        const long all = differingPixels(got, title, 0, 0, 0, 0, fx, fy);
        // The rectangle left out is the bottom eighth, rows 420 to 479 over the full width. The
        // message counts as shown when pixels differ somewhere but none differ above row 420.
        const long outsideBottom = differingPixels(got, title, 0, 480 - 480 / 8, 480, 480 / 8, fx, fy);
        shown = all > 0 && outsideBottom == 0;
    }
    EXPECT_TRUE(shown) << "no message at the bottom of the window";
    EXPECT_EQ(waitForPicture(desk, win, title, 8000, got), 0) << "the message stayed";
}

// A folder that cannot be made, and a full disk: a message in the window, no file, no crash.
TEST_F(Comforts, F12OnAnUnwritableFolderOrAFullDiskGivesAMessage) {
    titlePictures();
    // A folder cannot be made below a plain file, even by root, whom permission bits would not
    // stop.
    std::ofstream(m_dir + "/plain") << "a file, not a folder";
    const bool root = geteuid() == 0;
    const struct {
        const char* name;
        std::string pictures;
        bool fullDisk;
    } cases[] = {{"unwritable folder", m_dir + "/plain/pics", false}, {"full disk", m_dir + "/full", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullDisk && !root) continue;  // mounting a small file system needs root
        Desktop desk(1024, 768);
        ASSERT_TRUE(desk.ok()) << desk.error();
        std::vector<std::string> argv = game({"-w480", "-h480", "-x0", "-y0"});
        if (c.fullDisk) {
            // A file system of 64 KiB, filled up before the game starts.
            mkdir(c.pictures.c_str(), 0755);
            // The mount lives in a private mount namespace, so it is not seen outside and ends
            // with the process. The shell gets the pictures path as $0 and the game's command as
            // "$@". The suisen folder is made before the disk is filled, so the failure comes from
            // writing the picture. The fill ends in an error by design, hence the semicolon after
            // it. With exec the game takes over the process, so Child waits for the game itself.
            argv.insert(argv.begin(), {"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                       "mount -t tmpfs -o size=64k tmpfs \"$0\" && mkdir \"$0/suisen\" && "
                                       "{ head -c 1048576 /dev/zero > \"$0/fill\"; exec \"$@\"; }",
                                       c.pictures});
        }
        // The flag becomes 0 or 1 in the name, so each case has its own log.
        const std::string log = m_dir + "/suisen-" + std::to_string(c.fullDisk) + ".log";
        Child child(argv, env(desk, c.pictures), log);
        unsigned long win = desk.findWindow("suisen", 20000);
        ASSERT_NE(win, 0u) << readText(log);
        ASSERT_TRUE(desk.xdotool({"windowfocus", "--sync", std::to_string(win)}));
        const Picture title = picture("t480.png");
        Picture got;
        ASSERT_EQ(waitForPicture(desk, win, title, 15000, got), 0);
        ASSERT_TRUE(desk.xdotool({"key", "F12"}));
        std::string text;
        for (int i = 0; i < 50 && (text = readText(log)).find("cannot save the screenshot") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_NE(text.find("cannot save the screenshot"), std::string::npos) << text;
        if (c.fullDisk) {
            // The system's own text for a full disk must reach the log, which tells this failure
            // from that of making a folder.
            EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
        }
        int fx, fy;
        bool shown = false;
        for (int i = 0; i < 20 && !shown; ++i) {
            // Captures before sleeping, since the message may already have been on screen while
            // the log was polled.
            ASSERT_TRUE(desk.capture(win, got));
            shown = differingPixels(got, title, 0, 0, 0, 0, fx, fy) > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(shown) << "no message in the window";
        // With no time to wait, -2 means that the program is still running; an exit would give its
        // status instead.
        EXPECT_EQ(child.wait(0), -2) << "the game ended";
        ASSERT_TRUE(desk.sendClose(win));
        EXPECT_EQ(child.wait(10000), 0) << readText(log);
    }
}

TEST_F(Comforts, TheWindowOpensWhereItWasUnlessTheCommandLineSaysOtherwise) {
    Desktop desk(1024, 768);
    ASSERT_TRUE(desk.ok()) << desk.error();
    const std::string placeFile = m_dir + "/config/suisen/window";
    // Starts the game, moves and resizes the window if asked, waits for the wanted x, y, width and
    // height, then closes it. The runs share one settings folder, so their order matters: each
    // starts from the place that the one before it left.
    auto run = [&](const std::vector<std::string>& args, std::vector<int> want, bool moveFirst) {
        Child child(game(args), env(desk), m_dir + "/suisen.log");
        unsigned long win = desk.findWindow("suisen", 20000);
        ASSERT_NE(win, 0u);
        int x = -1, y = -1, w = 0, h = 0;
        if (moveFirst) {
            // No window manager runs here, so the size and position asked for are applied to the
            // window as they are.
            ASSERT_TRUE(desk.xdotool({"windowsize", std::to_string(win), "600", "400"}));
            ASSERT_TRUE(desk.xdotool({"windowmove", std::to_string(win), "50", "60"}));
        }
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(desk.geometry(win, x, y, w, h));
            if (std::vector<int>({x, y, w, h}) == want) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(std::vector<int>({x, y, w, h}), want) << ::testing::PrintToString(args);
        // Gives the game time to handle the events for the new place before it is told to close.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_TRUE(desk.sendClose(win));
        EXPECT_EQ(child.wait(10000), 0);
    };
    // First start: the default place; then moved and resized by the player.
    run({}, {272, 72, 480, 480}, false);
    run({}, {50, 60, 600, 400}, true);
    // The place is one line of x, y, width and height below a line naming the format.
    EXPECT_EQ(readText(placeFile), "suisen-window 1\n50 60 600 400\n");
    run({}, {50, 60, 600, 400}, false);
    // The player's size wins, and the default place goes with it.
    run({"-w300"}, {362, 72, 300, 480}, false);
    // A damaged file is as good as none.
    std::ofstream(placeFile) << "suisen-window 1\n50 60 99999 400\n";
    // The impossible width makes the game drop the whole file, not just that number. The default
    // is centred across, (1024 - 480) / 2 = 272, and starts a quarter of the spare height down,
    // (768 - 480) / 4 = 72. With -w300 above, x became (1024 - 300) / 2 = 362.
    run({}, {272, 72, 480, 480}, false);
}

TEST_F(Comforts, ADenseDisplayGetsALargerDefaultWindow) {
    const struct {
        std::vector<std::string> xvfb;
        std::string resources;
        std::vector<std::string> args;
        // The default of 480 grows with the density over 96: 192 gives 960 and 144 gives 720.
        // Sizes given on the command line are not scaled, and Xft.dpi goes before the density of
        // the display.
        int w, h;
    } cases[] = {
        {{"-dpi", "192"}, "", {}, 960, 960},
        {{"-dpi", "192"}, "", {"-w480", "-h480"}, 480, 480},
        {{}, "Xft.dpi:\t144\n", {}, 720, 720},
        {{"-dpi", "192"}, "Xft.dpi:\t96\n", {}, 480, 480},  // the desktop's own setting rules
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resources + ::testing::PrintToString(c.xvfb) + ::testing::PrintToString(c.args));
        // A remembered place would win over the default size, so every case starts without one.
        std::filesystem::remove_all(m_dir + "/config");
        Desktop desk(1920, 1200, c.xvfb);
        ASSERT_TRUE(desk.ok()) << desk.error();
        if (!c.resources.empty()) {
            // Set before the game starts, so that the game finds the density when it opens its
            // window.
            ASSERT_TRUE(desk.setResources(c.resources));
        }
        Child child(game(c.args), env(desk), m_dir + "/suisen.log");
        unsigned long win = desk.findWindow("suisen", 20000);
        ASSERT_NE(win, 0u);
        int x, y, w = 0, h = 0;
        ASSERT_TRUE(desk.geometry(win, x, y, w, h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
}

}  // namespace
