#include "MenusFixture.h"

namespace {

using S = std::vector<std::string>;

struct Rect { int y, x, h, w; };
Rect rect(const WkWnd& k, int n) { return {k.m_iaY[n], k.m_iaX[n], k.m_iaW[n], k.m_iaV[n]}; }
bool operator==(const Rect& a, const Rect& b) { return a.y == b.y && a.x == b.x && a.h == b.h && a.w == b.w; }
std::ostream& operator<<(std::ostream& o, const Rect& r) { return o << r.y << "," << r.x << " " << r.h << "x" << r.w; }

TEST_F(Menus, WindowsAreCreatedInOrderWithTheirFillsAndFrames) {
    struct Case { const char* name; int MainCanvas::*field; int32_t fill; int32_t frame; };
    const Case cases[] = {
        {"BG", &MainCanvas::m_iWndBG, 0, -1},
        {"TitleBG", &MainCanvas::m_iWndTitleBG, 0, -1},
        {"TitleMenu", &MainCanvas::m_iWndTitleMenu, 0, -1},
        {"TitleHajime", &MainCanvas::m_iWndTitleHajime, 0, -1},
        {"TitleSonotaA", &MainCanvas::m_iWndTitleSonotaA, 0, -1},
        {"TitleSonotaB", &MainCanvas::m_iWndTitleSonotaB, 0, -1},
        {"TitleLogin", &MainCanvas::m_iWndTitleLogin, 0x000099, -1},
        {"Cmd", &MainCanvas::m_iWndCmd, 0, 0xFFFFFF},
        {"CRail", &MainCanvas::m_iWndCRail, 0, 0xFFFFFF},
        {"CStation", &MainCanvas::m_iWndCStation, 0, 0xFFFFFF},
        {"CTrain", &MainCanvas::m_iWndCTrain, 0, 0xFFFFFF},
        {"CTochi", &MainCanvas::m_iWndCTochi, 0, 0xFFFFFF},
        {"CFunc", &MainCanvas::m_iWndCFunc, 0, 0xFFFFFF},
        {"CFCBalance", &MainCanvas::m_iWndCFCBalance, 0, 0xFFFFFF},
        {"CFCRRate", &MainCanvas::m_iWndCFCRRate, 0, 0xFFFFFF},
        {"CFCFont", &MainCanvas::m_iWndCFCFont, 0, 0xFFFFFF},
        {"Msg", &MainCanvas::m_iWndMsg, 0, -1},
        {"Coordinate", &MainCanvas::m_iWndCoordinate, -1, -1},
        {"Fund", &MainCanvas::m_iWndFund, -1, -1},
        {"TrainList", &MainCanvas::m_iWndTrainList, 0, 0xFFFFFF},
        {"DiaM", &MainCanvas::m_iWndDiaM, 0, -1},
        {"DiaTime", &MainCanvas::m_iWndDiaTime, -1, -1},
        {"PointCmd", &MainCanvas::m_iWndPointCmd, 0, 0xFFFFFF},
        {"FormCmd", &MainCanvas::m_iWndFormCmd, 0, 0xFFFFFF},
        {"StationState", &MainCanvas::m_iWndStationState, 0x000066, -1},
        {"TrainCmd", &MainCanvas::m_iWndTrainCmd, 0, 0xFFFFFF},
        {"TrainState", &MainCanvas::m_iWndTrainState, 0x4FFFFFF, -1},
        {"TrainStateB", &MainCanvas::m_iWndTrainStateB, 0x4FFFFFF, -1},
        {"Date", &MainCanvas::m_iWndDate, -1, -1},
        {"Time", &MainCanvas::m_iWndTime, -1, -1},
        {"Rank", &MainCanvas::m_iWndRank, 0x000099, -1},
        {"YesNo", &MainCanvas::m_iWndYesNo, 0, -1},
        {"BuyTrain", &MainCanvas::m_iWndBuyTrain, 0x000099, -1},
        {"EntryMain", &MainCanvas::m_iWndEntryMain, 0, -1},
        {"EntryCmd", &MainCanvas::m_iWndEntryCmd, -1, -1},
        {"RankResultMain", &MainCanvas::m_iWndRankResultMain, 0, -1},
        {"RankResultCmd", &MainCanvas::m_iWndRankResultCmd, -1, -1},
        {"LoginHint", &MainCanvas::m_iWndLoginHint, -1, -1},
    };
    int slot = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(mc.*c.field, slot++) << c.name;
        EXPECT_EQ(mc.m_wkw.m_iaC[mc.*c.field], c.fill) << c.name;
        EXPECT_EQ(mc.m_wkw.m_iaF[mc.*c.field], c.frame) << c.name;
    }
    EXPECT_EQ(mc.m_wkw.m_iaC[slot], -2) << "nothing beyond the 38 windows";
    int items = 0;
    for (int n = 0; n < slot; ++n) items += mc.m_wkw.getTextCount(n);
    EXPECT_EQ(items, 140);
}

