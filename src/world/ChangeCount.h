#pragma once
// A number that every write to the table (or map layer) holding it bumps, so that what is
// worked out from the table can tell whether it is still as it was: equal numbers of one
// table mean no write in between.
#include <cstdint>

class ChangeCount {
public:
    ChangeCount() = default;
    // A copy counts as one more change, so that nothing kept for the number a copy replaces
    // is taken for the copy's.
    ChangeCount(const ChangeCount& o) : m_n(o.m_n + 1) {}
    ChangeCount& operator=(const ChangeCount& o) {
        m_n = (o.m_n > m_n ? o.m_n : m_n) + 1;
        return *this;
    }
    ChangeCount(ChangeCount&& o) noexcept : m_n(o.m_n + 1) {}
    ChangeCount& operator=(ChangeCount&& o) noexcept { return *this = static_cast<const ChangeCount&>(o); }
    ~ChangeCount() = default;
    void bump() { ++m_n; }
    uint32_t value() const { return m_n; }

private:
    uint32_t m_n = 0;
};
