// The pages players see, rendered by headless Chromium at a desktop and a phone width and
// compared with reviewed pictures in tests/golden/. The server runs at a fixed wall-clock time
// (libfaketime), so the dates on the ranking are the same on every run.
#include <glob.h>

#include <cstdlib>
#include <filesystem>

#include "Chromium.h"
#include "ServerProcess.h"
#include "graphics/Png.h"
#include "support/Text.h"
#include "GameBodies.h"

#include <gtest/gtest.h>

namespace servertest {
namespace {

constexpr const char* kFixedTime = "2026-04-01 03:04:05";  // 12:04 in Japan
// Rendering may differ by a few levels in antialiased edges between processors; text or
// boxes that move differ by far more.
constexpr int kChannelSlack = 24;

// The directory between lib and faketime depends on the processor, hence the pattern. The path is
// copied before globfree, which releases the strings g holds. An empty result means the library is
// not installed, and the tests are then skipped.
std::string fakeTimeLibrary() {
    glob_t g{};
    std::string found;
    if (glob("/usr/lib/*/faketime/libfaketimeMT.so.1", 0, nullptr, &g) == 0 && g.gl_pathc > 0) found = g.gl_pathv[0];
    globfree(&g);
    return found;
}

::testing::AssertionResult matchesGoldenPng(const std::string& shot, const std::string& name) {
    const std::string base = std::string(SUISEN_SOURCE_DIR) + "/tests/golden/" + name;
    PngImage got, want;
    std::string error, why;
    if (!readPng(shot, got, error)) return ::testing::AssertionFailure() << name << ": screenshot: " << error;
    if (!readPng(base + ".png", want, error)) {
        // A missing or unreadable reviewed picture does not return at once: it goes on to the copy
        // below, so the first run of a new test already leaves a picture to look at.
        why = error;
    } else if (want.width != got.width || want.height != got.height) {
        why = "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", reviewed picture " +
              std::to_string(want.width) + "x" + std::to_string(want.height);
    } else {
        long differ = 0;
        size_t first = 0;
        // Both pictures have the same size here, so one index serves both.
        for (size_t i = 0; i < got.pixels.size(); ++i) {
            // Compares the three low bytes of each pixel and leaves out the top one. A difference
            // of 24 passes and 25 counts: 200 against 224 is equal, 200 against 225 is not. The
            // break counts a pixel once, however many channels differ.
            for (int shift = 0; shift < 24; shift += 8) {
                int a = (got.pixels[i] >> shift) & 0xFF, b = (want.pixels[i] >> shift) & 0xFF;
                if (std::abs(a - b) > kChannelSlack) {
                    if (differ++ == 0) first = i;
                    break;
                }
            }
        }
        if (differ == 0) {
            // Clears away the picture an earlier failure left, so a .new.png that exists always
            // belongs to a test that has not passed since.
            std::filesystem::remove(base + ".new.png");
            return ::testing::AssertionSuccess();
        }
        // Turns the index into a position: at a width of 375, index 800 is column 50 of row 2,
        // both counted from 0.
        why = std::to_string(differ) + " pixels differ, the first at (" + std::to_string(first % size_t(got.width)) +
              ", " + std::to_string(first / size_t(got.width)) + ")";
    }
    // The copy has to be made here because the caller deletes the screenshot whatever the result.
    std::filesystem::copy_file(shot, base + ".new.png", std::filesystem::copy_options::overwrite_existing);
    return ::testing::AssertionFailure() << name << ": " << why << "; new picture written to " << base << ".new.png";
}

// One server with one set of players serves the whole suite, as the tests only read pages.
// Starting and filling it once saves time, but a test that changed data would alter the pictures
// of those after it.
class PagesGolden : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        std::string lib = fakeTimeLibrary();
        // Leaves s_server null, which SetUp takes as the sign to skip. A server that was created
        // but did not start is different: it makes each test fail with its error.
        if (lib.empty()) return;
        // Options already set in the environment are added behind the one needed here, so they are
        // not lost. The monotonic clock is left real, so that waits and timeouts still run while
        // the wall clock is set.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // The sanitizer runtime wants to be loaded first; the preloaded clock comes before it.
        s_server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--registrations-per-hour", "100"},
            std::vector<std::string>{"LD_PRELOAD=" + lib, std::string("FAKETIME=") + kFixedTime,
                                     "FAKETIME_DONT_FAKE_MONOTONIC=1",
                                     std::string("ASAN_OPTIONS=verify_asan_link_order=0:") + (asan ? asan : "")});
        if (s_server->ok()) fill();
    }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override {
        chromium = findChromium();
        if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (scripts/install-deps installs it)";
        // This check must come before the next line, which uses the pointer.
        if (!s_server) GTEST_SKIP() << "no libfaketime (scripts/install-deps installs faketime)";
        ASSERT_TRUE(s_server->ok()) << s_server->error();
    }

    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(s_server->port()) + path; }

    void expectPicture(const std::string& path, int width, int height, const std::string& name) {
        Chromium browser(chromium, s_server->dir());
        std::string shot = s_server->dir() + "/" + name + ".png";
        ASSERT_TRUE(browser.screenshot(url(path), width, height, shot)) << "chromium made no screenshot of " << path;
        // EXPECT lets the test go on after a mismatch, so the screenshot is still removed and a
        // second picture in the same test is still compared.
        EXPECT_TRUE(matchesGoldenPng(shot, name));
        std::filesystem::remove(shot);
    }

    std::string chromium;
    static std::unique_ptr<ServerProcess> s_server;

