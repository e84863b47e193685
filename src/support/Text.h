#pragma once
// The one place where UTF-8 text (source literals, typed text) meets CP932.
#include <optional>
#include <string>
#include <string_view>

#include "support/J_String.h"

// A game text written in UTF-8 in the source, as CP932 bytes. The texts are fixed, so a
// text that CP932 cannot hold is a programming error: it aborts with the offending text.
J_String sj(std::string_view utf8);

// Typed text: nullopt when a character has no CP932 form (the caller refuses the input).
std::optional<J_String> utf8ToCp932(std::string_view utf8);

// For logs, dumps and tests: CP932 bytes as UTF-8; bytes that do not convert become U+FFFD.
std::string cp932ToUtf8(const J_String& s);
std::string cp932ToUtf8(std::string_view bytes);
