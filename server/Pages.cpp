/*
 * Builds every page as one UTF-8 string. The public builders assemble a body from literal markup
 * and escaped values, and page() wraps it in the common frame; nothing is kept between calls. The
 * ranking page is put together from a filled RankingView by helpers for the search form, the
 * search result and the page links, which must agree on how a list position maps to a page and a
 * row anchor. The form decoder and the number and time formatters stand apart from the markup.
 */
#include "Pages.h"

#include <ctime>

#include "Cp932.h"

namespace server {
namespace {

constexpr const char* kGameName = "翠線街路図5";
constexpr int64_t kJapanOffset = 9 * 3600;  // Japan keeps no summer time

// Every page: the game's name above, the page's own heading and body in between.
std::string page(const std::string& title, const std::string& body) {
    // The title is escaped here, but the body goes in as markup, so whoever builds it must already
    // have escaped the values in it.
    return std::string("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>") +
           htmlEscape(title) + " - " + kGameName + "</title>\n<link rel=\"stylesheet\" href=\"" + kStylesheetPath +
           "\">\n<link rel=\"icon\" href=\"" + kFaviconPath +
           "\" type=\"image/svg+xml\">\n</head>\n<body>\n<header class=\"site\"><a href=\"/personal/\">" + kGameName +
           "</a></header>\n<main>\n" + body + "\n</main>\n</body></html>\n";
}

std::string heading(const std::string& text) { return std::string("<h1><span class=\"game\">") + kGameName + "</span> " + htmlEscape(text) + "</h1>\n"; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // The -1 lets formDecode tell a bad digit from the digit 0.
    return -1;
}

// Decodes in a single pass, so a decoded percent sign is not read again: "%2541" becomes "%41".
// The result may hold any bytes, zero included; whether they form valid UTF-8 is not checked here.
std::optional<std::string> formDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%') {
            // Both digits must lie inside the text: "%41" has size 3 and passes with i = 0, while
            // "%4" has size 2 and is refused.
            if (i + 2 >= s.size()) return std::nullopt;
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Skips the two digits; the loop's own step then moves past the last of them.
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

// Fits text and quoted attribute values alike. Apply it once per value: a second pass would turn
// "&amp;" into "&amp;amp;" and show the entity to the reader.
std::string htmlEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Without the cast, the bytes of multi-byte UTF-8 characters would be negative
                // where char is signed, count as control characters and become spaces. Tabs and
                // line breaks do become spaces.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) out.push_back(' ');
                else out.push_back(c);
        }
    }
    return out;
}

// Splits at & and = before decoding, so a value can contain either character as %26 or %3D. An
// empty body gives an empty map.
std::optional<std::map<std::string, std::string>> parseForm(std::string_view body) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    // pos may equal the size, after a trailing & or for an empty body; the pair is then empty and
    // is skipped, and the next pos ends the loop.
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        std::string_view pair = body.substr(pos, amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            auto name = formDecode(pair.substr(0, eq));
            // Only the first = separates, so "a=b=c" gives a the value "b=c". A pair without = is
            // a name with an empty value.
            auto value = formDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
            if (!name || !value) return std::nullopt;
            out.emplace(std::move(*name), std::move(*value));
        }
        pos = amp + 1;
    }
    return out;
}

std::string groupDigits(int64_t n) {
    // The magnitude as unsigned, so that the smallest value has one too.
    uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(m), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: for 1234567
        // that is at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return n < 0 ? "-" + out : out;
}

