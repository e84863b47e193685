#pragma once
// A small JSON value for the state dump and for the script's expectations, which read the
// same fields the dump writes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Json {
public:
    enum class Kind { Null, Bool, Int, String, Array, IntArray, Object };

    Json() = default;
    Json(bool b) : m_kind(Kind::Bool), m_int(b) {}
    Json(int v) : m_kind(Kind::Int), m_int(v) {}
    Json(int64_t v) : m_kind(Kind::Int), m_int(v) {}
    Json(const char* s) : m_kind(Kind::String), m_str(s) {}
    Json(std::string s) : m_kind(Kind::String), m_str(std::move(s)) {}
    static Json array() { Json j; j.m_kind = Kind::Array; return j; }
    static Json object() { Json j; j.m_kind = Kind::Object; return j; }
    // A long array of numbers (map layers) kept compact.
    static Json ints(std::vector<int64_t> v) { Json j; j.m_kind = Kind::IntArray; j.m_ints = std::move(v); return j; }
    template <class T>
    static Json intsOf(const std::vector<T>& v) { return ints(std::vector<int64_t>(v.begin(), v.end())); }

    Kind kind() const { return m_kind; }
    bool isNumber() const { return m_kind == Kind::Int || m_kind == Kind::Bool; }
    int64_t number() const { return m_int; }
    const std::string& string() const { return m_str; }

    // Objects keep their keys in insertion order.
    Json& set(const std::string& key, Json v);
    Json& push(Json v);
    const Json* find(const std::string& key) const;
    // Elements of an array of either kind; Int values for an IntArray.
    size_t size() const;
    Json at(size_t i) const;
    // An element of an Array (not an IntArray), or null.
    const Json* element(size_t i) const { return m_kind == Kind::Array && i < m_items.size() ? &m_items[i] : nullptr; }

    // Compact text, keys in insertion order; non-ASCII text stays as UTF-8.
    std::string dump() const;
    void dump(std::string& out) const;

private:
    Kind m_kind = Kind::Null;
    int64_t m_int = 0;
    std::string m_str;
    std::vector<Json> m_items;
    std::vector<std::string> m_keys;  // parallel to m_items for objects
    std::vector<int64_t> m_ints;
};

// One step of a field path: a key or an index; "length" asks for an array's size or a
// text's number of characters.
// Paths look like `trains[0].sp`, `trains.0.sp`, `stations.length`, `la[1]`.
struct JsonPathResult {
    bool ok = false;
    Json value;
    std::string error;  // why the path does not lead to a value
};
JsonPathResult jsonPath(const Json& root, const std::string& path);
// The first key of a path (`trains` of `trains[0].sp`).
std::string jsonPathHead(const std::string& path);
