/*
 * Turns a fixed Japanese text into wrapped lines and draws the part that fits on the canvas. The
 * text passes from paragraphs() through lines(), while rows() works out how many lines fit;
 * maxTop() and draw() both limit scrolling from those two. Only the converted paragraphs are kept
 * between calls: the wrap is redone on each call and the scroll position comes in as an argument.
 */
#include "presentation/HelpView.h"

#include <algorithm>

#include "graphics/WkGrph.h"
#include "presentation/InfoPanel.h"
#include "support/Text.h"

namespace {

constexpr int32_t INK = 0xFFFFFF;
constexpr int32_t HEAD = 0xFFFF00;
constexpr int32_t DIM = 0xAAAAAA;

// Short lines, so that even the smallest window rarely has to wrap one.
const char* const kText[] = {
    "【キー】",
    "矢印キー: カーソル移動・選択",
    "Enter: 決定",
    "Esc、BackSpace: 取消",
    "  地図ではコマンドメニュー",
    "F1: 一時停止 / 再開",
    "F2 / F3: 速度を下げる/上げる",
    "F4 / F5: 拡大 / 縮小",
    "F6: 2D / 3D の切替",
    "F7: 資金表示の行数",
    "F8: グラフ(資金、収支、乗客)",
    "F9: このヘルプ",
    "F11: 全画面 / ウィンドウ",
    "F12: 画面をPNGで保存",
    "テンキーの - : 終了",
    "",
    "【マウス】",
    "左クリック: 項目やマスを選ぶ",
    "左ドラッグ: 地図を動かす",
    "ホイール: 拡大 / 縮小",
    "右クリック: 取消",
    "右ダブルクリック: 2D / 3D",
    "",
    "【はじめの一歩】",
    "1. Escでメニューを開き",
    "  「線路」→「敷設」で線路",
    "2. 「駅」→「建設」で",
    "  線路の端に駅を建てる",
    "3. 「車両」で列車を買い、",
    "  「配置」で線路に置く",
    "4. 駅にカーソルでEnter、",
    "  時間ごとに停車・折り返し・",
    "  通過を決める",
    "走る列車は毎時間お金を使う。",
    "止まっている間はかからない。",
    "客の少ない時間は停車させる。",
    "資金と資産の合計を超える",
    "工事はできない。",
    "",
    "【ログイン】",
    "「その他」→「ログイン」で",
    "↑でPASS、もう一度↑でID。",
    "Enterで入力する。",
};

constexpr int kTitleGap = 2;  // half font heights between the title and the body

}  // namespace

const std::vector<J_String>& HelpView::paragraphs() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const std::vector<J_String> p = [] {
        std::vector<J_String> v;
        for (const char* s : kText) v.push_back(sj(s));
        return v;
    }();
    return p;
}

std::vector<J_String> HelpView::lines(int w, int f) {
    const int pad = f / 2;
    // Width is counted in byte columns of half a font height: w 320 and f 16 give (320 - 16) / 8 =
    // 38. The minimum of 2 leaves room for one double-byte character.
    const int perLine = std::max((w - 2 * pad) / std::max(f / 2, 1), 2);
    std::vector<J_String> out;
    for (const J_String& p : paragraphs()) {
        const int len = p.length();
        if (len == 0) {
            // The loop below adds nothing for an empty paragraph, so its blank line is added here.
            out.push_back(J_String());
            continue;
        }
        for (int i = 0; i < len;) {
            // At least one character is taken, or i would stand still and the loop never end.
            const int c = std::max(WkGrph::getCountOfByte(p, i, perLine), 1);
            out.push_back(p.substring(i, i + c));
            i += c;
        }
    }
    return out;
}

int HelpView::rows(int h, int titleF, int f) {
    // With h 240, titleF 24 and f 16, 160 pixels remain, which is 10 lines. A canvas too small for
    // that still gets one.
    const int pad = f / 2;
    // Title, a gap, the body, the hint line at the bottom.
    return std::max((h - 2 * pad - titleF - kTitleGap * pad - f - pad) / std::max(f, 1), 1);
}

int HelpView::maxTop(int w, int h, int titleF, int f) {
    return std::max(static_cast<int>(lines(w, f).size()) - rows(h, titleF, f), 0);
}

void HelpView::draw(WkGrph& g, int top, int w, int h, DJFont* titleFont, DJFont* font) {
    if (!titleFont || !font) return;
    const int fT = titleFont->getHeight();
    const int f = std::max(font->getHeight(), 2);
    const int pad = f / 2;
    InfoPanel::open(g, w, h, titleFont, sj("ヘルプ"), pad);

    g.setFont(font);
    const std::vector<J_String> all = lines(w, f);
    const int n = rows(h, fT, f);
    // A larger canvas can leave top past the last start line. The inner max keeps the upper bound
    // from falling below 0, as std::clamp requires.
    top = std::clamp(top, 0, std::max(static_cast<int>(all.size()) - n, 0));
    // The same title and gap heights that rows() subtracts; change both together, or the body runs
    // into the hint.
    const int y0 = pad + fT + kTitleGap * pad;
    for (int i = 0; i < n && top + i < static_cast<int>(all.size()); ++i) {
        const J_String& s = all[static_cast<size_t>(top + i)];
        g.setColor(s.length() > 0 && s.charAt(0) == 0x8179 ? HEAD : INK);  // 【 starts a heading
        g.drawString(s, pad, y0 + i * f);
    }
    // Where the view is, and how to move and leave.
    J_String hint = sj("↑↓:移動  F9/Esc:閉じる");
    g.setColor(DIM);
    g.drawString(hint, pad, h - pad - f);
    // Shown only when the text overflows, for example 1-10/40, right-aligned at half a font height
    // per byte and level with the title's bottom edge.
    if (static_cast<int>(all.size()) > n) {
        J_String at = J_String();
        at += top + 1;
        at += "-";
        at += std::min(top + n, static_cast<int>(all.size()));
        at += "/";
        at += static_cast<int32_t>(all.size());
        g.drawString(at, w - pad - textByteCount(at) * f / 2, pad + fT - f);
    }
}