// Adds the offset and then formats as UTC, so the server's own time zone has no influence: 0 gives
// "1970-01-01 09:00 JST". A time that overflows or cannot be broken into a date shows as "-".
std::string japanTime(int64_t t) {
    int64_t local = 0;
    if (__builtin_add_overflow(t, kJapanOffset, &local)) return "-";
    std::time_t tt = static_cast<std::time_t>(local);
    std::tm tm{};
    if (!gmtime_r(&tt, &tm)) return "-";
    char buf[64];
    if (std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M JST", &tm) == 0) return "-";
    return buf;
}

// The first page gets no page parameter, so it has a single address. The result is not yet escaped
// for HTML: callers pass it through htmlEscape, which also turns its & into an entity. ap is
// inserted as it is, without percent-encoding.
std::string rankingHref(const std::string& ap, int page) {
    return "/personal/putrank.php?ap=" + ap + (page > 1 ? "&page=" + std::to_string(page) : "");
}

std::string topPage(const std::string& gameApl) {
    return page("ゲームサーバー",
                heading("ゲームサーバー") +
                    "<p>ゲームの「その他」→「ログイン」でIDとパスワードを入れると、セーブデータの送受信と"
                    "スコアアタックのランキングへの参加ができます。</p>\n"
                    "<ul class=\"menu\">\n"
                    "<li><a href=\"/personal/entry.php\">ID新規取得</a><span>はじめての方はこちらから</span></li>\n"
                    "<li><a href=\"" +
                    htmlEscape(rankingHref(gameApl, 1)) +
                    "\">ランキング一覧</a><span>スコアアタックの成績</span></li>\n</ul>");
}

// Only the ID and the nickname are filled in again; the password fields come back empty. The
// maxlength and required attributes act in the browser alone, so a request can arrive that breaks
// them.
std::string entryPage(const std::string& message, const std::string& id, const std::string& nickname) {
    std::string body = heading("ID新規取得");
    if (!message.empty()) body += "<p class=\"error\" id=\"message\" role=\"alert\">" + htmlEscape(message) + "</p>\n";
    body +=
        "<form class=\"entry\" method=\"post\" action=\"/personal/entry.php\" accept-charset=\"UTF-8\">\n"
        "<p><label for=\"id\">ID</label><input id=\"id\" name=\"id\" maxlength=\"15\" autocomplete=\"username\" "
        "required value=\"" +
        htmlEscape(id) +
        "\"><small>半角英数字と _ - . で15文字まで</small></p>\n"
        "<p><label for=\"pass\">パスワード</label><input id=\"pass\" name=\"pass\" type=\"password\" maxlength=\"15\" "
        "autocomplete=\"new-password\" required><small>4〜15バイト、&amp; と = は使えません</small></p>\n"
        "<p><label for=\"pass2\">パスワード（確認）</label><input id=\"pass2\" name=\"pass2\" type=\"password\" "
        "maxlength=\"15\" autocomplete=\"new-password\" required></p>\n"
        "<p><label for=\"nick\">ニックネーム</label><input id=\"nick\" name=\"nick\" required value=\"" +
        htmlEscape(nickname) +
        "\"><small>全角8文字・半角16文字まで。ランキングに表示されます</small></p>\n"
        "<p><button type=\"submit\">登録</button></p>\n</form>\n"
        "<p><a href=\"/personal/\">トップへ</a></p>";
    return page("ID新規取得", body);
}

std::string entryDonePage(const std::string& id, const std::string& nickname) {
    return page("登録しました", heading("登録しました") + "<p id=\"done\">ID <b>" + htmlEscape(id) + "</b>（" +
                                    htmlEscape(nickname) +
                                    "）を登録しました。ゲームのログイン画面でIDとパスワードを入力してください。</p>\n"
                                    "<p><a href=\"/personal/\">トップへ</a></p>");
}

namespace {

// Page links: the first and the last, and two either side of the current one.
std::string pager(const RankingView& v) {
    if (v.pages <= 1) return "";
    std::string out = "<nav class=\"pager\" aria-label=\"ページ\">\n";
    // The text is inserted unescaped, which suits the literals and numbers passed here. A null rel
    // leaves the attribute out.
    auto link = [&](int p, const std::string& text, const char* rel) {
        return std::string("<a href=\"") + htmlEscape(rankingHref(v.ap, p)) + "\"" +
               (rel ? std::string(" rel=\"") + rel + "\"" : "") + ">" + text + "</a>\n";
    };
    if (v.page > 1) out += link(v.page - 1, "前へ", "prev");
    // Set by the first page left out and cleared by the next one shown, so each run of hidden
    // pages yields one ellipsis. Page 10 of 20 gives 1 … 8 9 10 11 12 … 20.
    bool gap = false;
    for (int p = 1; p <= v.pages; ++p) {
        bool shown = p == 1 || p == v.pages || (p >= v.page - 2 && p <= v.page + 2);
        if (!shown) {
            if (!gap) out += "<span class=\"gap\">…</span>\n";
            gap = true;
            continue;
        }
        gap = false;
        if (p == v.page) out += "<span aria-current=\"page\">" + std::to_string(p) + "</span>\n";
        else out += link(p, std::to_string(p), nullptr);
    }
    if (v.page < v.pages) out += link(v.page + 1, "次へ", "next");
    return out + "</nav>\n";
}

// The list's ID travels as a hidden field because a GET form replaces the query of its action
// address. No page is sent, which lets the route open the page of the first entry found.
std::string findForm(const RankingView& v) {
    return "<form class=\"find\" method=\"get\" action=\"/personal/putrank.php\">\n"
           "<input type=\"hidden\" name=\"ap\" value=\"" +
           htmlEscape(v.ap) +
           "\">\n<label for=\"find\">ニックネームで探す</label>\n"
           "<input id=\"find\" name=\"nick\" maxlength=\"16\" value=\"" +
           htmlEscape(v.find) + "\">\n<button type=\"submit\">探す</button>\n</form>\n";
}

std::string foundLine(const RankingView& v) {
    if (v.find.empty()) return "";
    if (v.found.empty()) return "<p class=\"found\" id=\"found\">「" + htmlEscape(v.find) + "」の記録はありません。</p>\n";
    std::string out = "<p class=\"found\" id=\"found\">「" + htmlEscape(v.find) + "」の記録:";
    for (int pos : v.found) {
        // Positions count from 0, pages and row anchors from 1: with 20 rows a page, position 20
        // leads to page 2 and anchor #r21. The link carries no nickname, so the page it opens
        // marks no rows and the anchor alone points to the entry.
        int p = pos / v.pageSize + 1;
        out += " <a href=\"" + htmlEscape(rankingHref(v.ap, p)) + "#r" + std::to_string(pos + 1) + "\">" +
               std::to_string(pos + 1) + "番目</a>";
    }
    return out + "</p>\n";
}

}  // namespace

std::string rankingPage(const RankingView& v) {
    std::string title = v.gameRanking ? "スコアアタック ランキング" : "ランキング";
    std::string body = heading(title);
    // The size and the rows come from separate queries, so a list with players can still arrive
    // without rows; it then keeps its search form and page links.
    if (v.rows.empty() && v.players == 0) {
        body += "<p>まだ記録がありません。</p>\n";
    } else {
        body += "<p class=\"lead\">全 " + groupDigits(v.players) + " 人" +
                (v.pages > 1 ? "（" + std::to_string(v.page) + " / " + std::to_string(v.pages) + " ページ）" : "") +
                "</p>\n" + findForm(v) + foundLine(v);
        body += "<table class=\"ranking\" id=\"ranking\">\n<thead><tr><th class=\"place\">順位</th><th class=\"nick\">"
                "ニックネーム</th><th class=\"score\">スコア</th><th class=\"comment\">コメント</th>"
                "<th class=\"date\">日時</th></tr></thead>\n<tbody>\n";
        // Continues the count over the pages: page 2 with 20 rows starts at 20, and its first row
        // gets the id r21 that foundLine links to. The place shown comes from the row itself, not
        // from this count.
        int pos = (v.page - 1) * v.pageSize;
        for (const RankRow& r : v.rows) {
            ++pos;
            // An exact comparison of UTF-8 bytes. The test for an empty search keeps an empty
            // nickname from being marked on an ordinary page view.
            bool mine = !v.find.empty() && r.nickname == v.find;
            // The comment is stored in Shift_JIS and must be converted before it is escaped; the
            // nickname is UTF-8 already.
            body += "<tr id=\"r" + std::to_string(pos) + "\"" + (mine ? " class=\"found\"" : "") +
                    "><td class=\"place\">" + std::to_string(r.place) + "</td><td class=\"nick\">" +
                    htmlEscape(r.nickname) + "</td><td class=\"score\">" + groupDigits(r.score) +
                    "</td><td class=\"comment\">" + htmlEscape(cp932ToUtf8(r.comment)) + "</td><td class=\"date\">" +
                    japanTime(r.updated) + "</td></tr>\n";
        }
        body += "</tbody>\n</table>\n" + pager(v);
    }
    body += "<p><a href=\"/personal/\">トップへ</a></p>";
    return page(title, body);
}

// The status is only printed here; the caller sets it on the response as well.
std::string errorPage(int status, const std::string& message) {
    return page("エラー", heading("エラー") + "<p class=\"error\">" + std::to_string(status) + ": " + htmlEscape(message) +
                              "</p>\n<p><a href=\"/personal/\">トップへ</a></p>");
}

}  // namespace server
