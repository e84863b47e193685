#pragma once
// The game speaks Shift_JIS (CP932); the server's pages and database speak UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace server {

// nullopt when a character has no CP932 form.
std::optional<std::string> utf8ToCp932(std::string_view utf8);

// Bytes that do not decode become U+FFFD, so any stored comment can be shown.
std::string cp932ToUtf8(std::string_view cp932);

}  // namespace server
