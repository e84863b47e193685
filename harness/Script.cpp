/*
 * Turns the text of a script into a list of commands with their arguments already checked, so that
 * the runner need not parse anything. parseScript gives each line that is neither blank nor a
 * comment to a LineParser, which splits it into words, picks the branch for the first word and
 * appends one command or one error to the Script. An error does not stop the parsing, so one pass
 * reports the faulty lines together. Texts that may hold spaces are cut from the original line,
 * since the split into words loses the spacing.
 */
#include "Script.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "KeyNames.h"
#include "support/Text.h"

namespace {

// The text edit line of the game hands over at most this many bytes.
constexpr size_t MAX_TYPED_BYTES = 254;
constexpr int64_t MAX_MS = 1000000000;  // about eleven and a half virtual days
constexpr int64_t MAX_PIXEL = 65535;    // pointer coordinates are 16 bits

// Text of nothing but blanks gives an empty string. The casts here and below are needed because
// isspace is undefined for negative values, which the bytes of UTF-8 text can be where char is
// signed.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> w;
    std::istringstream in(s);
    std::string t;
    while (in >> t) w.push_back(t);
    return w;
}

// The whole string must be a number: "-50" gives -50, while "-", "" and "12px" are refused. On
// refusal v is left as it was.
bool parseInt(const std::string& s, int64_t& v) {
    if (s.empty() || s.size() > 19) return false;
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    int64_t n = 0;
    for (; i < s.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        n = n * 10 + (s[i] - '0');
    }
    v = neg ? -n : n;
    return true;
}

// A quoted text with \" and \\ escapes; false when the closing quote is missing or text
// follows it.
bool unquote(const std::string& s, std::string& out) {
    // The caller has checked that s starts with a quote, so reading begins at 1. Because out is
    // cleared first, it must not be the same string as s. A backslash takes the next character as
    // it stands: "a\"b" gives a"b.
    out.clear();
    for (size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (c == '"') {
            return trim(s.substr(i + 1)).empty();
        } else {
            out += c;
        }
    }
    return false;
}

// The rest of the line after the command word.
std::string restAfterWord(const std::string& line) {
    size_t b = 0;
    while (b < line.size() && std::isspace(static_cast<unsigned char>(line[b]))) ++b;
    while (b < line.size() && !std::isspace(static_cast<unsigned char>(line[b]))) ++b;
    return trim(line.substr(b));
}

// Parses one line. It keeps references to the line and the script, so it must not outlive either,
// and the line must hold at least one word because run reads m_w[0] unchecked. The helpers record
// their own error and return false, so a branch only has to return, and the command is not added.
class LineParser {
public:
    LineParser(int line, const std::string& text, Script& script)
        : m_line(line), m_text(text), m_script(script), m_w(words(text)) {}

