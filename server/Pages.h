#pragma once
// The web pages of the server (UTF-8 HTML), their stylesheet and icon, and the small helpers
// they need. Every value from a player or the database goes through htmlEscape.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Db.h"

namespace server {

// Escapes & < > " ' and turns control characters into spaces.
std::string htmlEscape(std::string_view utf8);

// An application/x-www-form-urlencoded body as sent by a browser; nullopt on a bad escape.
// A name given twice keeps its first value.
std::optional<std::map<std::string, std::string>> parseForm(std::string_view body);

// 1234567 -> "1,234,567"; -1250 -> "-1,250".
std::string groupDigits(int64_t n);

// Seconds since 1970 as the time in Japan (UTC+9 all year): "2026-04-01 12:00 JST".
std::string japanTime(int64_t unixSeconds);

std::string topPage(const std::string& gameApl);

// The registration form, with a message (empty: none) and the values to refill.
std::string entryPage(const std::string& message, const std::string& id, const std::string& nickname);
std::string entryDonePage(const std::string& id, const std::string& nickname);

// One page of a ranking list.
struct RankingView {
    std::string ap;
    bool gameRanking = false;    // the game's own list, named after its mode
    std::vector<RankRow> rows;   // this page's rows, UTF-8 nicknames and raw Shift_JIS comments
    int players = 0;             // in the whole list
    int page = 1;                // 1-based
    int pages = 1;
    int pageSize = 20;
    std::string find;            // a nickname searched for (UTF-8); empty: none
    std::vector<int> found;      // 0-based list positions of the entries of that nickname
};
std::string rankingPage(const RankingView& view);
inline constexpr int kRankingPageSize = 20;
inline constexpr int kMostFound = 10;

std::string errorPage(int status, const std::string& message);

// The address of a ranking page, for links: "/personal/putrank.php?ap=…&page=N".
std::string rankingHref(const std::string& ap, int page);

extern const char* const kStylesheet;  // served at kStylesheetPath
extern const char* const kFavicon;     // SVG, served at kFaviconPath
inline constexpr const char* kStylesheetPath = "/personal/style.css";
inline constexpr const char* kFaviconPath = "/favicon.svg";

}  // namespace server