TEST_F(Menus, WindowGeometryAtFourHundredEightyWithATwentyFourPixelFont) {
    // f = 24: one twelfth is 2 pixels.
    struct Case { const char* name; int MainCanvas::*field; Rect r; };
    const Case cases[] = {
        {"BG", &MainCanvas::m_iWndBG, {0, 0, 480, 480}},
        {"TitleBG", &MainCanvas::m_iWndTitleBG, {240 - 84, 240 - 108, 192, 224}},
        {"TitleMenu", &MainCanvas::m_iWndTitleMenu, {216, 192, 72, 96}},
        {"TitleHajime", &MainCanvas::m_iWndTitleHajime, {216, 240 - 84, 72, 96}},
        {"TitleLogin", &MainCanvas::m_iWndTitleLogin, {192, 0, 96, 480}},
        {"Cmd", &MainCanvas::m_iWndCmd, {26, 4, 136, 56}},
        {"CRail", &MainCanvas::m_iWndCRail, {26, 58, 58, 56}},
        {"CStation", &MainCanvas::m_iWndCStation, {52, 58, 58, 56}},
        {"CTrain", &MainCanvas::m_iWndCTrain, {26, 180, 58, 56}},
        {"CTochi", &MainCanvas::m_iWndCTochi, {104, 58, 58, 56}},
        {"CFunc", &MainCanvas::m_iWndCFunc, {26, 58, 266, 152}},
        {"CFCBalance", &MainCanvas::m_iWndCFCBalance, {154, 206, 84, 32}},
        {"CFCRRate", &MainCanvas::m_iWndCFCRRate, {50, 182, 188, 56}},
        {"CFCFont", &MainCanvas::m_iWndCFCFont, {154, 206, 84, 32}},
        {"TrainList", &MainCanvas::m_iWndTrainList, {26, 40, 162, 164}},
        {"TrainCmd", &MainCanvas::m_iWndTrainCmd, {54, 8, 82, 82}},
        {"TrainState", &MainCanvas::m_iWndTrainState, {24, 2, 24, 236}},
        {"TrainStateB", &MainCanvas::m_iWndTrainStateB, {200, 2, 24, 124}},
        {"Time", &MainCanvas::m_iWndTime, {0, 168, 0, 0}},
        {"YesNo", &MainCanvas::m_iWndYesNo, {384, 24, 72, 432}},
        {"BuyTrain", &MainCanvas::m_iWndBuyTrain, {96, 0, 192, 480}},
    };
    for (const Case& c : cases) EXPECT_EQ(rect(mc.m_wkw, mc.*c.field), c.r) << c.name;
}

TEST_F(Menus, ResizingKeepsTheUnitsOfWindowsAndItems) {
    mc.m_wkw._wm_size(720, 960, 36);
    EXPECT_EQ(rect(mc.m_wkw, mc.m_iWndTitleMenu), (Rect{360 - 36, 480 - 72, 108, 144}));
    EXPECT_EQ(rect(mc.m_wkw, mc.m_iWndYesNo), (Rect{576, 48, 108, 864}));
    // "いいえ" at (8, 201) in 480ths: 12 rows down and 402 pixels across; one font line high
    // and 6 bytes = 3 font heights wide.
    const int item = mc.m_wkw.getText(mc.m_iWndYesNo, 1);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaY[item], 12);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaX[item], 402);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaW[item], 36);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[item], 108);
}