    void run() {
        Command c;
        c.line = m_line;
        const std::string& cmd = m_w[0];
        if (cmd == "wait") {
            c.op = Op::Wait;
            // The count has to come first in these chains: number and key index m_w without
            // checking its size.
            if (!count(2) || !number(1, c.a, 0, MAX_MS, "milliseconds")) return;
        } else if (cmd == "key") {
            c.op = Op::Key;
            if (m_w.size() != 2 && m_w.size() != 3) return fail("key needs a key name and may have the milliseconds to hold it");
            if (!key(1, c.key)) return;
            // The default hold, replaced when a third word is given. The least hold is 1 because
            // with 0 the release would follow the press with no tick in between.
            c.a = 50;
            if (m_w.size() == 3 && !number(2, c.a, 1, MAX_MS, "milliseconds")) return;
        } else if (cmd == "down" || cmd == "up") {
            c.op = cmd == "down" ? Op::Down : Op::Up;
            if (!count(2) || !key(1, c.key)) return;
        } else if (cmd == "move" || cmd == "click" || cmd == "rclick" || cmd == "rdblclick") {
            c.op = cmd == "move" ? Op::Move : cmd == "click" ? Op::Click : cmd == "rclick" ? Op::RClick : Op::RDblClick;
            if (!count(3) || !number(1, c.a, 0, MAX_PIXEL, "x") || !number(2, c.b, 0, MAX_PIXEL, "y")) return;
        } else if (cmd == "drag") {
            c.op = Op::Drag;
            if (!count(6) || !number(1, c.a, 0, MAX_PIXEL, "x1") || !number(2, c.b, 0, MAX_PIXEL, "y1") ||
                !number(3, c.c, 0, MAX_PIXEL, "x2") || !number(4, c.d, 0, MAX_PIXEL, "y2") ||
                !number(5, c.e, 1, MAX_MS, "milliseconds"))
                return;
        } else if (cmd == "wheel") {
            c.op = Op::Wheel;
            if (!count(2) || !number(1, c.a, -1000, 1000, "notches")) return;
            if (c.a == 0) return fail("wheel needs a number of notches other than 0");
        } else if (cmd == "type") {
            c.op = Op::Type;
            std::string t = restAfterWord(m_text);
            // Quotes keep leading and trailing blanks, which restAfterWord trims from a bare text.
            // The copy is needed because unquote clears its output before reading its input.
            if (!t.empty() && t[0] == '"' && !unquote(std::string(t), t)) return fail("type: the quoted text has no closing quote");
            std::optional<J_String> cp = utf8ToCp932(t);
            if (!cp) return fail("type: \"" + t + "\" has a character that Shift_JIS (CP932) cannot hold");
            // The limit counts CP932 bytes, not characters: 127 kanji of two bytes each make 254
            // and just fit.
            if (static_cast<size_t>(cp->byteLength()) > MAX_TYPED_BYTES)
                return fail("type: the text is longer than the entry line's " + std::to_string(MAX_TYPED_BYTES) + " bytes");
            c.name = t;
            c.text = *cp;
        } else if (cmd == "resize") {
            c.op = Op::Resize;
            if (!count(3) || !number(1, c.a, 1, 8192, "width") || !number(2, c.b, 1, 8192, "height")) return;
        } else if (cmd == "shot" || cmd == "dump") {
            c.op = cmd == "shot" ? Op::Shot : Op::Dump;
            if (m_w.size() < 2) return fail(cmd + " needs a file name");
            // Taken from the line rather than from m_w, so a file name may contain spaces without
            // quotes.
            c.name = restAfterWord(m_text);
        } else if (cmd == "expect") {
            c.op = Op::Expect;
            if (!expect(c)) return;
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
        m_script.commands.push_back(std::move(c));
    }

private:
    void fail(const std::string& message) { m_script.errors.push_back({m_line, message}); }

    // n includes the command word, so count(6) asks for the five arguments of drag.
    bool count(size_t n) {
        if (m_w.size() == n) return true;
        fail(m_w[0] + " takes " + std::to_string(n - 1) + (n == 2 ? " argument" : " arguments") + ", not " +
             std::to_string(m_w.size() - 1));
        return false;
    }

    // Both limits are allowed values. v is already overwritten when the range check fails, which
    // does no harm as the command is then dropped.
    bool number(size_t i, int64_t& v, int64_t lo, int64_t hi, const char* what) {
        if (!parseInt(m_w[i], v)) {
            fail(m_w[0] + ": bad number \"" + m_w[i] + "\" for " + what);
            return false;
        }
        if (v < lo || v > hi) {
            fail(m_w[0] + ": " + what + " " + m_w[i] + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
            return false;
        }
        return true;
    }

    bool key(size_t i, int& k) {
        k = keyIndexFromName(m_w[i]);
        if (k >= 0) return true;
        std::string all;
        for (const std::string& n : keyNames()) all += (all.empty() ? "" : " ") + n;
        fail(m_w[0] + ": unknown key \"" + m_w[i] + "\" (keys: " + all + ")");
        return false;
    }

    bool expect(Command& c) {
        if (m_w.size() < 4) {
            fail("expect needs a field, a comparison and a value");
            return false;
        }
        c.name = m_w[1];
        static const std::pair<const char*, Cmp> ops[] = {{"==", Cmp::Eq}, {"!=", Cmp::Ne}, {"<", Cmp::Lt},
                                                          {"<=", Cmp::Le}, {">", Cmp::Gt}, {">=", Cmp::Ge}};
        bool found = false;
        for (const auto& [t, cmp] : ops) {
            if (m_w[2] == t) {
                c.cmp = cmp;
                found = true;
            }
        }
        if (!found) {
            fail("expect: unknown comparison \"" + m_w[2] + "\" (use == != < <= > >=)");
            return false;
        }
        // The value is everything after the comparison, so texts may hold spaces.
        std::string rest = m_text;
        // The search starts behind the field name, so what precedes it cannot match. With at least
        // four words on the line, rest is not empty and rest[0] can be read. In expect name == "a
        // b" both inner spaces survive.
        size_t p = rest.find(m_w[2], rest.find(m_w[1]) + m_w[1].size());
        rest = trim(rest.substr(p + m_w[2].size()));
        // The order of the branches decides the type: 12 is a number and null is a null, so texts
        // that look like these must be quoted.
        if (rest[0] == '"') {
            c.value.kind = ExpectValue::Kind::Text;
            if (!unquote(rest, c.value.text)) {
                fail("expect: the quoted value has no closing quote");
                return false;
            }
        } else if (rest == "true" || rest == "false") {
            // Stored as 1 or 0, the way Json holds a Bool.
            c.value.number = rest == "true";
        } else if (rest == "null") {
            c.value.kind = ExpectValue::Kind::Null;
        } else if (parseInt(rest, c.value.number)) {
            // a number
        } else if (m_w.size() == 4) {
            // A bare word is a text (hash values, names).
            c.value.kind = ExpectValue::Kind::Text;
            c.value.text = rest;
        } else {
            fail("expect: bad value \"" + rest + "\" (a number, a word, a \"quoted text\", true, false or null)");
            return false;
        }
        if (c.value.kind == ExpectValue::Kind::Null && c.cmp != Cmp::Eq && c.cmp != Cmp::Ne) {
            fail("expect: null can only be compared with == or !=");
            return false;
        }
        return true;
    }

    int m_line;
    const std::string& m_text;
    Script& m_script;
    std::vector<std::string> m_w;
};

}  // namespace

Script parseScript(const std::string& source) {
    Script script;
    std::istringstream in(source);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the numbers in messages match the file.
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string t = trim(line);
        // A # starts a comment only as the first character after any blanks; later in a line it
        // belongs to the arguments, so "wait 5 # x" is refused for having three.
        if (t.empty() || t[0] == '#') continue;
        LineParser(n, line, script).run();
    }
    return script;
}

Script loadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Script s;
        s.errors.push_back({0, "cannot read the script " + path});
        return s;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseScript(text.str());
}

// The reverse of the table in LineParser::expect, used to repeat the comparison in messages; a new
// operator has to be added in both places.
const char* cmpText(Cmp c) {
    switch (c) {
    case Cmp::Eq: return "==";
    case Cmp::Ne: return "!=";
    case Cmp::Lt: return "<";
    case Cmp::Le: return "<=";
    case Cmp::Gt: return ">";
    case Cmp::Ge: return ">=";
    }
    return "?";
}
