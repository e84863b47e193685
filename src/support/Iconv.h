#pragma once
// Text conversion with iconv, shared by the game and the game server (which does not link the
// rest of the game's core).
#include <string>
#include <string_view>

// Converts `in` from the encoding `from` to `to` into `out`; false when a sequence cannot be
// converted. With `replace` each such byte becomes U+FFFD (for a UTF-8 target) and the rest
// is still converted; without it conversion stops there. Throws std::runtime_error when the
// system's iconv does not know one of the encodings.
bool iconvConvert(const char* to, const char* from, std::string_view in, std::string& out, bool replace);
