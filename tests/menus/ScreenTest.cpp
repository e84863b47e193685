/*
 * Pins down what setScreen builds: the slot numbers, fills and frames of the windows, their
 * geometry, and the texts, places and colours of their items. The fixture has already made the
 * windows and set a 480 x 480 canvas with a 24-pixel font, so the tests read the window and text
 * tables back without any input. Several walk a table of cases, each naming its window by a
 * pointer to a member of WindowSlots. Two tests call _wm_size again, to tell values that follow
 * the canvas from those that follow the font.
 */
#include "MenusFixture.h"
#include "flow/GameWindows.h"

namespace {

using S = std::vector<std::string>;

struct Rect { int y, x, h, w; };
// In this toolkit getW is the height and getV the width, for windows as for items; swapping them
// here would turn every expected rectangle on its side.
Rect rect(const WkWnd& k, int n) { return {k.getY(n), k.getX(n), k.getW(n), k.getV(n)}; }
bool operator==(const Rect& a, const Rect& b) { return a.y == b.y && a.x == b.x && a.h == b.h && a.w == b.w; }
// Lets a failing EXPECT_EQ print a rectangle as row, column, then height x width, such as 26,4
// 136x56 for Cmd.
std::ostream& operator<<(std::ostream& o, const Rect& r) { return o << r.y << "," << r.x << " " << r.h << "x" << r.w; }

TEST_F(Menus, WindowsAreCreatedInOrderWithTheirFillsAndFrames) {
    struct Case {
        const char* name;
        int WindowSlots::*field;
        int32_t fill;
        int32_t frame;
    };
    const Case cases[] = {
        {"BG", &WindowSlots::m_iWndBG, 0, -1},
        {"TitleBG", &WindowSlots::m_iWndTitleBG, 0, -1},
        {"TitleMenu", &WindowSlots::m_iWndTitleMenu, 0, -1},
        {"TitleHajime", &WindowSlots::m_iWndTitleHajime, 0, -1},
        {"TitleSonotaA", &WindowSlots::m_iWndTitleSonotaA, 0, -1},
        {"TitleSonotaB", &WindowSlots::m_iWndTitleSonotaB, 0, -1},
        {"TitleLogin", &WindowSlots::m_iWndTitleLogin, 0x000099, -1},
        {"Cmd", &WindowSlots::m_iWndCmd, 0, 0xFFFFFF},
        {"CRail", &WindowSlots::m_iWndCRail, 0, 0xFFFFFF},
        {"CStation", &WindowSlots::m_iWndCStation, 0, 0xFFFFFF},
        {"CTrain", &WindowSlots::m_iWndCTrain, 0, 0xFFFFFF},
        {"CTochi", &WindowSlots::m_iWndCTochi, 0, 0xFFFFFF},
        {"CFunc", &WindowSlots::m_iWndCFunc, 0, 0xFFFFFF},
        {"CFCBalance", &WindowSlots::m_iWndCFCBalance, 0, 0xFFFFFF},
        {"CFCRRate", &WindowSlots::m_iWndCFCRRate, 0, 0xFFFFFF},
        {"CFCFont", &WindowSlots::m_iWndCFCFont, 0, 0xFFFFFF},
        {"Msg", &WindowSlots::m_iWndMsg, 0, -1},
        {"Coordinate", &WindowSlots::m_iWndCoordinate, -1, -1},
        {"Fund", &WindowSlots::m_iWndFund, -1, -1},
        {"TrainList", &WindowSlots::m_iWndTrainList, 0, 0xFFFFFF},
        {"DiaM", &WindowSlots::m_iWndDiaM, 0, -1},
        {"DiaTime", &WindowSlots::m_iWndDiaTime, -1, -1},
        {"PointCmd", &WindowSlots::m_iWndPointCmd, 0, 0xFFFFFF},
        {"FormCmd", &WindowSlots::m_iWndFormCmd, 0, 0xFFFFFF},
        {"StationState", &WindowSlots::m_iWndStationState, 0x000066, -1},
        {"TrainCmd", &WindowSlots::m_iWndTrainCmd, 0, 0xFFFFFF},
        {"TrainState", &WindowSlots::m_iWndTrainState, 0x4FFFFFF, -1},
        {"TrainStateB", &WindowSlots::m_iWndTrainStateB, 0x4FFFFFF, -1},
        {"Date", &WindowSlots::m_iWndDate, -1, -1},
        {"Time", &WindowSlots::m_iWndTime, -1, -1},
        {"Rank", &WindowSlots::m_iWndRank, 0x000099, -1},
        {"YesNo", &WindowSlots::m_iWndYesNo, 0, -1},
        {"BuyTrain", &WindowSlots::m_iWndBuyTrain, 0x000099, -1},
        {"EntryMain", &WindowSlots::m_iWndEntryMain, 0, -1},
        {"EntryCmd", &WindowSlots::m_iWndEntryCmd, -1, -1},
        {"RankResultMain", &WindowSlots::m_iWndRankResultMain, 0, -1},
        {"RankResultCmd", &WindowSlots::m_iWndRankResultCmd, -1, -1},
        {"LoginHint", &WindowSlots::m_iWndLoginHint, -1, -1},
    };
    int slot = 0;
    for (const Case& c : cases) {
        // The cases stand in creation order, so the running number is the slot each window must
        // have, from 0 for BG to 37 for LoginHint. A window added in the middle shifts all later
        // ones. BG in slot 0 also matters to the yes/no dialog, which is called with 0 when there
        // is no sub-window.
        EXPECT_EQ(mc.wnd().*c.field, slot++) << c.name;
        EXPECT_EQ(mc.wkwForTest().getC(mc.wnd().*c.field), c.fill) << c.name;
        EXPECT_EQ(mc.wkwForTest().getF(mc.wnd().*c.field), c.frame) << c.name;
    }
    // After the loop slot is 38, the first number without a window. getC answers -2 there, which
    // is different from the -1 that windows such as Fund have as their fill.
    EXPECT_EQ(mc.wkwForTest().getC(slot), -2) << "nothing beyond the 38 windows";
    int items = 0;
    for (int n = 0; n < slot; ++n) items += mc.wkwForTest().getTextCount(n);
    // The total also catches an item in a window whose texts are not listed below: the table in
    // EveryWindowCarriesItsTexts holds 139 items, BG has none, and LoginHint, which that table
    // leaves out, has the remaining one.
    EXPECT_EQ(items, 140);
}

TEST_F(Menus, WindowGeometryAtFourHundredEightyWithATwentyFourPixelFont) {
    // f = 24: one twelfth is 2 pixels.
    struct Case {
        const char* name;
        int WindowSlots::*field;
        Rect r;
    };
    // Menu sizes follow from their items. Cmd has five lines of 24 pixels, 26 apart, with 4 pixels
    // around them: 4 + 4 * 26 + 24 + 4 = 136 high. Its texts are 4 bytes of 12 pixels, so it is 48
    // + 8 = 56 wide. CRail, CStation and CTochi open level with items 0, 1 and 3 of Cmd, at rows
    // 26, 52 and 26 + 3 * 26 = 104. The title windows are written as offsets from the canvas
    // centre at 240.
    const Case cases[] = {
        {"BG", &WindowSlots::m_iWndBG, {0, 0, 480, 480}},
        {"TitleBG", &WindowSlots::m_iWndTitleBG, {240 - 84, 240 - 108, 192, 224}},
        {"TitleMenu", &WindowSlots::m_iWndTitleMenu, {216, 192, 72, 96}},
        {"TitleHajime", &WindowSlots::m_iWndTitleHajime, {216, 240 - 84, 72, 96}},
        {"TitleLogin", &WindowSlots::m_iWndTitleLogin, {192, 0, 96, 480}},
        {"Cmd", &WindowSlots::m_iWndCmd, {26, 4, 136, 56}},
        {"CRail", &WindowSlots::m_iWndCRail, {26, 58, 58, 56}},
        {"CStation", &WindowSlots::m_iWndCStation, {52, 58, 58, 56}},
        {"CTrain", &WindowSlots::m_iWndCTrain, {26, 180, 58, 56}},
        {"CTochi", &WindowSlots::m_iWndCTochi, {104, 58, 58, 56}},
        {"CFunc", &WindowSlots::m_iWndCFunc, {26, 58, 266, 152}},
        {"CFCBalance", &WindowSlots::m_iWndCFCBalance, {154, 206, 84, 32}},
        {"CFCRRate", &WindowSlots::m_iWndCFCRRate, {50, 182, 188, 56}},
        {"CFCFont", &WindowSlots::m_iWndCFCFont, {154, 206, 84, 32}},
        {"TrainList", &WindowSlots::m_iWndTrainList, {26, 40, 162, 164}},
        {"TrainCmd", &WindowSlots::m_iWndTrainCmd, {54, 8, 82, 82}},
        {"TrainState", &WindowSlots::m_iWndTrainState, {24, 2, 24, 236}},
        {"TrainStateB", &WindowSlots::m_iWndTrainStateB, {200, 2, 24, 124}},
        {"Time", &WindowSlots::m_iWndTime, {0, 168, 0, 0}},
        {"YesNo", &WindowSlots::m_iWndYesNo, {384, 24, 72, 432}},
        {"BuyTrain", &WindowSlots::m_iWndBuyTrain, {96, 0, 192, 480}},
    };
    for (const Case& c : cases) EXPECT_EQ(rect(mc.wkwForTest(), mc.wnd().*c.field), c.r) << c.name;
}

TEST_F(Menus, ResizingKeepsTheUnitsOfWindowsAndItems) {
    // The arguments are height, width and font size. Height and font grow by 1.5 but the width
    // doubles, so the horizontal values show which unit they follow: YesNo goes from 432 to 864
    // pixels wide with the canvas, while TitleMenu goes from 96 to 144 with the font.
    mc.wkwForTest()._wm_size(720, 960, 36);
    // TitleMenu stays one font height above and two to the left of the new centre at (360, 480).
    EXPECT_EQ(rect(mc.wkwForTest(), mc.wnd().m_iWndTitleMenu), (Rect{360 - 36, 480 - 72, 108, 144}));
    EXPECT_EQ(rect(mc.wkwForTest(), mc.wnd().m_iWndYesNo), (Rect{576, 48, 108, 864}));
    // "いいえ" at (8, 201) in 480ths: 12 rows down and 402 pixels across; one font line high
    // and 6 bytes = 3 font heights wide.
    const int item = mc.wkwForTest().getText(mc.wnd().m_iWndYesNo, 1);
    EXPECT_EQ(mc.wkwForTest().text().getY(item), 12);
    EXPECT_EQ(mc.wkwForTest().text().getX(item), 402);
    EXPECT_EQ(mc.wkwForTest().text().getW(item), 36);
    EXPECT_EQ(mc.wkwForTest().text().getV(item), 108);
}

TEST_F(Menus, EveryWindowCarriesItsTexts) {
    struct Case {
        const char* name;
        int WindowSlots::*field;
        S texts;
    };
    // Blank texts like this one reserve room, because an item's width comes from its first text:
    // 15 bytes at 12 pixels make each login field 180 pixels wide. Shortening the blanks in
    // setScreen would narrow the fields.
    const std::string sp15(15, ' ');
    const Case cases[] = {
        {"TitleBG", &WindowSlots::m_iWndTitleBG, {"翠線街路図5", "(C) SUISEN PROJECT"}},
        {"TitleMenu", &WindowSlots::m_iWndTitleMenu, {"始めから", "続きから", "その他"}},
        {"TitleHajime", &WindowSlots::m_iWndTitleHajime, {"フリーモード", "スコアアタック"}},
        {"TitleSonotaA", &WindowSlots::m_iWndTitleSonotaA, {"ログイン", "ID新規取得", "サイトへ"}},
        {"TitleSonotaB", &WindowSlots::m_iWndTitleSonotaB, {"データ送信", "データ受信", "サイトへ"}},
        {"TitleLogin", &WindowSlots::m_iWndTitleLogin, {"ID  ", "PASS", ":", ":", sp15, sp15}},
        {"Cmd", &WindowSlots::m_iWndCmd, {"線路", " 駅 ", "車両", "土地", "機能"}},
        {"CRail", &WindowSlots::m_iWndCRail, {"敷設", "撤去"}},
        {"CStation", &WindowSlots::m_iWndCStation, {"建設", "撤去"}},
        {"CTrain", &WindowSlots::m_iWndCTrain, {"配置", "売却"}},
        {"CTochi", &WindowSlots::m_iWndCTochi, {"購入", "売却"}},
        {"CFunc",
         &WindowSlots::m_iWndCFunc,
         {"データ読込", "データ保存", "列車番号表示", "乗車率表示", "収支表示単位", "ﾘﾌﾚｯｼｭﾚｰﾄ", "文字サイズ",
          "ﾀｲﾄﾙ画面へ", "グラフ", "ヘルプ"}},
        {"CFCBalance", &WindowSlots::m_iWndCFCBalance, {"日", "月", "年"}},
        {"CFCRRate", &WindowSlots::m_iWndCFCRRate, {"62.5", "50", "25", "20", "10", " 5", " 1"}},
        {"CFCFont", &WindowSlots::m_iWndCFCFont, {"大", "中", "小"}},
        {"Msg", &WindowSlots::m_iWndMsg, {std::string(20, ' ')}},
        {"Coordinate", &WindowSlots::m_iWndCoordinate, {std::string(9, ' ')}},
        {"Fund",
         &WindowSlots::m_iWndFund,
         {"資金" + sp15, "", "資産" + sp15, "", "前月収支           ", "", "今月収支           ", "",
          "今月売上           ", "", "今月経費           ", ""}},
        {"TrainList", &WindowSlots::m_iWndTrainList, S(6, "000 (999,999)")},
        {"DiaM", &WindowSlots::m_iWndDiaM, {"0", "4", "8", "12", "16", "20", "24"}},
        {"DiaTime", &WindowSlots::m_iWndDiaTime, {"00:00", "-", "00:00"}},
        {"PointCmd", &WindowSlots::m_iWndPointCmd, {"直進　", "カーブ"}},
        {"FormCmd", &WindowSlots::m_iWndFormCmd, {"停車　　", "折り返し", "30秒停車", "10分停車", "通過　　"}},
        {"StationState", &WindowSlots::m_iWndStationState, {"先月乗降", "        0", "今月乗降", "        0"}},
        {"TrainCmd", &WindowSlots::m_iWndTrainCmd, {"ロック", "方向", "撤去"}},
        {"TrainState", &WindowSlots::m_iWndTrainState, {"000", "10:10発", "9,999,999"}},
        {"TrainStateB", &WindowSlots::m_iWndTrainStateB, {"速度 ", "999", ".", "9"}},
        {"Date", &WindowSlots::m_iWndDate, {"01年 4月 1日"}},
        {"Time", &WindowSlots::m_iWndTime, {"23:59:59.9"}},
        {"Rank",
         &WindowSlots::m_iWndRank,
         {"  10年間終了！", " HI-SCORE", "99,999,999,999", " 今回のSCORE", "99,999,999,999", "ランキング送信？"}},
        {"YesNo", &WindowSlots::m_iWndYesNo, {"はい", "いいえ"}},
        {"BuyTrain",
         &WindowSlots::m_iWndBuyTrain,
         {"速度", " 色 ", "費用", "←", "999", "999", "999", "→", std::string(12, ' '), "FF", "FF", "FF", "12,345,678"}},
        {"EntryMain", &WindowSlots::m_iWndEntryMain, {"NO-NAME         ", "", "ニックネーム"}},
        {"EntryCmd", &WindowSlots::m_iWndEntryCmd, {"コメント", "決定", "ｷｬﾝｾﾙ"}},
        {"RankResultMain", &WindowSlots::m_iWndRankResultMain, {""}},
        {"RankResultCmd", &WindowSlots::m_iWndRankResultCmd, {"ゲームを続ける", "ランキング一覧へ", "タイトル画面へ"}},
    };
    // texts turns the stored CP932 strings into UTF-8 to match the literals above. Comparing whole
    // lists also checks the number and order of the items, on which the item numbers used
    // elsewhere in these tests depend.
    for (const Case& c : cases) EXPECT_EQ(texts(mc.wnd().*c.field), c.texts) << c.name;
    EXPECT_EQ(mc.wkwForTest().getTextCount(mc.wnd().m_iWndBG), 0);
}

TEST_F(Menus, ItemPositionsAndColours) {
    struct Case {
        const char* name;
        int WindowSlots::*field;
        int i;
        int y, x;
        int32_t fc, bc;
    };
    // Positions are relative to the window, in pixels. The rows written as 4 + n * 26 follow the
    // menu grid, a margin of two twelfths of the font and then one line plus one twelfth for each
    // item, so item 7 of CFunc starts at 4 + 182 = 186. The title menus have no margin, and
    // TitleSonotaA spaces its items two lines apart, which puts its third at 96.
    const Case cases[] = {
        {"title", &WindowSlots::m_iWndTitleBG, 0, 0, 6, 0x00FF00, 0x1006600},
        {"credit", &WindowSlots::m_iWndTitleBG, 1, 168, 0, 0xFFFF00, 0x1666600},
        {"continue", &WindowSlots::m_iWndTitleMenu, 1, 24, 0, 0xFFFFFF, 0},
        {"score attack", &WindowSlots::m_iWndTitleHajime, 1, 24, 0, 0xFFFFFF, 0},
        {"login", &WindowSlots::m_iWndTitleSonotaA, 0, 0, 0, 0, 0xFFFFFF},
        {"site", &WindowSlots::m_iWndTitleSonotaA, 2, 96, 0, 0xFFFFFF, 0},
        {"send", &WindowSlots::m_iWndTitleSonotaB, 0, 0, 0, 0, 0xFFFFFF},
        {"PASS", &WindowSlots::m_iWndTitleLogin, 1, 48, 0, 0xFFFFFF, 0x000099},
        {"colon", &WindowSlots::m_iWndTitleLogin, 3, 48, 96, 0xFFFFFF, -1},
        {"password", &WindowSlots::m_iWndTitleLogin, 5, 48, 120, 0xFFFFFF, -1},
        {"track", &WindowSlots::m_iWndCmd, 0, 4, 4, 0, 0xFFFFFF},
        {"functions", &WindowSlots::m_iWndCmd, 4, 108, 4, 0xFFFFFF, 0},
        {"remove track", &WindowSlots::m_iWndCRail, 1, 30, 4, 0xFFFFFF, 0},
        {"to title", &WindowSlots::m_iWndCFunc, 7, 4 + 7 * 26, 4, 0xFFFFFF, 0},
        {"1 fps", &WindowSlots::m_iWndCFCRRate, 6, 4 + 6 * 26, 4, 0xFFFFFF, 0},
        {"small", &WindowSlots::m_iWndCFCFont, 2, 56, 4, 0xFFFFFF, 0},
        {"year", &WindowSlots::m_iWndCFCBalance, 2, 56, 4, 0xFFFFFF, 0},
        {"message", &WindowSlots::m_iWndMsg, 0, 8, 0, 0xFFFFFF, 0x1666666},
        {"coordinate", &WindowSlots::m_iWndCoordinate, 0, 0, 0, 0xFFFFFF, 0x1000000},
        {"funds label", &WindowSlots::m_iWndFund, 0, 2, 2, 0x2FFFFFF, 0x3000000},
        {"expenses value", &WindowSlots::m_iWndFund, 11, 130, 62, 0x2FFFFFF, 0x1000000},
        {"list row 5", &WindowSlots::m_iWndTrainList, 5, 4 + 5 * 26, 4, 0xFFFFFF, 0},
        {"hour 24", &WindowSlots::m_iWndDiaM, 6, 93, 435, 0xFFFFFF, 0},
        {"until", &WindowSlots::m_iWndDiaTime, 2, 8, 224, 0xFFFFFF, 0},
        {"straight", &WindowSlots::m_iWndPointCmd, 0, 8, 9, 0, 0x00FFFF},
        {"curve", &WindowSlots::m_iWndPointCmd, 1, 56, 9, 0xFF00FF, 0},
        {"10 min", &WindowSlots::m_iWndFormCmd, 3, 152, 9, 0xFF9900, 0},
        {"pass", &WindowSlots::m_iWndFormCmd, 4, 200, 9, 0x00FF00, 0},
        {"this month", &WindowSlots::m_iWndStationState, 3, 152, 6, 0xFFFFFF, -1},
        {"lock", &WindowSlots::m_iWndTrainCmd, 0, 4, 4, 0, 0xFFFFFF},
        {"take off", &WindowSlots::m_iWndTrainCmd, 2, 52, 4, 0xFFFFFF, 0},
        {"income", &WindowSlots::m_iWndTrainState, 2, 0, 122, 0xFFFFFF, 0x1000000},
        {"tenths", &WindowSlots::m_iWndTrainStateB, 3, 0, 110, 0xFFFFFF, 0x1000000},
        {"ask", &WindowSlots::m_iWndRank, 5, 248, 9, 0xFFFFFF, -1},
        {"yes", &WindowSlots::m_iWndYesNo, 0, 8, 57, 0xFFFFFF, 0},
        {"colour", &WindowSlots::m_iWndBuyTrain, 1, 64, 9, 0xFFFFFF, 0x000099},
        {"swatch", &WindowSlots::m_iWndBuyTrain, 8, 64, 153, 0xFFFFFF, 0},
        {"blue", &WindowSlots::m_iWndBuyTrain, 11, 64, 369, 0xFFFFFF, 0},
        {"price", &WindowSlots::m_iWndBuyTrain, 12, 120, 177, 0xFFFFFF, -1},
        {"nickname label", &WindowSlots::m_iWndEntryMain, 2, 4, 4, 0xFFFFFF, -1},
        {"cancel", &WindowSlots::m_iWndEntryCmd, 2, 428, 4, 0xFFFFFF, 0x666666},
        {"result", &WindowSlots::m_iWndRankResultMain, 0, 56, 24, 0xFFFFFF, -1},
        {"continue game", &WindowSlots::m_iWndRankResultCmd, 0, 324, 4, 0xFFFFFF, 0x666666},
    };
    for (const Case& c : cases) {
        // getText turns a window and an item number into the item's slot in the one text table all
        // windows share. The getters of text() need that slot; passing c.i itself would read an
        // item of some other window.
        const int item = mc.wkwForTest().getText(mc.wnd().*c.field, c.i);
        EXPECT_EQ(mc.wkwForTest().text().getY(item), c.y) << c.name;
        EXPECT_EQ(mc.wkwForTest().text().getX(item), c.x) << c.name;
        // Both colours are compared because a highlight only exchanges them: the first item of Cmd
        // is created as 0 on 0xFFFFFF, the others as 0xFFFFFF on 0.
        EXPECT_EQ(mc.wkwForTest().text().getFC(item), c.fc) << c.name;
        EXPECT_EQ(mc.wkwForTest().text().getBC(item), c.bc) << c.name;
    }
}

TEST_F(Menus, ItemsAreOneLineAndAsWideAsTheirFirstText) {
    // "ﾀｲﾄﾙ画面へ": 4 half-width and 3 full-width characters, 10 bytes at 12 pixels each.
    const int item = mc.wkwForTest().getText(mc.wnd().m_iWndCFunc, 7);
    EXPECT_EQ(mc.wkwForTest().text().getW(item), 24);
    EXPECT_EQ(mc.wkwForTest().text().getV(item), 120);
    // Placeholder rows reserve their room: "000 (999,999)" is 13 bytes.
    EXPECT_EQ(mc.wkwForTest().text().getV(mc.wkwForTest().getText(mc.wnd().m_iWndTrainList, 0)), 156);
}

TEST_F(Menus, TheCommentHasRoomToWrapAndTheOtherEmptyItemsDoNotLimitTheirText) {
    // Item 1 of EntryMain starts out empty, so its size can't come from its text as it does for
    // other items; it is given one of its own.
    const int comment = mc.wkwForTest().getText(mc.wnd().m_iWndEntryMain, 1);
    EXPECT_EQ(mc.wkwForTest().text().getY(comment), 160);
    EXPECT_EQ(mc.wkwForTest().text().getX(comment), 48);
    EXPECT_EQ(mc.wkwForTest().text().getW(comment), 192);
    EXPECT_EQ(mc.wkwForTest().text().getV(comment), 432);
    mc.wkwForTest()._wm_size(960, 720, 24);
    // Only the canvas changed here, the font is still 24, so growth shows that the size is a share
    // of the canvas: 192 / 480 = 0.4 of the height gives 384 of 960, and 432 / 480 = 0.9 of the
    // width gives 648 of 720.
    EXPECT_EQ(mc.wkwForTest().text().getW(comment), 384);
    EXPECT_EQ(mc.wkwForTest().text().getV(comment), 648);
    // A width of 0 draws the whole text on one line.
    EXPECT_EQ(mc.wkwForTest().text().getV(mc.wkwForTest().getText(mc.wnd().m_iWndRankResultMain, 0)), 0);
    // An empty first text is 0 bytes long, which is how the value items of Fund come to a width of
    // 0.
    EXPECT_EQ(mc.wkwForTest().text().getV(mc.wkwForTest().getText(mc.wnd().m_iWndFund, 1)), 0);
}

TEST_F(Menus, OnlyTheWindowsCreatedBlackOnWhiteShowAHighlightAtStartUp) {
    // lit counts an item whose text is neither white nor grey, so it suits windows whose idle
    // items are white. PointCmd, with its coloured texts, would show both items as lit. The four
    // windows checked first have item 0 highlighted from the start; the ones in the loop below
    // have none until something like startCmd or startWndYesNo lights one.
    EXPECT_EQ(lit(mc.wnd().m_iWndCmd), std::vector<int>{0});
    EXPECT_EQ(lit(mc.wnd().m_iWndTrainCmd), std::vector<int>{0});
    EXPECT_EQ(lit(mc.wnd().m_iWndTitleSonotaA), std::vector<int>{0});
    EXPECT_EQ(lit(mc.wnd().m_iWndTitleSonotaB), std::vector<int>{0});
    for (int w : {mc.wnd().m_iWndTitleMenu, mc.wnd().m_iWndTitleHajime, mc.wnd().m_iWndCRail, mc.wnd().m_iWndCFunc,
                  mc.wnd().m_iWndCFCRRate, mc.wnd().m_iWndYesNo})
        EXPECT_TRUE(lit(w).empty()) << w;
}

}  // namespace

