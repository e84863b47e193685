// The game's windows (flow/GameWindows.h): every window and text item, created once at
// start-up. Positions and sizes are toolkit unit words: plain values are 480ths of the
// canvas, 0x2000 marks twelfths of the font height, and for windows 0x1000 negates and 0x4000
// adds half the canvas.
#include "flow/GameWindows.h"

#include <string>

#include "support/Text.h"

namespace {

constexpr int32_t WHITE = 0xFFFFFF;
constexpr int32_t BLACK = 0x000000;
// Lies outside 0x000000 to 0xFFFFFF, so it cannot be mistaken for black, which is 0.
constexpr int32_t NONE = -1;

J_String spaces(size_t n) { return J_String::fromBytes(std::string(n, ' ')); }

// Makes the windows and items in one game's toolkit tables.
struct WindowMaker {
    WkWnd2& m_wkw;

    // The row comes before the column and the height before the width, all plain ints, so a
    // swapped pair still compiles. When add gives no slot its negative result is returned as it
    // is, and no frame is set.
    int wnd(int y, int x, int h, int w, int32_t fill, int32_t frame = NONE) {
        const int n = m_wkw.add(y, x, h, w, fill);
        if (n >= 0) m_wkw.setFrame(n, frame);
        return n;
    }

    // An item has no name of its own: its index is its place in the order of these calls for
    // window n, counted from 0.
    void text(int n, int y, int x, int32_t fc, int32_t bc, const J_String& s) { m_wkw.addText(n, y, x, fc, bc, s); }
    void text(int n, int y, int x, int32_t fc, int32_t bc, const char* utf8) { text(n, y, x, fc, bc, sj(utf8)); }

    // A column of one-line command items at X 1/6 f, 13/12 f apart from Y 1/6 f.
    void column(int n, std::initializer_list<const char*> items) {
        int k = 0;
        // Item k stands at 2 + 13k twelfths, so n items need a window 13n + 3 twelfths high: 29
        // (0x1D) for two, 133 (0x85) for ten. A new item needs 13 more.
        for (const char* s : items) text(n, 0x2002 + 13 * k++, 0x2002, WHITE, BLACK, s);
    }

    // Gives item i of window n a box of its own in 480ths, so that its text wraps inside it.
    void resizeItem(int n, int i, int h, int w) { m_wkw.resizeText(n, i, h, w); }
};

}  // namespace

GameWindows::GameWindows() { m_wkw.init(); }

// Only the window slot is checked; i is passed on as it stands, so it has to be an item that
// setScreen made.
void GameWindows::setWndString(int32_t n, int32_t i, const J_String& s) {
    if (isWnd(n)) m_wkw.setString(n, i, s);
}

void GameWindows::setWndY(int32_t n, int32_t y) {
    if (isWnd(n)) m_wkw.setY(n, y);
}

void GameWindows::layoutWindows(int32_t h, int32_t w, int32_t fontSize) { m_wkw._wm_size(h, w, fontSize); }