TEST_F(Menus, EveryWindowCarriesItsTexts) {
    struct Case { const char* name; int MainCanvas::*field; S texts; };
    const std::string sp15(15, ' ');
    const Case cases[] = {
        {"TitleBG", &MainCanvas::m_iWndTitleBG, {"翠線街路図5", "(C) SUISEN PROJECT"}},
        {"TitleMenu", &MainCanvas::m_iWndTitleMenu, {"始めから", "続きから", "その他"}},
        {"TitleHajime", &MainCanvas::m_iWndTitleHajime, {"フリーモード", "スコアアタック"}},
        {"TitleSonotaA", &MainCanvas::m_iWndTitleSonotaA, {"ログイン", "ID新規取得", "サイトへ"}},
        {"TitleSonotaB", &MainCanvas::m_iWndTitleSonotaB, {"データ送信", "データ受信", "サイトへ"}},
        {"TitleLogin", &MainCanvas::m_iWndTitleLogin, {"ID  ", "PASS", ":", ":", sp15, sp15}},
        {"Cmd", &MainCanvas::m_iWndCmd, {"線路", " 駅 ", "車両", "土地", "機能"}},
        {"CRail", &MainCanvas::m_iWndCRail, {"敷設", "撤去"}},
        {"CStation", &MainCanvas::m_iWndCStation, {"建設", "撤去"}},
        {"CTrain", &MainCanvas::m_iWndCTrain, {"配置", "売却"}},
        {"CTochi", &MainCanvas::m_iWndCTochi, {"購入", "売却"}},
        {"CFunc", &MainCanvas::m_iWndCFunc,
         {"データ読込", "データ保存", "列車番号表示", "乗車率表示", "収支表示単位", "ﾘﾌﾚｯｼｭﾚｰﾄ", "文字サイズ", "ﾀｲﾄﾙ画面へ",
          "グラフ", "ヘルプ"}},
        {"CFCBalance", &MainCanvas::m_iWndCFCBalance, {"日", "月", "年"}},
        {"CFCRRate", &MainCanvas::m_iWndCFCRRate, {"62.5", "50", "25", "20", "10", " 5", " 1"}},
        {"CFCFont", &MainCanvas::m_iWndCFCFont, {"大", "中", "小"}},
        {"Msg", &MainCanvas::m_iWndMsg, {std::string(20, ' ')}},
        {"Coordinate", &MainCanvas::m_iWndCoordinate, {std::string(9, ' ')}},
        {"Fund", &MainCanvas::m_iWndFund,
         {"資金" + sp15, "", "資産" + sp15, "", "前月収支           ", "", "今月収支           ", "",
          "今月売上           ", "", "今月経費           ", ""}},
        {"TrainList", &MainCanvas::m_iWndTrainList, S(6, "000 (999,999)")},
        {"DiaM", &MainCanvas::m_iWndDiaM, {"0", "4", "8", "12", "16", "20", "24"}},
        {"DiaTime", &MainCanvas::m_iWndDiaTime, {"00:00", "-", "00:00"}},
        {"PointCmd", &MainCanvas::m_iWndPointCmd, {"直進　", "カーブ"}},
        {"FormCmd", &MainCanvas::m_iWndFormCmd, {"停車　　", "折り返し", "30秒停車", "10分停車", "通過　　"}},
        {"StationState", &MainCanvas::m_iWndStationState, {"先月乗降", "        0", "今月乗降", "        0"}},
        {"TrainCmd", &MainCanvas::m_iWndTrainCmd, {"ロック", "方向", "撤去"}},
        {"TrainState", &MainCanvas::m_iWndTrainState, {"000", "10:10発", "9,999,999"}},
        {"TrainStateB", &MainCanvas::m_iWndTrainStateB, {"速度 ", "999", ".", "9"}},
        {"Date", &MainCanvas::m_iWndDate, {"01年 4月 1日"}},
        {"Time", &MainCanvas::m_iWndTime, {"23:59:59.9"}},
        {"Rank", &MainCanvas::m_iWndRank,
         {"  10年間終了！", " HI-SCORE", "99,999,999,999", " 今回のSCORE", "99,999,999,999", "ランキング送信？"}},
        {"YesNo", &MainCanvas::m_iWndYesNo, {"はい", "いいえ"}},
        {"BuyTrain", &MainCanvas::m_iWndBuyTrain,
         {"速度", " 色 ", "費用", "←", "999", "999", "999", "→", std::string(12, ' '), "FF", "FF", "FF", "12,345,678"}},
        {"EntryMain", &MainCanvas::m_iWndEntryMain, {"NO-NAME         ", "", "ニックネーム"}},
        {"EntryCmd", &MainCanvas::m_iWndEntryCmd, {"コメント", "決定", "ｷｬﾝｾﾙ"}},
        {"RankResultMain", &MainCanvas::m_iWndRankResultMain, {""}},
        {"RankResultCmd", &MainCanvas::m_iWndRankResultCmd, {"ゲームを続ける", "ランキング一覧へ", "タイトル画面へ"}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(mc.*c.field), c.texts) << c.name;
    EXPECT_EQ(mc.m_wkw.getTextCount(mc.m_iWndBG), 0);
}

TEST_F(Menus, ItemPositionsAndColours) {
    struct Case { const char* name; int MainCanvas::*field; int i; int y, x; int32_t fc, bc; };
    const Case cases[] = {
        {"title", &MainCanvas::m_iWndTitleBG, 0, 0, 6, 0x00FF00, 0x1006600},
        {"credit", &MainCanvas::m_iWndTitleBG, 1, 168, 0, 0xFFFF00, 0x1666600},
        {"continue", &MainCanvas::m_iWndTitleMenu, 1, 24, 0, 0xFFFFFF, 0},
        {"score attack", &MainCanvas::m_iWndTitleHajime, 1, 24, 0, 0xFFFFFF, 0},
        {"login", &MainCanvas::m_iWndTitleSonotaA, 0, 0, 0, 0, 0xFFFFFF},
        {"site", &MainCanvas::m_iWndTitleSonotaA, 2, 96, 0, 0xFFFFFF, 0},
        {"send", &MainCanvas::m_iWndTitleSonotaB, 0, 0, 0, 0, 0xFFFFFF},
        {"PASS", &MainCanvas::m_iWndTitleLogin, 1, 48, 0, 0xFFFFFF, 0x000099},
        {"colon", &MainCanvas::m_iWndTitleLogin, 3, 48, 96, 0xFFFFFF, -1},
        {"password", &MainCanvas::m_iWndTitleLogin, 5, 48, 120, 0xFFFFFF, -1},
        {"track", &MainCanvas::m_iWndCmd, 0, 4, 4, 0, 0xFFFFFF},
        {"functions", &MainCanvas::m_iWndCmd, 4, 108, 4, 0xFFFFFF, 0},
        {"remove track", &MainCanvas::m_iWndCRail, 1, 30, 4, 0xFFFFFF, 0},
        {"to title", &MainCanvas::m_iWndCFunc, 7, 4 + 7 * 26, 4, 0xFFFFFF, 0},
        {"1 fps", &MainCanvas::m_iWndCFCRRate, 6, 4 + 6 * 26, 4, 0xFFFFFF, 0},
        {"small", &MainCanvas::m_iWndCFCFont, 2, 56, 4, 0xFFFFFF, 0},
        {"year", &MainCanvas::m_iWndCFCBalance, 2, 56, 4, 0xFFFFFF, 0},
        {"message", &MainCanvas::m_iWndMsg, 0, 8, 0, 0xFFFFFF, 0x1666666},
        {"coordinate", &MainCanvas::m_iWndCoordinate, 0, 0, 0, 0xFFFFFF, 0x1000000},
        {"funds label", &MainCanvas::m_iWndFund, 0, 2, 2, 0x2FFFFFF, 0x3000000},
        {"expenses value", &MainCanvas::m_iWndFund, 11, 130, 62, 0x2FFFFFF, 0x1000000},
        {"list row 5", &MainCanvas::m_iWndTrainList, 5, 4 + 5 * 26, 4, 0xFFFFFF, 0},
        {"hour 24", &MainCanvas::m_iWndDiaM, 6, 93, 435, 0xFFFFFF, 0},
        {"until", &MainCanvas::m_iWndDiaTime, 2, 8, 224, 0xFFFFFF, 0},
        {"straight", &MainCanvas::m_iWndPointCmd, 0, 8, 9, 0, 0x00FFFF},
        {"curve", &MainCanvas::m_iWndPointCmd, 1, 56, 9, 0xFF00FF, 0},
        {"10 min", &MainCanvas::m_iWndFormCmd, 3, 152, 9, 0xFF9900, 0},
        {"pass", &MainCanvas::m_iWndFormCmd, 4, 200, 9, 0x00FF00, 0},
        {"this month", &MainCanvas::m_iWndStationState, 3, 152, 6, 0xFFFFFF, -1},
        {"lock", &MainCanvas::m_iWndTrainCmd, 0, 4, 4, 0, 0xFFFFFF},
        {"take off", &MainCanvas::m_iWndTrainCmd, 2, 52, 4, 0xFFFFFF, 0},
        {"income", &MainCanvas::m_iWndTrainState, 2, 0, 122, 0xFFFFFF, 0x1000000},
        {"tenths", &MainCanvas::m_iWndTrainStateB, 3, 0, 110, 0xFFFFFF, 0x1000000},
        {"ask", &MainCanvas::m_iWndRank, 5, 248, 9, 0xFFFFFF, -1},
        {"yes", &MainCanvas::m_iWndYesNo, 0, 8, 57, 0xFFFFFF, 0},
        {"colour", &MainCanvas::m_iWndBuyTrain, 1, 64, 9, 0xFFFFFF, 0x000099},
        {"swatch", &MainCanvas::m_iWndBuyTrain, 8, 64, 153, 0xFFFFFF, 0},
        {"blue", &MainCanvas::m_iWndBuyTrain, 11, 64, 369, 0xFFFFFF, 0},
        {"price", &MainCanvas::m_iWndBuyTrain, 12, 120, 177, 0xFFFFFF, -1},
        {"nickname label", &MainCanvas::m_iWndEntryMain, 2, 4, 4, 0xFFFFFF, -1},
        {"cancel", &MainCanvas::m_iWndEntryCmd, 2, 428, 4, 0xFFFFFF, 0x666666},
        {"result", &MainCanvas::m_iWndRankResultMain, 0, 56, 24, 0xFFFFFF, -1},
        {"continue game", &MainCanvas::m_iWndRankResultCmd, 0, 324, 4, 0xFFFFFF, 0x666666},
    };
    for (const Case& c : cases) {
        const int item = mc.m_wkw.getText(mc.*c.field, c.i);
        EXPECT_EQ(mc.m_wkw.m_text.m_iaY[item], c.y) << c.name;
        EXPECT_EQ(mc.m_wkw.m_text.m_iaX[item], c.x) << c.name;
        EXPECT_EQ(mc.m_wkw.m_text.m_iaFC[item], c.fc) << c.name;
        EXPECT_EQ(mc.m_wkw.m_text.m_iaBC[item], c.bc) << c.name;
    }
}

TEST_F(Menus, ItemsAreOneLineAndAsWideAsTheirFirstText) {
    // "ﾀｲﾄﾙ画面へ": 4 half-width and 3 full-width characters, 10 bytes at 12 pixels each.
    const int item = mc.m_wkw.getText(mc.m_iWndCFunc, 7);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaW[item], 24);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[item], 120);
    // Placeholder rows reserve their room: "000 (999,999)" is 13 bytes.
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[mc.m_wkw.getText(mc.m_iWndTrainList, 0)], 156);
}