private:
    // 23 players: a second page of three, a tie, a negative score, a score of eleven digits,
    // markup in a nickname and in a comment, and a comment too long for one line.
    static void fill() {
        const struct {
            const char* nick;
            const char* score;
            const char* comment;
        } players[] = {
            {"すいせん", "98765432100", "初めての完走！"},
            {"<b>太字</b>", "7654321", "<script>alert(1)</script>"},
            {"鉄道王", "7654321", "赤字からの逆転 & 黒字"},
            {"みどり", "543210", "駅前に高層ビルが建ち並ぶまで五年、線路を延ばし続けた。次は環状線に挑戦します。"},
            {"nobody", "-1250", ""},
        };
        // Numbers the IDs player1, player2 and so on. All 23 registrations come from one address,
        // which is why the server is started with a limit of 100 an hour.
        int n = 0;
        // The replies are not looked at: a refused registration or score would show as a missing
        // row in the pictures. The nickname travels as escaped UTF-8, the comment as CP932 bytes.
        auto add = [&](const std::string& nick, const std::string& score, const std::string& comment) {
            std::string id = "player" + std::to_string(++n);
            s_server->post("/personal/entry.php", "id=" + id + "&pass=pass1234&pass2=pass1234&nick=" + formValue(nick));
            s_server->post("/personal/rank.php?", rankBody(id, "pass1234", score, utf8ToCp932(comment)->bytes()));
        };
        for (const auto& p : players) add(p.nick, p.score, p.comment);
        // Scores fall from 40,000 to 14,500 (40000 - 17 * 1500), below the four high scores and
        // above the negative one. So 選手1 is 5th, 選手18 is 22nd and the negative score is last.
        for (int i = 0; i < 18; ++i) add("選手" + std::to_string(i + 1), std::to_string(40000 - i * 1500), "");
    }
};

std::unique_ptr<ServerProcess> PagesGolden::s_server;

constexpr int kDesktopWidth = 1024, kPhoneWidth = 375, kPhoneHeight = 812;

TEST_F(PagesGolden, RankingAtDesktopWidth) {
    expectPicture("/personal/putrank.php?ap=kvl7r3", kDesktopWidth, 1280, "server_ranking_desktop");
}

// 選手17 has 16,000 points and place 21, the first row of the second page at twenty a page, so the
// search itself has to open that page.
TEST_F(PagesGolden, AFoundEntryOnTheLastPageAtPhoneWidth) {
    expectPicture("/personal/putrank.php?ap=kvl7r3&nick=" + formValue("選手17"), kPhoneWidth, kPhoneHeight,
                  "server_ranking_found_phone");
}

TEST_F(PagesGolden, RankingAtPhoneWidth) {
    expectPicture("/personal/putrank.php?ap=kvl7r3", kPhoneWidth, kPhoneHeight, "server_ranking_phone");
}

TEST_F(PagesGolden, TopAndRegistrationPages) {
    expectPicture("/personal/", kDesktopWidth, 600, "server_top_desktop");
    expectPicture("/personal/entry.php", kPhoneWidth, kPhoneHeight, "server_entry_phone");
}

}  // namespace
}  // namespace servertest
