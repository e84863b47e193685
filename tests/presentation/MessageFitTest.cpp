// Every message the game puts on its message line fits there whole, at the smallest window
// and with every font size: the line holds 20 bytes, and a longer text is cut. The sources
// are searched for message texts, so that a new one cannot escape the table below.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "PresentationFixture.h"
#include "flow/GameFlow.h"
#include "flow/GameWindows.h"
#include "flow/Session.h"
#include "presentation/GameView.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"

namespace {

namespace fs = std::filesystem;

// Every fixed message, as written in the sources.
const char* const kFixed[] = {
    " 保存しますか？", " 読み込みますか？", "&と=は使えません", "グラフが読めません", "グラフ保存に失敗",
    "データがありません", "データが壊れています", "データ受信中……", "データ送信中……", "ログインしました",
    "ログイン中……", "保存しました", "停止", "再開", "受信しました", "受信できませんでした", "建設できない場所です",
    "線路がありません", "線路数上限です", "ポイント数上限です", "読み込めませんでした", "資金不足です", "送信しました",
    "送信できませんでした", "駅がありません", "駅数の上限です", "サーバー接続エラー", "ID又はPASSが違います",
};
// Refusals that a step keeps to itself, checked as if they were shown.
const char* const kQuietRefusals[] = {"列車がありません", "ダイヤがありません"};

// The messages that carry a figure, with the widest figure play gives them.
std::vector<J_String> withFigures() {
    std::vector<J_String> v;
    for (const char* label : {" 敷設費用:", " 撤去費用:", " 建設費用:", " 売却価格:", " 購入費用:"})
        for (int64_t amount : {int64_t{100}, int64_t{99999999}, int64_t{999999999999}})
            v.push_back(GameFlow::amountMessage(label, Numbers::LongToFundString(amount, 0)));
    v.push_back(sj("衝突事故(191,191)"));
    v.push_back(sj("ゲームスピード:22"));
    return v;
}

// The string literals of a line of C++ (escapes kept as written).
std::vector<std::string> literalsOf(const std::string& line) {
    std::vector<std::string> out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '"') continue;
        std::string lit;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) lit += line[i++];
            lit += line[i];
        }
        out.push_back(lit);
    }
    return out;
}

// String literals of the putMsg and refuse calls in the game's sources, and the refusals
// and notices of the construction commands, which those calls show.
std::set<std::string> literalsInSources() {
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(SUISEN_SOURCE_DIR) / "src")) {
        const bool texts = e.path().filename() == "CommandTexts.h";
        if (e.path().extension() != ".cpp" && !texts) continue;
        std::ifstream f(e.path());
        for (std::string line; std::getline(f, line);) {
            if (texts) {
                if (line.find("inline constexpr char") == std::string::npos) continue;
                for (const std::string& lit : literalsOf(line)) found.insert(lit);
                continue;
            }
            const bool call = line.find("putMsg(") != std::string::npos || line.find("refuse(") != std::string::npos;
            if (!call || line.find("void GameFlow::") != std::string::npos) continue;
            for (const std::string& lit : literalsOf(line)) found.insert(lit);
        }
    }
    return found;
}

class MessageFit : public Presentation {
protected:
    void SetUp() override {
        Presentation::SetUp();
        mc.windowsForTest().setScreen();
        mc.sessionForTest().setState(GameState::Game);
    }
};

TEST_F(MessageFit, EveryMessageTextIsInTheTable) {
    std::set<std::string> known(std::begin(kFixed), std::end(kFixed));
    known.insert(std::begin(kQuietRefusals), std::end(kQuietRefusals));
    const std::set<std::string> found = literalsInSources();
    // The search finds the messages it is meant to find.
    ASSERT_TRUE(found.count("資金不足です"));
    ASSERT_TRUE(found.count(" 保存しますか？"));
    for (const std::string& s : found) EXPECT_TRUE(known.count(s)) << "a message not checked: " << s;
}

TEST_F(MessageFit, EveryMessageFitsAtFourHundredEightyWithEveryFontSize) {
    std::vector<J_String> texts = withFigures();
    for (const char* s : kFixed) texts.push_back(sj(s));
    for (const char* s : kQuietRefusals) texts.push_back(sj(s));
    // 大, 中, 小 in the game; the title screens always use the large font, as 大 does.
    for (int size : {0, 1, 2}) {
        mc.worldForTest().setFontSize(static_cast<int8_t>(size));
        mc.flowForTest().layoutWindows();
        const int f = mc.flowForTest().getFontSize();
        const int w = mc.wnd().m_iWndMsg;
        const int item = mc.wkwForTest().getText(mc.wnd().m_iWndMsg, 0);
        ASSERT_GE(item, 0);
        const int room = std::min(mc.wkwForTest().text().getV(item),
                                  std::min(mc.wkwForTest().getV(w), mc.getWidth() - mc.wkwForTest().getX(w)) -
                                      mc.wkwForTest().text().getX(item));
        for (const J_String& t : texts) {
            const int width = textByteCount(t) * f / 2;
            EXPECT_LE(width, room) << "font size " << size << ": \"" << cp932ToUtf8(t) << "\" is cut";
            // Drawn: its last character has ink on the message row.
            mc.flowForTest().putMsg(t, -1);
            g.lock();
            g.setColor(0);
            g.fillRect(0, 0, 480, 480);
            mc.gameViewForTest().bindSurface(g);
            mc.gameViewForTest().putMsgWnd();
            const int x0 = mc.wkwForTest().getX(w) + mc.wkwForTest().text().getX(item);
            const int y0 = mc.wkwForTest().getY(w) + mc.wkwForTest().text().getY(item);
            const int last = t.charAt(t.length() - 1) >= 256 ? 2 : 1;
            int ink = 0;
            for (int y = y0; y < y0 + f; ++y)
                for (int x = x0 + width - last * f / 2; x < x0 + width; ++x) ink += (px(x, y) & 0xFF) > 0x80 ? 1 : 0;
            EXPECT_GT(ink, 0) << "font size " << size << ": the end of \"" << cp932ToUtf8(t) << "\" is not drawn";
        }
    }
}

}  // namespace

namespace {

TEST(AmountMessage, KeepsTheLabelWhileItFitsAndShortensItBeforeTheAmountIsCut) {
    struct Case {
        const char* label;
        int64_t amount;
        const char* want;
    } cases[] = {
        {" 敷設費用:", 400, " 敷設費用:400"},
        {" 敷設費用:", 99999999, " 敷設費用:99,999,999"},
        {" 敷設費用:", 100000000, "敷設費用:100,000,000"},
        {" 購入費用:", 1000000000, "購入:1,000,000,000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp932ToUtf8(GameFlow::amountMessage(c.label, Numbers::LongToFundString(c.amount, 0))), c.want);
}

}  // namespace
