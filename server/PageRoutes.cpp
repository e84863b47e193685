#include "PageRoutes.h"

#include <httplib.h>

#include <algorithm>

#include "Cp932.h"
#include "Db.h"
#include "GameServer.h"
#include "Pages.h"
#include "Protocol.h"

namespace server {
namespace {

constexpr const char* kHtml = "text/html; charset=UTF-8";
// The pages load only what the server itself serves, run no script and are framed nowhere.
constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'self'; img-src 'self'; form-action 'self'; base-uri 'none'; "
    "frame-ancestors 'none'";
constexpr const char* kAssetCache = "public, max-age=86400";
constexpr size_t kMostFindBytes = 64;
constexpr int kMostPage = 1000000;

// A page number from the query: 1 when absent, nullopt when not a positive number.
std::optional<int> pageNumber(const std::string& s) {
    if (s.empty()) return 1;
    if (s.size() > 7 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    int n = std::stoi(s);
    if (n < 1 || n > kMostPage) return std::nullopt;
    return n;
}

void refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(errorPage(status, message), kHtml);
}

}  // namespace

void installPageRoutes(httplib::Server& http, Db& db) {
    http.Get("/personal/putrank.php", [&db](const httplib::Request& req, httplib::Response& res) {
        RankingView v;
        v.ap = req.get_param_value("ap");
        if (!validApl(v.ap)) return refuse(res, 400, "アプリケーションIDが正しくありません");
        auto page = pageNumber(req.get_param_value("page"));
        if (!page) return refuse(res, 400, "ページ番号が正しくありません");
        v.gameRanking = v.ap == kGameApl;
        v.pageSize = kRankingPageSize;
        v.players = db.rankingSize(v.ap);
        v.pages = std::max(1, (v.players + v.pageSize - 1) / v.pageSize);
        std::string find = req.get_param_value("nick");
        // Only a name that could be a nickname is looked up (and shown again).
        if (!find.empty() && find.size() <= kMostFindBytes && utf8ToCp932(find)) {
            v.find = find;
            v.found = db.rankingPositions(v.ap, find, kMostFound);
            // Without a page asked for, the page of the first entry found.
            if (req.get_param_value("page").empty() && !v.found.empty()) page = v.found.front() / v.pageSize + 1;
        } else if (!find.empty()) {
            return refuse(res, 400, "ニックネームが正しくありません");
        }
        v.page = std::min(*page, v.pages);
        v.rows = db.ranking(v.ap, v.pageSize, (v.page - 1) * v.pageSize);
        res.status = 200;
        res.set_content(rankingPage(v), kHtml);
    });

    http.Get(kStylesheetPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", kAssetCache);
        res.set_content(kStylesheet, "text/css; charset=UTF-8");
    });
    auto icon = [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", kAssetCache);
        res.set_content(kFavicon, "image/svg+xml");
    };
    http.Get(kFaviconPath, icon);
    http.Get("/favicon.ico", icon);  // where browsers look when a page names no icon

    http.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Referrer-Policy", "same-origin");
        bool html = res.get_header_value("Content-Type").rfind("text/html", 0) == 0;
        if (html) res.set_header("Content-Security-Policy", kPagePolicy);
        // Replies change with every request unless a route said otherwise.
        if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", html ? "no-cache" : "no-store");
    });
}

}  // namespace server