namespace {

// For the login and purchase windows only items 0 and 1 are tested, since the dialog's rows -2 and
// -1 stand for those two. Later items there may have no background, as the colons of the login
// form do, because no row leads to them. A window that becomes selectable belongs in the first
// list.
TEST_F(Menus, EveryItemThatCanBeHighlightedHasABackground) {
    // An exchange with no background would leave the item's text colour -1, a free slot.
    for (int w : {mc.wnd().m_iWndTitleMenu,    mc.wnd().m_iWndTitleHajime,  mc.wnd().m_iWndTitleSonotaA,
                  mc.wnd().m_iWndTitleSonotaB, mc.wnd().m_iWndCmd,          mc.wnd().m_iWndCRail,
                  mc.wnd().m_iWndCStation,     mc.wnd().m_iWndCTrain,       mc.wnd().m_iWndCTochi,
                  mc.wnd().m_iWndCFunc,        mc.wnd().m_iWndCFCBalance,   mc.wnd().m_iWndCFCRRate,
                  mc.wnd().m_iWndCFCFont,      mc.wnd().m_iWndTrainList,    mc.wnd().m_iWndPointCmd,
                  mc.wnd().m_iWndFormCmd,      mc.wnd().m_iWndTrainCmd,     mc.wnd().m_iWndYesNo,
                  mc.wnd().m_iWndEntryCmd,     mc.wnd().m_iWndRankResultCmd})
        for (int i = 0; i < mc.wkwForTest().getTextCount(w); ++i) EXPECT_NE(bc(w, i), -1) << w << " item " << i;
    // The rows the yes/no dialog highlights on its sub-windows.
    for (int w : {mc.wnd().m_iWndTitleLogin, mc.wnd().m_iWndBuyTrain})
        for (int i = 0; i < 2; ++i) EXPECT_NE(bc(w, i), -1) << w << " row " << i;
}

}  // namespace
