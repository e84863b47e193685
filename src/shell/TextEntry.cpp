/*
 * Edits one line of UTF-8 while keeping count of the bytes it takes in CP932. insert and backspace
 * convert one character at a time so that m_bytes follows m_text; the composition stays apart and
 * counts only once it arrives through insert.
 */
#include "shell/TextEntry.h"

#include "support/Text.h"

namespace {

// Byte length of the UTF-8 sequence that starts with b (1 for stray continuation bytes, so
// a broken string still advances).
size_t utf8Length(unsigned char b) {
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

void TextEntry::open(bool password) {
    m_open = true;
    m_password = password;
    m_text.clear();
    m_composition.clear();
    m_notice.clear();
    m_bytes = 0;
}

void TextEntry::close() {
    m_open = false;
    m_text.clear();
    m_composition.clear();
    m_notice.clear();
    m_bytes = 0;
}

void TextEntry::insert(std::string_view utf8) {
    m_notice.clear();
    size_t i = 0;
    while (i < utf8.size()) {
        size_t n = utf8Length(static_cast<unsigned char>(utf8[i]));
        // A sequence cut off by the end of the input is shortened to what is left.
        if (i + n > utf8.size()) n = utf8.size() - i;
        std::string_view ch = utf8.substr(i, n);
        i += n;
        std::optional<J_String> cp = utf8ToCp932(ch);
        // Control characters never reach a game text.
        if (!cp || cp->byteLength() == 0 || static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F) {
            m_notice = "この文字は使えません";
            continue;
        }
        // At 253 bytes a two-byte character would make 255, so it is refused and the rest of the
        // input is dropped with it.
        if (m_bytes + cp->byteLength() > kMaxBytes) {
            m_notice = "これ以上入力できません";
            return;
        }
        m_text.append(ch);
        m_bytes += cp->byteLength();
    }
}

void TextEntry::backspace() {
    m_notice.clear();
    if (m_text.empty()) return;
    // Steps back over continuation bytes (10xxxxxx) to the lead byte: two steps for a three-byte
    // kana.
    size_t p = m_text.size() - 1;
    while (p > 0 && (static_cast<unsigned char>(m_text[p]) & 0xC0) == 0x80) --p;
    std::optional<J_String> cp = utf8ToCp932(std::string_view(m_text).substr(p));
    if (cp) m_bytes -= cp->byteLength();
    m_text.erase(p);
}

J_String TextEntry::submit() {
    // Converted before close(), which clears m_text.
    J_String out = utf8ToCp932(m_text).value_or(J_String());
    close();
    return out;
}

std::string TextEntry::displayText() const {
    std::string s;
    if (m_password) {
        // The composition is masked too: it is part of the password being typed.
        std::string all = m_text + m_composition;
        // Moves on by whole sequences, so a three-byte character gives one star.
        for (size_t i = 0; i < all.size(); i += utf8Length(static_cast<unsigned char>(all[i])))
            s += '*';
    } else {
        s = m_text + m_composition;
    }
    if (!m_notice.empty()) s += "  (" + m_notice + ")";
    return s;
}