TEST_F(Menus, TheCommentHasRoomToWrapAndTheOtherEmptyItemsDoNotLimitTheirText) {
    const int comment = mc.m_wkw.getText(mc.m_iWndEntryMain, 1);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaY[comment], 160);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaX[comment], 48);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaW[comment], 192);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[comment], 432);
    mc.m_wkw._wm_size(960, 720, 24);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaW[comment], 384);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[comment], 648);
    // A width of 0 draws the whole text on one line.
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[mc.m_wkw.getText(mc.m_iWndRankResultMain, 0)], 0);
    EXPECT_EQ(mc.m_wkw.m_text.m_iaV[mc.m_wkw.getText(mc.m_iWndFund, 1)], 0);
}

TEST_F(Menus, OnlyTheWindowsCreatedBlackOnWhiteShowAHighlightAtStartUp) {
    EXPECT_EQ(lit(mc.m_iWndCmd), std::vector<int>{0});
    EXPECT_EQ(lit(mc.m_iWndTrainCmd), std::vector<int>{0});
    EXPECT_EQ(lit(mc.m_iWndTitleSonotaA), std::vector<int>{0});
    EXPECT_EQ(lit(mc.m_iWndTitleSonotaB), std::vector<int>{0});
    for (int w : {mc.m_iWndTitleMenu, mc.m_iWndTitleHajime, mc.m_iWndCRail, mc.m_iWndCFunc, mc.m_iWndCFCRRate,
                  mc.m_iWndYesNo})
        EXPECT_TRUE(lit(w).empty()) << w;
}

}  // namespace

