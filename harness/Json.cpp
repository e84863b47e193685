/*
 * Holds JSON values in memory, writes them as compact text and looks up single fields by path. An
 * object is two parallel lists, keys and items, kept in insertion order, and number arrays have a
 * compact form of their own that the readers handle beside the general array. jsonPath splits a
 * path into steps, then follows them from the root through find and element, making a new value
 * only for a length or a packed number.
 */
#include "Json.h"

#include <cctype>
#include <cstdio>

// An existing key keeps its place and gets the new value, so no key appears twice. The search is
// linear in the number of keys. The kind is not checked here; the value must already be an object.
Json& Json::set(const std::string& key, Json v) {
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key) {
            m_items[i] = std::move(v);
            return m_items[i];
        }
    }
    m_keys.push_back(key);
    m_items.push_back(std::move(v));
    return m_items.back();
}

// Adds no key, so it suits arrays only: on an object, items would outnumber keys and dump would
// read past the key list.
Json& Json::push(Json v) {
    m_items.push_back(std::move(v));
    return m_items.back();
}

const Json* Json::find(const std::string& key) const {
    if (m_kind != Kind::Object) return nullptr;
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key) return &m_items[i];
    return nullptr;
}

// Strings count as 0 here; jsonPath measures their length itself.
size_t Json::size() const {
    if (m_kind == Kind::IntArray) return m_ints.size();
    if (m_kind == Kind::Array || m_kind == Kind::Object) return m_items.size();
    return 0;
}

// Returns a copy, and null for an index past the end or for any value that is not an array.
Json Json::at(size_t i) const {
    if (m_kind == Kind::IntArray) return i < m_ints.size() ? Json(m_ints[i]) : Json();
    if (m_kind == Kind::Array) return i < m_items.size() ? m_items[i] : Json();
    return Json();
}

namespace {

void quote(const std::string& s, std::string& out) {
    out += '"';
    // The unsigned type matters: as signed chars, UTF-8 bytes would be negative and fall into the
    // control character branch.
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

// Characters of UTF-8 text (continuation bytes not counted).
int64_t utf8Length(const std::string& s) {
    int64_t n = 0;
    // Continuation bytes have the form 10xxxxxx, so two three-byte characters count as 2, not 6.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

// Appends to out without clearing it, which lets nested values write into one shared buffer.
void Json::dump(std::string& out) const {
    switch (m_kind) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += m_int ? "true" : "false"; break;
    case Kind::Int: out += std::to_string(m_int); break;
    case Kind::String: quote(m_str, out); break;
    case Kind::IntArray:
        out += '[';
        for (size_t i = 0; i < m_ints.size(); ++i) {
            if (i) out += ',';
            out += std::to_string(m_ints[i]);
        }
        out += ']';
        break;
    case Kind::Array:
        out += '[';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i) out += ',';
            m_items[i].dump(out);
        }
        out += ']';
        break;
    case Kind::Object:
        out += '{';
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (i) out += ',';
            quote(m_keys[i], out);
            out += ':';
            m_items[i].dump(out);
        }
        out += '}';
        break;
    }
}

std::string Json::dump() const {
    std::string out;
    dump(out);
    return out;
}

std::string jsonPathHead(const std::string& path) {
    size_t end = path.find_first_of(".[");
    // "trains[0].no" gives "trains"; with no dot or bracket, find_first_of returns npos and substr
    // keeps the whole path.
    return path.substr(0, end);
}

JsonPathResult jsonPath(const Json& root, const std::string& path) {
    JsonPathResult r;
    // Split into steps: keys between dots, indexes in brackets or as all-digit keys.
    std::vector<std::string> steps;
    std::string cur;
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '.') {
            // A dot may follow a closing bracket, as in "rails[0].fy", where cur is empty because
            // the index is already stored. Otherwise an empty cur means a leading or doubled dot.
            if (cur.empty() && (steps.empty() || path[i - 1] != ']')) {
                r.error = "empty step in field " + path;
                return r;
            }
            if (!cur.empty()) steps.push_back(cur);
            cur.clear();
        } else if (c == '[') {
            if (!cur.empty()) steps.push_back(cur);
            cur.clear();
            size_t close = path.find(']', i);
            if (close == std::string::npos || close == i + 1) {
                r.error = "unclosed or empty [ in field " + path;
                return r;
            }
            steps.push_back(path.substr(i + 1, close - i - 1));
            // Jumps to the bracket, and the loop's increment then moves past it.
            i = close;
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) steps.push_back(cur);
    if (steps.empty()) {
        r.error = "empty field";
        return r;
    }
    // Walk by pointer: the root holds the whole map, which is not copied.
    const Json* v = &root;
    Json terminal;  // a value made on the way (length, an element of a number array)
    std::string walked;
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::string& s = steps[k];
        // A length or a packed number ends the path, so any further step is an error.
        if (v == &terminal && k > 0) {
            r.error = walked + " is a number, it has no field " + s;
            return r;
        }
        bool digits = !s.empty();
        for (char c : s) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        const Json::Kind kind = v->kind();
        const bool isArray = kind == Json::Kind::Array || kind == Json::Kind::IntArray;
        if (s == "length" && isArray) {
            terminal = Json(static_cast<int64_t>(v->size()));
            v = &terminal;
        } else if (s == "length" && kind == Json::Kind::String) {
            terminal = Json(utf8Length(v->string()));
            v = &terminal;
        } else if (digits && isArray) {
            // More than nine digits become SIZE_MAX, which the bounds check refuses; stoul could
            // throw on such a number.
            size_t i = s.size() > 9 ? SIZE_MAX : std::stoul(s);
            if (i >= v->size()) {
                r.error = walked + " has " + std::to_string(v->size()) + " elements, no [" + s + "]";
                return r;
            }
            if (kind == Json::Kind::IntArray) {
                terminal = v->at(i);
                v = &terminal;
            } else {
                v = v->element(i);
            }
        } else if (const Json* next = v->find(s)) {
            v = next;
        } else {
            r.error = (walked.empty() ? std::string("the dump") : walked) + " has no field " + s;
            return r;
        }
        // Messages show the dotted form, so "rails[0]" is reported as "rails.0".
        walked += walked.empty() ? s : "." + s;
    }
    r.ok = true;
    // Copied before terminal goes out of scope, so the result does not depend on it or on the
    // root.
    r.value = *v;
    return r;
}
