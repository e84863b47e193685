/*
 * Feeds the input through one iconv descriptor and collects the output in 512-byte pieces, so a
 * result of any length needs no size estimate and unconvertible bytes are dealt with in the same
 * loop.
 */
#include "support/Iconv.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

bool iconvConvert(const char* to, const char* from, std::string_view in, std::string& out, bool replace) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buf[512];
    bool ok = true;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // A full buffer is no failure: src and left have already moved on, so the next round
            // carries on with the rest.
            if (errno == E2BIG) continue;
            ok = false;
            if (!replace) break;
            out += "\xEF\xBF\xBD";
            ++src;
            --left;
            // Start the next sequence afresh after the byte that was passed over.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return ok;
}
