#pragma once
// The web pages of the server (UTF-8 HTML) and the small helpers they need.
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

std::string topPage(const std::string& gameApl);

// The registration form, with a message (empty: none) and the values to refill.
std::string entryPage(const std::string& message, const std::string& id, const std::string& nickname);
std::string entryDonePage(const std::string& id, const std::string& nickname);

// The ranking list; rows carry UTF-8 nicknames and raw Shift_JIS comments.
std::string rankingPage(const std::string& ap, const std::vector<RankRow>& rows);

std::string errorPage(int status, const std::string& message);

}  // namespace server
