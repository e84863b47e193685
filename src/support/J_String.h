#pragma once
// Shift_JIS (CP932) byte string whose operations count two-byte characters.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class J_String {
public:
    J_String() = default;
    J_String(const char* text);                       // zero-terminated text
    explicit J_String(const std::vector<int8_t>& a);  // all bytes of the array
    J_String(const std::vector<int8_t>& a, int offset, int length);
    J_String(const int8_t* a, int n);                 // n bytes
    static J_String fromBytes(std::string bytes);

    J_String& operator=(const char* text);

    J_String& operator+=(const char* text);
    J_String& operator+=(const J_String& s);
    J_String& operator+=(int32_t n);
    J_String& operator+=(int64_t n);
    J_String& operator+=(int8_t b);
    // A char is one byte too; without this, 'a' would promote to int and append "97".
    J_String& operator+=(char b) { return *this += static_cast<int8_t>(b); }
    J_String& operator+=(uint16_t code);
    J_String& addString(const char* text) { return *this += text; }

    int length() const;
    std::vector<int8_t> getBytes() const;
    // The raw bytes without copying (the same bytes as getBytes()).
    const std::string& bytes() const { return m_ca; }
    int byteLength() const { return static_cast<int>(m_ca.size()); }
    int charAt(int i) const;
    int indexOf(const J_String& str, int from = 0) const;
    int indexOf(const char* str, int from = 0) const { return indexOf(J_String(str), from); }
    bool startsWith(const J_String& prefix, int k = 0) const;
    bool startsWith(const char* prefix, int k = 0) const { return startsWith(J_String(prefix), k); }
    J_String substring(int begin, int end) const;
    J_String substring(int begin) const;
    J_String trim() const { return *this; }
    int lastIndexOf(int ch) const;
    int _toIndex(int n) const;
    // 1 when b is the first byte of a two-byte Shift_JIS character.
    static int _isZen(int8_t b) {
        const unsigned u = static_cast<uint8_t>(b);
        return ((u >= 0x81 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC)) ? 1 : 0;
    }
    int _isZenB(int p) const;
    int _isZenC(int n) const;

    bool operator==(const J_String& o) const { return m_ca == o.m_ca; }
    bool operator!=(const J_String& o) const { return m_ca != o.m_ca; }
    friend J_String operator+(J_String a, const J_String& b) { a += b; return a; }

private:
    uint8_t at(int p) const { return static_cast<uint8_t>(m_ca[static_cast<size_t>(p)]); }
    std::string m_ca;
};