namespace {

TEST_F(Menus, EveryItemThatCanBeHighlightedHasABackground) {
    // An exchange with no background would leave the item's text colour -1, a free slot.
    for (int w : {mc.m_iWndTitleMenu, mc.m_iWndTitleHajime, mc.m_iWndTitleSonotaA, mc.m_iWndTitleSonotaB,
                  mc.m_iWndCmd, mc.m_iWndCRail, mc.m_iWndCStation, mc.m_iWndCTrain, mc.m_iWndCTochi, mc.m_iWndCFunc,
                  mc.m_iWndCFCBalance, mc.m_iWndCFCRRate, mc.m_iWndCFCFont, mc.m_iWndTrainList, mc.m_iWndPointCmd,
                  mc.m_iWndFormCmd, mc.m_iWndTrainCmd, mc.m_iWndYesNo, mc.m_iWndEntryCmd, mc.m_iWndRankResultCmd})
        for (int i = 0; i < mc.m_wkw.getTextCount(w); ++i) EXPECT_NE(bc(w, i), -1) << w << " item " << i;
    // The rows the yes/no dialog highlights on its sub-windows.
    for (int w : {mc.m_iWndTitleLogin, mc.m_iWndBuyTrain})
        for (int i = 0; i < 2; ++i) EXPECT_NE(bc(w, i), -1) << w << " row " << i;
}

}  // namespace
