#include "Pages.h"

#include <ctime>

#include "Cp932.h"

namespace server {
namespace {

std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"UTF-8\"><title>" + htmlEscape(title) +
           "</title></head>\n<body>\n" + body + "\n</body></html>\n";
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> formDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%') {
            if (i + 2 >= s.size()) return std::nullopt;
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::string date(int64_t t) {
    std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

}  // namespace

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
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) out.push_back(' ');
                else out.push_back(c);
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> parseForm(std::string_view body) {
    std::map<std::string, std::string> out;
    size_t pos = 0;
    while (pos <= body.size()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string_view::npos) amp = body.size();
        std::string_view pair = body.substr(pos, amp - pos);
        if (!pair.empty()) {
            size_t eq = pair.find('=');
            auto name = formDecode(pair.substr(0, eq));
            auto value = formDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
            if (!name || !value) return std::nullopt;
            out.emplace(std::move(*name), std::move(*value));
        }
        pos = amp + 1;
    }
    return out;
}

std::string topPage(const std::string& gameApl) {
    return page("翠線街路図5 ゲームサーバー",
                "<h1>翠線街路図5 ゲームサーバー</h1>\n<ul>\n"
                "<li><a href=\"/personal/entry.php\">ID新規取得</a></li>\n"
                "<li><a href=\"/personal/putrank.php?ap=" +
                    htmlEscape(gameApl) + "\">ランキング一覧</a></li>\n</ul>");
}

std::string entryPage(const std::string& message, const std::string& id, const std::string& nickname) {
    std::string body = "<h1>ID新規取得</h1>\n";
    if (!message.empty()) body += "<p class=\"error\" id=\"message\">" + htmlEscape(message) + "</p>\n";
    body +=
        "<form method=\"post\" action=\"/personal/entry.php\" accept-charset=\"UTF-8\">\n"
        "<p><label>ID（半角英数字と _ - . で15文字まで）<br><input name=\"id\" maxlength=\"15\" value=\"" +
        htmlEscape(id) +
        "\"></label></p>\n"
        "<p><label>パスワード（4〜15バイト、&amp; と = は使えません）<br>"
        "<input name=\"pass\" type=\"password\" maxlength=\"15\"></label></p>\n"
        "<p><label>パスワード（確認）<br><input name=\"pass2\" type=\"password\" maxlength=\"15\"></label></p>\n"
        "<p><label>ニックネーム（全角8文字・半角16文字まで）<br><input name=\"nick\" value=\"" +
        htmlEscape(nickname) +
        "\"></label></p>\n"
        "<p><button type=\"submit\">登録</button></p>\n</form>\n"
        "<p><a href=\"/personal/\">トップへ</a></p>";
    return page("ID新規取得", body);
}

std::string entryDonePage(const std::string& id, const std::string& nickname) {
    return page("登録しました", "<h1>登録しました</h1>\n<p id=\"done\">ID <b>" + htmlEscape(id) + "</b>（" +
                                     htmlEscape(nickname) +
                                     "）を登録しました。ゲームのログイン画面でIDとパスワードを入力してください。</p>\n"
                                     "<p><a href=\"/personal/\">トップへ</a></p>");
}

std::string rankingPage(const std::string& ap, const std::vector<RankRow>& rows) {
    std::string body = "<h1>ランキング（" + htmlEscape(ap) + "）</h1>\n";
    if (rows.empty()) {
        body += "<p>まだ記録がありません。</p>\n";
    } else {
        body += "<table id=\"ranking\" border=\"1\">\n<tr><th>順位</th><th>ニックネーム</th><th>スコア</th>"
                "<th>コメント</th><th>日付</th></tr>\n";
        for (const RankRow& r : rows) {
            body += "<tr><td>" + std::to_string(r.place) + "</td><td>" + htmlEscape(r.nickname) + "</td><td>" +
                    std::to_string(r.score) + "</td><td>" + htmlEscape(cp932ToUtf8(r.comment)) + "</td><td>" +
                    date(r.updated) + "</td></tr>\n";
        }
        body += "</table>\n";
    }
    body += "<p><a href=\"/personal/\">トップへ</a></p>";
    return page("ランキング", body);
}

std::string errorPage(int status, const std::string& message) {
    return page("エラー", "<h1>" + std::to_string(status) + "</h1>\n<p>" + htmlEscape(message) + "</p>");
}

}  // namespace server
