/*
 * Keeps text as raw bytes and finds characters by walking from the front, because a byte's role
 * depends on what precedes it. charAt and substring turn a character index into a byte offset with
 * _toIndex, and startsWith and indexOf build on charAt, so a call takes longer the further in it
 * looks. lastIndexOf and _isZenB deal in byte offsets instead; the two kinds of position agree
 * only while the text before them is single-byte. length stops at a zero byte, whereas byteLength
 * counts everything stored.
 */
#include "support/J_String.h"

#include <cstring>

J_String::J_String(const char* text) : m_ca(text ? text : "") {}

J_String::J_String(const std::vector<int8_t>& a)
    : m_ca(reinterpret_cast<const char*>(a.data()), a.size()) {}

J_String::J_String(const std::vector<int8_t>& a, int offset, int length) {
    int n = length;
    int avail = static_cast<int>(a.size()) - offset;
    // With 10 bytes, offset 8 and length 5 give the last 2. An offset past the end makes avail
    // negative, which the next test turns into an empty string.
    if (n > avail) n = avail;
    if (n < 0 || offset < 0) n = 0;
    if (n > 0) m_ca.assign(reinterpret_cast<const char*>(a.data()) + offset, static_cast<size_t>(n));
}

J_String::J_String(const int8_t* a, int n) {
    if (a && n > 0) m_ca.assign(reinterpret_cast<const char*>(a), static_cast<size_t>(n));
}

J_String J_String::fromBytes(std::string bytes) {
    J_String s;
    s.m_ca = std::move(bytes);
    return s;
}

J_String& J_String::operator=(const char* text) {
    m_ca = text ? text : "";
    return *this;
}

J_String& J_String::operator+=(const char* text) {
    if (text) m_ca += text;
    return *this;
}

J_String& J_String::operator+=(const J_String& s) {
    m_ca += s.m_ca;
    return *this;
}

J_String& J_String::operator+=(int32_t n) {
    m_ca += std::to_string(n);
    return *this;
}

J_String& J_String::operator+=(int64_t n) {
    m_ca += std::to_string(n);
    return *this;
}

J_String& J_String::operator+=(int8_t b) {
    m_ca.push_back(static_cast<char>(b));
    return *this;
}

// The high byte goes first, so 0x82A0 appends 0x82 and then 0xA0, the order in which charAt joins
// them again.
J_String& J_String::operator+=(uint16_t code) {
    if (code < 256) {
        m_ca.push_back(static_cast<char>(code));
    } else {
        m_ca.push_back(static_cast<char>(code >> 8));
        m_ca.push_back(static_cast<char>(code & 0xFF));
    }
    return *this;
}

int J_String::length() const {
    int p = 0, n = 0;
    const int size = byteLength();
    while (p < size && m_ca[static_cast<size_t>(p)] != 0) {
        // A lead byte at the very end still counts as one character, though p then steps past
        // size.
        p += _isZen(static_cast<int8_t>(m_ca[static_cast<size_t>(p)])) ? 2 : 1;
        ++n;
    }
    return n;
}

std::vector<int8_t> J_String::getBytes() const {
    return std::vector<int8_t>(m_ca.begin(), m_ca.end());
}

int J_String::_toIndex(int n) const {
    int p = 0;
    const int size = byteLength();
    for (int i = 0; i < n; ++i) {
        // Past the end every character counts one byte, so the walk stays bounded.
        p += (p < size && _isZen(static_cast<int8_t>(m_ca[static_cast<size_t>(p)]))) ? 2 : 1;
    }
    return p;
}

int J_String::charAt(int i) const {
    if (i < 0 || i >= length()) return 0;
    int p = _toIndex(i);
    if (_isZen(static_cast<int8_t>(at(p)))) {
        int trail = (p + 1 < byteLength()) ? at(p + 1) : 0;
        return at(p) * 256 + trail;
    }
    return at(p);
}

// charAt gives 0 outside the string, and no character counted by length is 0, so a prefix that
// runs past either end fails to match.
bool J_String::startsWith(const J_String& prefix, int k) const {
    const int n = prefix.length();
    for (int j = 0; j < n; ++j) {
        if (charAt(k + j) != prefix.charAt(j)) return false;
    }
    return true;
}

int J_String::indexOf(const J_String& str, int from) const {
    const int len = length();
    // 5 characters searched for 2 give a limit of 4, so k runs from 0 to 3. An empty str gives len
    // + 1 and matches at once for a start up to len.
    const int limit = len - (str.length() - 1);
    for (int k = from < 0 ? 0 : from; k < limit; ++k) {
        if (startsWith(str, k)) return k;
    }
    return -1;
}

J_String J_String::substring(int begin, int end) const {
    if (end < begin) return J_String();
    int pb = _toIndex(begin);
    int pe = _toIndex(end);
    const int size = byteLength();
    // _toIndex can return an offset past the end, and substr throws for such a start, so both
    // offsets are pulled back first.
    if (pb > size) pb = size;
    if (pe > size) pe = size;
    return fromBytes(m_ca.substr(static_cast<size_t>(pb), static_cast<size_t>(pe - pb)));
}

J_String J_String::substring(int begin) const {
    int pb = _toIndex(begin);
    const int size = byteLength();
    if (pb > size) pb = size;
    int n = size - pb;
    if (n > 65535) n = 65535;
    return fromBytes(m_ca.substr(static_cast<size_t>(pb), static_cast<size_t>(n)));
}

int J_String::lastIndexOf(int ch) const {
    for (int p = byteLength() - 1; p >= 0; --p) {
        if (static_cast<uint8_t>(m_ca[static_cast<size_t>(p)]) == static_cast<uint8_t>(ch)) return p;
    }
    return -1;
}

// Looks at the single byte only. Trail bytes can fall in the lead range too, so the answer
// describes a character only when p is a character boundary, as _toIndex provides for _isZenC.
int J_String::_isZenB(int p) const {
    if (p < 0 || p >= byteLength()) return 0;
    return _isZen(static_cast<int8_t>(m_ca[static_cast<size_t>(p)]));
}

int J_String::_isZenC(int n) const { return _isZenB(_toIndex(n)); }
