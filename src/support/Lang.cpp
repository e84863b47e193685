/*
 * Parses numbers, computes angles and roots, swaps bytes and splits a millisecond count into
 * calendar fields. Integer roots go through toInt, and the wider byte swaps are built from the
 * narrower ones. Calendar::get separates the day from the time of day and calls civilFromDays for
 * the date fields alone; no time zone is applied.
 */
#include "support/Lang.h"

#include <algorithm>
#include <cmath>

int32_t Integer::parseInt(const J_String& s) {
    const std::string& b = s.bytes();
    size_t p = 0;
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (p < b.size() && space(b[p])) ++p;
    bool neg = false;
    if (p < b.size() && (b[p] == '+' || b[p] == '-')) {
        neg = b[p] == '-';
        ++p;
    }
    // Accumulate in 64 bits and wrap like a 32-bit result would.
    int64_t v = 0;
    while (p < b.size() && b[p] >= '0' && b[p] <= '9') {
        v = v * 10 + (b[p] - '0');
        // Multiplying by 10 and adding a digit affects the low 32 bits only through the low 32
        // bits, so the mask changes nothing in the result and keeps v from overflowing however
        // many digits follow. "4294967297" gives 1.
        if (v > 0x7FFFFFFFFFFFLL) v &= 0xFFFFFFFFLL;
        ++p;
    }
    if (neg) v = -v;
    return static_cast<int32_t>(static_cast<uint32_t>(v & 0xFFFFFFFFLL));
}

int32_t Math::atan2(int32_t y, int32_t x) {
    float t = std::atan2(static_cast<float>(y), static_cast<float>(x));
    // y = -1, x = 0 is -1.5708 radians, which scales to -1024 and becomes 3072 below. The cast
    // drops the fraction towards zero, so a tiny negative angle gives 0 and never 4096.
    int32_t r = static_cast<int32_t>(t * 2048 / 3.14159265f);
    if (r < 0) r += 4096;
    return r;
}

float Math::sqrt(float x) { return std::sqrt(x); }

int32_t Math::toInt(float f) {
    if (std::isnan(f)) return 0;
    // The bound is exactly 2^31; INT32_MAX itself has no exact float, so comparing with it would
    // be less clear-cut.
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(f);
}

int64_t Math::toLong(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);
}

// Adding 0.5 before the truncation rounds: 7 gives 2.646 + 0.5 = 3.146, hence 3. The root of a
// negative x is NaN, which toInt maps to 0.
int32_t Math::sqrt(int32_t x) { return toInt(std::sqrt(static_cast<float>(x)) + 0.5f); }

int32_t Math::sqrt(int64_t x) { return toInt(std::sqrt(static_cast<float>(x)) + 0.5f); }

float FastMath::acos(float a) {
    return static_cast<float>(static_cast<double>(std::acos(a)) * 180 / 3.141592653589793);
}

float FastMath::sqrt(float x) { return std::sqrt(x); }

uint16_t WkL::swapHighLow(int16_t v) {
    uint16_t u = static_cast<uint16_t>(v);
    return static_cast<uint16_t>((u >> 8) | (u << 8));
}

uint32_t WkL::swapHighLow(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    uint32_t lo = swapHighLow(static_cast<int16_t>(u & 0xFFFF));
    uint32_t hi = swapHighLow(static_cast<int16_t>(u >> 16));
    // 0x11223344 gives lo = 0x4433 and hi = 0x2211, joined as 0x44332211.
    return (lo << 16) | hi;
}

uint64_t WkL::swapHighLow(int64_t v) {
    uint64_t u = static_cast<uint64_t>(v);
    uint64_t lo = swapHighLow(static_cast<int32_t>(u & 0xFFFFFFFFu));
    uint64_t hi = swapHighLow(static_cast<int32_t>(u >> 32));
    return (lo << 32) | hi;
}

namespace {

// Days since 1970-01-01 to (year, month 1..12, day) in the proleptic Gregorian calendar.
void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    // Moves day 0 to 0000-03-01. With years that start in March the leap day comes last, and an
    // era is a 400-year block of 146097 days, floored for negative z as well.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March. 1970-01-01 arrives with doy = 306, so mp = 1532 / 153 = 10, d =
    // 1 and m = 1; January and February belong to the following civil year, hence the final step
    // on y.
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    if (m <= 2) ++y;
}

constexpr int64_t kMsPerDay = 86400000;

}  // namespace

int32_t Calendar::get(int32_t field) const {
    // The day and the time of day by floor division; the remainder is taken as it is, since
    // day * kMsPerDay overflows for the counts at either end of the range.
    int64_t day = m_i64MS / kMsPerDay;
    int64_t msOfDay = m_i64MS % kMsPerDay;
    // C++ division truncates towards zero, so -1 ms starts as day 0 with -1 left over and becomes
    // day -1 with 86399999, the last millisecond of 1969.
    if (msOfDay < 0) {
        msOfDay += kMsPerDay;
        --day;
    }
    switch (field) {
    case HOUR_OF_DAY: return static_cast<int32_t>(msOfDay / 3600000);
    case MINUTE: return static_cast<int32_t>(msOfDay / 60000 % 60);
    case SECOND: return static_cast<int32_t>(msOfDay / 1000 % 60);
    case MILLISECOND: return static_cast<int32_t>(msOfDay % 1000);
    case YEAR:
    case MONTH:
    case DATE: {
        int64_t y;
        int m, d;
        civilFromDays(day, y, m, d);
        if (field == YEAR) return static_cast<int32_t>(y);
        // Months are handed out from 0, so January is 0, while days start at 1.
        if (field == MONTH) return m - 1;
        return d;
    }
    default: return 0;
    }
}
