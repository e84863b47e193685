#pragma once
// The edit line of text entry: what the player types, the IME's composition, and the text
// handed to the game on Enter. Kept free of SDL so it can be tested without a window.
#include <optional>
#include <string>
#include <string_view>

#include "support/J_String.h"

class TextEntry {
public:
    // The game reads at most this many bytes of an entry.
    static constexpr int kMaxBytes = 254;

    void open(bool password);
    void close();
    bool isOpen() const { return m_open; }
    bool isPassword() const { return m_password; }

    // Committed text from the input method (UTF-8). Characters CP932 cannot hold and
    // characters past the byte limit are refused, with a notice shown in the line.
    void insert(std::string_view utf8);
    // The composition under way (UTF-8), shown after the text; empty when none.
    void setComposition(std::string_view utf8) { m_composition = std::string(utf8); }
    // Removes the last character (not a byte).
    void backspace();
    // Enter: the text as CP932, and the line closes.
    J_String submit();

    // What the line shows: the text (one '*' per character when masked), the composition,
    // and a notice after a refused character.
    std::string displayText() const;
    const std::string& notice() const { return m_notice; }
    const std::string& text() const { return m_text; }

private:
    bool m_open = false;
    bool m_password = false;
    std::string m_text;         // UTF-8, every character known to convert
    std::string m_composition;  // UTF-8
    std::string m_notice;       // UTF-8
    int m_bytes = 0;            // CP932 length of m_text
};