// Every slot is filled from wnd before the text calls that use it. New items belong after a
// window's last one: one put in between shifts the indexes of those behind it.
void GameWindows::setScreen() {
    WindowMaker mk{m_wkw};
    WindowSlots& s = m_slots;
    s.m_iWndBG = mk.wnd(0, 0, 480, 480, BLACK);

    // 0x702A is 0x4000 + 0x2000 + 0x1000 + 0x2A: half the canvas less 42/12 f, so the top lies 3.5
    // f above the middle. In the same way the left edge is 54/12 = 4.5 f left of it.
    s.m_iWndTitleBG = mk.wnd(0x702A, 0x7036, 0x2060, 0x2070, BLACK);
    mk.text(s.m_iWndTitleBG, 0x2000, 0x2003, 0x00FF00, 0x1006600, "翠線街路図5");
    mk.text(s.m_iWndTitleBG, 0x2054, 0x2000, 0xFFFF00, 0x1666600, "(C) SUISEN PROJECT");

    // Three rows of 12 twelfths fill the height of 36 (0x24). Starting 2 f left of the middle
    // centres the width of 4 f.
    s.m_iWndTitleMenu = mk.wnd(0x700C, 0x7018, 0x2024, 0x2030, BLACK);
    mk.text(s.m_iWndTitleMenu, 0x2000, 0, WHITE, BLACK, "始めから");
    mk.text(s.m_iWndTitleMenu, 0x200C, 0, WHITE, BLACK, "続きから");
    mk.text(s.m_iWndTitleMenu, 0x2018, 0, WHITE, BLACK, "その他");

    // Starts 42/12 = 3.5 f left of the middle, half the length of the seven full-width characters
    // of its longer item.
    s.m_iWndTitleHajime = mk.wnd(0x700C, 0x702A, 0x2024, 0x2030, BLACK);
    mk.text(s.m_iWndTitleHajime, 0x2000, 0, WHITE, BLACK, "フリーモード");
    mk.text(s.m_iWndTitleHajime, 0x200C, 0, WHITE, BLACK, "スコアアタック");

    // The first item starts in inverse colours, as the chosen one. Three rows of 48 make up the
    // height of 144.
    s.m_iWndTitleSonotaA = mk.wnd(192, 120, 144, 240, BLACK);
    mk.text(s.m_iWndTitleSonotaA, 0, 0, BLACK, WHITE, "ログイン");
    mk.text(s.m_iWndTitleSonotaA, 48, 0, WHITE, BLACK, "ID新規取得");
    mk.text(s.m_iWndTitleSonotaA, 96, 0, WHITE, BLACK, "サイトへ");

    // Takes the same rectangle as the logged-out menu above, with the same last item, so the two
    // are alternatives and not meant to be seen together.
    s.m_iWndTitleSonotaB = mk.wnd(192, 120, 144, 240, BLACK);
    mk.text(s.m_iWndTitleSonotaB, 0, 0, BLACK, WHITE, "データ送信");
    mk.text(s.m_iWndTitleSonotaB, 48, 0, WHITE, BLACK, "データ受信");
    mk.text(s.m_iWndTitleSonotaB, 96, 0, WHITE, BLACK, "サイトへ");

    // Columns count 24 units to a half-width character: a label of four ends at 96, the colon at
    // 120, and 15 characters of input at 480, the right edge. The inputs are items 4 and 5, after
    // both labels and both colons.
    s.m_iWndTitleLogin = mk.wnd(192, 0, 96, 480, 0x000099);
    mk.text(s.m_iWndTitleLogin, 0, 0, WHITE, 0x000099, "ID  ");
    mk.text(s.m_iWndTitleLogin, 48, 0, WHITE, 0x000099, "PASS");
    mk.text(s.m_iWndTitleLogin, 0, 96, WHITE, NONE, ":");
    mk.text(s.m_iWndTitleLogin, 48, 96, WHITE, NONE, ":");
    mk.text(s.m_iWndTitleLogin, 0, 120, WHITE, NONE, spaces(15));
    mk.text(s.m_iWndTitleLogin, 48, 120, WHITE, NONE, spaces(15));

    // Spaced as column would do it, but written out because the first item starts in inverse
    // colours. Five rows need 5 * 13 + 3 = 68 (0x44).
    s.m_iWndCmd = mk.wnd(0x200D, 0x2002, 0x2044, 0x201C, BLACK, WHITE);
    mk.text(s.m_iWndCmd, 0x2002, 0x2002, BLACK, WHITE, "線路");
    mk.text(s.m_iWndCmd, 0x200F, 0x2002, WHITE, BLACK, " 駅 ");
    mk.text(s.m_iWndCmd, 0x201C, 0x2002, WHITE, BLACK, "車両");
    mk.text(s.m_iWndCmd, 0x2029, 0x2002, WHITE, BLACK, "土地");
    mk.text(s.m_iWndCmd, 0x2036, 0x2002, WHITE, BLACK, "機能");

    // X 29 overlaps the command window's right edge (2 + 28 = 30) by one twelfth. The track,
    // station and land menus start level with their command's row: 13, 13 + 13 = 26 (0x1A) and 13
    // + 3 * 13 = 52 (0x34).
    s.m_iWndCRail = mk.wnd(0x200D, 0x201D, 0x201D, 0x201C, BLACK, WHITE);
    mk.column(s.m_iWndCRail, {"敷設", "撤去"});
    s.m_iWndCStation = mk.wnd(0x201A, 0x201D, 0x201D, 0x201C, BLACK, WHITE);
    mk.column(s.m_iWndCStation, {"建設", "撤去"});
    // Placed over the right end of the train list, which spans 20 to 102 twelfths, instead of
    // beside its command.
    s.m_iWndCTrain = mk.wnd(0x200D, 0x205A, 0x201D, 0x201C, BLACK, WHITE);
    mk.column(s.m_iWndCTrain, {"配置", "売却"});
    s.m_iWndCTochi = mk.wnd(0x2034, 0x201D, 0x201D, 0x201C, BLACK, WHITE);
    mk.column(s.m_iWndCTochi, {"購入", "売却"});
    // GameFlow::fitFuncMenu places these rows again with the same 2 and 13 twelfths and hides
    // those that do not fit, so the spacing has to agree in both places.
    s.m_iWndCFunc = mk.wnd(0x200D, 0x201D, 0x2085, 0x204C, BLACK, WHITE);
    mk.column(s.m_iWndCFunc, {"データ読込", "データ保存", "列車番号表示", "乗車率表示", "収支表示単位", "ﾘﾌﾚｯｼｭﾚｰﾄ",
                              "文字サイズ", "ﾀｲﾄﾙ画面へ", "グラフ", "ヘルプ"});
    s.m_iWndCFCBalance = mk.wnd(0x204D, 0x2067, 0x202A, 0x2010, BLACK, WHITE);
    mk.column(s.m_iWndCFCBalance, {"日", "月", "年"});
    // Seven rows grow upward from the line where the two three-row windows end too: 25 + 94 = 77 +
    // 42 = 119 twelfths.
    s.m_iWndCFCRRate = mk.wnd(0x2019, 0x205B, 0x205E, 0x201C, BLACK, WHITE);
    mk.column(s.m_iWndCFCRRate, {"62.5", "50", "25", "20", "10", " 5", " 1"});
    s.m_iWndCFCFont = mk.wnd(0x204D, 0x2067, 0x202A, 0x2010, BLACK, WHITE);
    mk.column(s.m_iWndCFCFont, {"大", "中", "小"});

    // The row of 48 has 8 above and below it, and 20 half-width blanks at 24 units span the whole
    // 480.
    s.m_iWndMsg = mk.wnd(208, 0, 64, 480, BLACK);
    mk.text(s.m_iWndMsg, 8, 0, WHITE, 0x1666666, spaces(20));

    s.m_iWndCoordinate = mk.wnd(360, 264, 64, 240, NONE);
    mk.text(s.m_iWndCoordinate, 0, 0, WHITE, 0x1000000, spaces(9));

    // Without size, fill or frame, this window only serves as the origin its texts are placed
    // from.
    s.m_iWndFund = mk.wnd(376, 0, 0, 0, NONE);
    {
        const char* labels[] = {"資金", "資産", "前月収支", "今月収支", "今月売上", "今月経費"};
        // Listed because the steps differ: 12 twelfths from the first row to the second, 13 after
        // that.
        const int rows[] = {0x2001, 0x200D, 0x201A, 0x2027, 0x2034, 0x2041};
        for (int k = 0; k < 6; ++k) {
            // Every label is padded to 19 bytes, the room the panel's value column starts after.
            J_String label = sj(labels[k]);
            // A label must not be longer than 19 bytes: the difference would be negative, and the
            // cast would turn it into a huge count.
            label = label + spaces(static_cast<size_t>(19 - label.byteLength()));
            // Labels and values alternate, so row k has its label in item 2k and its value in 2k +
            // 1: 今月収支 (k = 3) is items 6 and 7.
            mk.text(s.m_iWndFund, rows[k], 0x2001, 0x2FFFFFF, 0x3000000, label);
            mk.text(s.m_iWndFund, rows[k], 0x201F, 0x2FFFFFF, 0x1000000, J_String());
        }
    }

    // Sized by its sample text: 13 half-width characters of 6 twelfths plus 4 make 82 (0x52), and
    // six rows make 6 * 13 + 3 = 81 (0x51).
    s.m_iWndTrainList = mk.wnd(0x200D, 0x2014, 0x2051, 0x2052, BLACK, WHITE);
    for (int k = 0; k < 6; ++k) mk.text(s.m_iWndTrainList, 0x2002 + 13 * k, 0x2002, WHITE, BLACK, "000 (999,999)");

    s.m_iWndDiaM = mk.wnd(320, 6, 144, 468, BLACK);
    {
        const char* marks[] = {"0", "4", "8", "12", "16", "20", "24"};
        // Four hours are 72 units. Two-digit marks start 8 further left to stay centred on their
        // hour: 11 + 3 * 72 - 8 = 219 for 12.
        const int xs[] = {11, 83, 155, 219, 291, 363, 435};
        for (int k = 0; k < 7; ++k) mk.text(s.m_iWndDiaM, 93, xs[k], WHITE, BLACK, marks[k]);
    }

    s.m_iWndDiaTime = mk.wnd(320, 16, 144, 448, NONE);
    mk.text(s.m_iWndDiaTime, 8, 40, WHITE, BLACK, "00:00");
    mk.text(s.m_iWndDiaTime, 8, 180, WHITE, BLACK, "-");
    mk.text(s.m_iWndDiaTime, 8, 224, WHITE, BLACK, "00:00");

    // Each choice keeps a colour of its own, and the chosen one shows it as background. The
    // full-width space pads 直進 to the three characters of カーブ, so the bars are equally long.
    s.m_iWndPointCmd = mk.wnd(80, 30, 120, 168, BLACK, WHITE);
    mk.text(s.m_iWndPointCmd, 8, 9, BLACK, 0x00FFFF, "直進　");
    mk.text(s.m_iWndPointCmd, 56, 9, 0xFF00FF, BLACK, "カーブ");

    s.m_iWndFormCmd = mk.wnd(50, 16, 264, 216, BLACK, WHITE);
    mk.text(s.m_iWndFormCmd, 8, 9, BLACK, 0x00FFFF, "停車　　");
    mk.text(s.m_iWndFormCmd, 56, 9, 0xFF00FF, BLACK, "折り返し");
    mk.text(s.m_iWndFormCmd, 104, 9, 0xFFFF00, BLACK, "30秒停車");
    mk.text(s.m_iWndFormCmd, 152, 9, 0xFF9900, BLACK, "10分停車");
    mk.text(s.m_iWndFormCmd, 200, 9, 0x00FF00, BLACK, "通過　　");

    s.m_iWndStationState = mk.wnd(80, 240, 216, 228, 0x000066);
    mk.text(s.m_iWndStationState, 8, 9, WHITE, NONE, "先月乗降");
    // Nine characters with the zero last, so that it stands in the units place of a right-aligned
    // number.
    mk.text(s.m_iWndStationState, 56, 6, WHITE, NONE, spaces(8) + J_String("0"));
    mk.text(s.m_iWndStationState, 104, 9, WHITE, NONE, "今月乗降");
    mk.text(s.m_iWndStationState, 152, 6, WHITE, NONE, spaces(8) + J_String("0"));

    // Rows are 12 twelfths apart here, not the 13 that column uses.
    s.m_iWndTrainCmd = mk.wnd(0x201B, 0x2004, 0x2029, 0x2029, BLACK, WHITE);
    mk.text(s.m_iWndTrainCmd, 0x2002, 0x2002, BLACK, WHITE, "ロック");
    mk.text(s.m_iWndTrainCmd, 0x200E, 0x2002, WHITE, BLACK, "方向");
    mk.text(s.m_iWndTrainCmd, 0x201A, 0x2002, WHITE, BLACK, "撤去");

    s.m_iWndTrainState = mk.wnd(0x200C, 0x2001, 0x200C, 0x2076, 0x4FFFFFF);
    mk.text(s.m_iWndTrainState, 0, 0x2001, WHITE, 0x1000000, "000");
    mk.text(s.m_iWndTrainState, 0, 0x2019, WHITE, 0x1000000, "10:10発");
    mk.text(s.m_iWndTrainState, 0, 0x203D, WHITE, 0x1000000, "9,999,999");

    s.m_iWndTrainStateB = mk.wnd(0x2064, 0x2001, 0x200C, 0x203E, 0x4FFFFFF);
    // Each piece starts where the last one ends, at 6 twelfths a half-width character: 1 + 30 = 31
    // (0x1F), + 18 = 49 (0x31), + 6 = 55 (0x37).
    mk.text(s.m_iWndTrainStateB, 0, 0x2001, WHITE, 0x1000000, "速度 ");
    mk.text(s.m_iWndTrainStateB, 0, 0x201F, WHITE, 0x1000000, "999");
    mk.text(s.m_iWndTrainStateB, 0, 0x2031, WHITE, 0x1000000, ".");
    mk.text(s.m_iWndTrainStateB, 0, 0x2037, WHITE, 0x1000000, "9");

    s.m_iWndDate = mk.wnd(0, 0, 0, 0, NONE);
    mk.text(s.m_iWndDate, 0, 0, WHITE, 0x1000000, "01年 4月 1日");
    // The date takes 12 half-width characters, 72 twelfths, so starting at 84 (0x54) leaves 1 f
    // between them.
    s.m_iWndTime = mk.wnd(0, 0x2054, 0, 0, NONE);
    mk.text(s.m_iWndTime, 0, 0, WHITE, 0x1000000, "23:59:59.9");

    s.m_iWndRank = mk.wnd(72, 36, 312, 408, 0x000099);
    {
        const char* lines[] = {"  10年間終了！", " HI-SCORE",      "99,999,999,999",
                               " 今回のSCORE",   "99,999,999,999", "ランキング送信？"};
        for (int k = 0; k < 6; ++k) mk.text(s.m_iWndRank, 8 + 48 * k, 9, WHITE, NONE, lines[k]);
    }

    // Starts at 384, where the score window ends (72 + 312), so the answers stand right under its
    // question.
    s.m_iWndYesNo = mk.wnd(384, 24, 72, 432, BLACK);
    mk.text(s.m_iWndYesNo, 8, 57, WHITE, BLACK, "はい");
    mk.text(s.m_iWndYesNo, 8, 201, WHITE, BLACK, "いいえ");

    s.m_iWndBuyTrain = mk.wnd(96, 0, 192, 480, 0x000099);
    mk.text(s.m_iWndBuyTrain, 8, 9, WHITE, 0x000099, "速度");
    mk.text(s.m_iWndBuyTrain, 64, 9, WHITE, 0x000099, " 色 ");
    mk.text(s.m_iWndBuyTrain, 120, 9, WHITE, NONE, "費用");
    mk.text(s.m_iWndBuyTrain, 8, 117, WHITE, NONE, "←");
    mk.text(s.m_iWndBuyTrain, 8, 165, WHITE, NONE, "999");
    mk.text(s.m_iWndBuyTrain, 8, 261, WHITE, NONE, "999");
    mk.text(s.m_iWndBuyTrain, 8, 357, WHITE, NONE, "999");
    mk.text(s.m_iWndBuyTrain, 8, 429, WHITE, NONE, "→");
    // The blanks form a strip from 153 to 441 behind the three colour values. Each value is 48
    // wide and they start 96 apart, which leaves 24 at both ends.
    mk.text(s.m_iWndBuyTrain, 64, 153, WHITE, BLACK, spaces(12));
    mk.text(s.m_iWndBuyTrain, 64, 177, WHITE, BLACK, "FF");
    mk.text(s.m_iWndBuyTrain, 64, 273, WHITE, BLACK, "FF");
    mk.text(s.m_iWndBuyTrain, 64, 369, WHITE, BLACK, "FF");
    mk.text(s.m_iWndBuyTrain, 120, 177, WHITE, NONE, "12,345,678");

    s.m_iWndEntryMain = mk.wnd(0, 0, 480, 480, BLACK);
    // The name has to stay item 0 and the comment item 1, since the resize below picks the comment
    // by its index.
    mk.text(s.m_iWndEntryMain, 56, 48, WHITE, NONE, "NO-NAME         ");
    mk.text(s.m_iWndEntryMain, 160, 48, WHITE, NONE, J_String());
    // The comment gets the rest of the window's width and 192 of height so that a long
    // comment wraps over several lines (an empty first text would leave it no width).
    mk.resizeItem(s.m_iWndEntryMain, 1, 192, 480 - 48);
    mk.text(s.m_iWndEntryMain, 4, 4, WHITE, NONE, "ニックネーム");

    // Spans the same canvas as the window before it but has no fill, so the commands get indexes
    // of their own while that window's texts stay in view.
    s.m_iWndEntryCmd = mk.wnd(0, 0, 480, 480, NONE);
    mk.text(s.m_iWndEntryCmd, 108, 4, WHITE, 0x666666, "コメント");
    mk.text(s.m_iWndEntryCmd, 376, 4, WHITE, 0x666666, "決定");
    mk.text(s.m_iWndEntryCmd, 428, 4, WHITE, 0x666666, "ｷｬﾝｾﾙ");

    s.m_iWndRankResultMain = mk.wnd(0, 0, 480, 480, BLACK);
    mk.text(s.m_iWndRankResultMain, 56, 24, WHITE, NONE, J_String());

    s.m_iWndRankResultCmd = mk.wnd(0, 0, 480, 480, NONE);
    mk.text(s.m_iWndRankResultCmd, 324, 4, WHITE, 0x666666, "ゲームを続ける");
    mk.text(s.m_iWndRankResultCmd, 376, 4, WHITE, 0x666666, "ランキング一覧へ");
    mk.text(s.m_iWndRankResultCmd, 428, 4, WHITE, 0x666666, "タイトル画面へ");

    // Made last, so that every other window keeps its slot.
    s.m_iWndLoginHint = mk.wnd(144, 0, 48, 480, NONE);
    mk.text(s.m_iWndLoginHint, 0, 0, 0xFFFF99, NONE, "↑↓でID/PASSを選択");
}
