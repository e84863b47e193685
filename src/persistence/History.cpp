/*
 * Turns the month history into the bytes of its file and back, and tells whether a file belongs to
 * a given save record. encodeHistory writes the fields through Writer, with a digest of the record
 * near the front and a digest of the file itself at the end. decodeHistory checks in the opposite
 * spirit: first that the file is whole, then that its months make sense, and last that it was
 * written with this record. Both must handle the same fields in the same order and widths. The
 * limits in MonthHistory bound the file size, and reading relies on that bound.
 */
#include "persistence/History.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "support/AtomicFile.h"
#include "support/ReadWhole.h"

namespace {

constexpr char MAGIC[4] = {'S', 'N', 'H', 'I'};
// Version 1 files (FNV-1a digests) are still read.
constexpr uint16_t VERSION_FNV = 1;
// These sizes must match what encodeHistory puts, because they set the smallest and largest file
// accepted. With 16 bytes of head, 41 a month, 8 a station and 8 of tail, the largest is 16 + 1200
// * (41 + 40 * 8) + 8 = 433224 bytes.
constexpr size_t HEAD_BYTES = 4 + 2 + 8 + 2;
constexpr size_t MONTH_BYTES = 8 + 8 + 8 + 4 + 4 + 8 + 1;
constexpr size_t STATION_BYTES = 2 + 2 + 4;
constexpr size_t TAIL_BYTES = 8;
constexpr int FILE_MODE = 0644;

// Appends integers low byte first, whatever the machine's byte order. The argument's type sets the
// width in the file, so changing the type of a stored field changes the format. An int16_t of -2
// becomes the bytes FE FF.
class Writer {
public:
    template <typename T>
    void put(T v) {
        uint64_t u = static_cast<uint64_t>(v);
        for (size_t i = 0; i < sizeof(T); ++i) m_b.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    std::vector<uint8_t> m_b;
};

// Takes integers back in Writer's byte order, stopping at `end` rather than at the end of the
// vector. It keeps a reference, so the bytes must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b, size_t end) : m_b(b), m_end(end) {}
    template <typename T>
    bool get(T& v) {
        // m_p never passes m_end, so the subtraction cannot wrap. A get that fails leaves both the
        // value and the position unchanged.
        if (m_end - m_p < sizeof(T)) return false;
        uint64_t u = 0;
        for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<uint64_t>(m_b[m_p + i]) << (8 * i);
        m_p += sizeof(T);
        v = static_cast<T>(u);
        return true;
    }
    bool atEnd() const { return m_p == m_end; }

private:
    const std::vector<uint8_t>& m_b;
    size_t m_end;
    size_t m_p = 0;
};

// Reads a regular file of at most maxBytes; false otherwise (a FIFO or a device is never
// waited on, a huge file never read).
bool readSmallFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, bool& missing) {
    missing = false;
    // O_NONBLOCK keeps the open itself from waiting when the path is a FIFO with no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor, so that the file examined is the one that is read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // A different length means the file changed size after fstat, which counts as a failure.
    return readWholeFile(fd, size, out) && out.size() == size;
}

// The digest a file of this version takes of bytes (its record's, its own).
uint64_t versionDigest(uint16_t version, const void* data, size_t n) {
    return version == VERSION_FNV ? digestOf(data, n) : xxh64(data, n);
}

// XXH64's primes.
constexpr uint64_t P1 = 0x9E3779B185EBCA87ULL;
constexpr uint64_t P2 = 0xC2B2AE3D27D4EB4FULL;
constexpr uint64_t P3 = 0x165667B19E3779F9ULL;
constexpr uint64_t P4 = 0x85EBCA77C2B2AE63ULL;
constexpr uint64_t P5 = 0x27D4EB2F165667C5ULL;
constexpr size_t STRIPE = 32;

// memcpy allows any alignment, and the swap on big-endian machines makes the digest the same
// everywhere, as a value stored in files must be.
uint64_t load64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}
uint32_t load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}
// The mixing step of one lane. All this arithmetic is unsigned and meant to wrap.
uint64_t round64(uint64_t acc, uint64_t input) { return std::rotl(acc + input * P2, 31) * P1; }
uint64_t merge64(uint64_t acc, uint64_t lane) { return (acc ^ round64(0, lane)) * P1 + P4; }

}  // namespace

// Keeping to the limits here lets the station count fit the file's one byte and the month count
// its two. Stations past the fortieth are cut off.
void MonthHistory::add(MonthEntry e) {
    if (e.stations.size() > MAX_STATIONS) e.stations.resize(MAX_STATIONS);
    m_entries.push_back(std::move(e));
    while (m_entries.size() > MAX_MONTHS) m_entries.pop_front();
}

size_t maxHistoryFileSize() {
    return HEAD_BYTES + MonthHistory::MAX_MONTHS * (MONTH_BYTES + MonthHistory::MAX_STATIONS * STATION_BYTES) +
           TAIL_BYTES;
}

// Each byte is mixed in before the multiplication and depends on the result of the previous one,
// so this runs strictly byte by byte.
uint64_t digestOf(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    uint64_t h = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Takes whole 32-byte stripes first, then 8-byte words, then at most one 4-byte word, then single
// bytes. For n = 45 that is one stripe, one 8-byte word, one 4-byte word and one byte. The results
// are stored in history files, so any change here would make existing version 2 files read as
// damaged.
uint64_t xxh64(const void* data, size_t n, uint64_t seed) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    const unsigned char* const end = p + n;
    uint64_t h;
    if (n >= STRIPE) {
        // Four lanes side by side, so that the multiplications overlap.
        uint64_t v1 = seed + P1 + P2, v2 = seed + P2, v3 = seed, v4 = seed - P1;
        // Compares the distance left instead of forming p + 32, which could point past the end of
        // the data.
        for (; end - p >= static_cast<ptrdiff_t>(STRIPE); p += STRIPE) {
            v1 = round64(v1, load64(p));
            v2 = round64(v2, load64(p + 8));
            v3 = round64(v3, load64(p + 16));
            v4 = round64(v4, load64(p + 24));
        }
        h = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
        h = merge64(merge64(merge64(merge64(h, v1), v2), v3), v4);
    } else {
        // With less than one stripe the lanes are never started, and the seed alone opens the sum.
        h = seed + P5;
    }
    h += n;
    for (; end - p >= 8; p += 8) h = std::rotl(h ^ round64(0, load64(p)), 27) * P1 + P4;
    if (end - p >= 4) {
        h = std::rotl(h ^ (load32(p) * P1), 23) * P2 + P3;
        p += 4;
    }
    for (; p < end; ++p) h = std::rotl(h ^ (*p * P5), 11) * P1;
    // The final shifts and multiplications spread every input bit over the whole result.
    h ^= h >> 33;
    h *= P2;
    h ^= h >> 29;
    h *= P3;
    h ^= h >> 32;
    return h;
}

std::vector<uint8_t> encodeHistory(const MonthHistory& h, RecordBytes record) {
    Writer w;
    for (char c : MAGIC) w.put(static_cast<uint8_t>(c));
    w.put(HISTORY_VERSION);
    // Ties the history to the exact bytes of its save record; decodeHistory answers OtherGame when
    // they differ.
    w.put(versionDigest(HISTORY_VERSION, record.data(), record.size()));
    w.put(static_cast<uint16_t>(h.size()));
    for (size_t i = 0; i < h.size(); ++i) {
        const MonthEntry& e = h[i];
        w.put(e.clock);
        w.put(e.funds);
        w.put(e.assets);
        w.put(e.sales);
        w.put(e.expenses);
        w.put(e.passengers);
        w.put(static_cast<uint8_t>(e.stations.size()));
        for (const StationMonth& s : e.stations) {
            w.put(s.y);
            w.put(s.x);
            w.put(s.passengers);
        }
    }
    // The digest is computed before put appends it, so it covers everything before itself.
    w.put(versionDigest(HISTORY_VERSION, w.m_b.data(), w.m_b.size()));
    // A member of a local object is not moved by a plain return, so without std::move the buffer
    // would be copied.
    return std::move(w.m_b);
}

HistoryRead decodeHistory(const std::vector<uint8_t>& bytes, RecordBytes record, int64_t clock, MonthHistory& out) {
    out.clear();
    // At least 24 bytes, which also guarantees that the magic, version, digest and month count can
    // be read below.
    if (bytes.size() < HEAD_BYTES + TAIL_BYTES || bytes.size() > maxHistoryFileSize()) return HistoryRead::Damaged;
    const size_t body = bytes.size() - TAIL_BYTES;
    // The reader ends where the closing digest starts, so no field can be read out of it.
    Reader r(bytes, body);
    uint8_t skip;
    // Only steps over the magic; it is compared together with the sum below.
    for (size_t i = 0; i < sizeof MAGIC; ++i) r.get(skip);
    uint16_t version = 0, months = 0;
    uint64_t digest = 0;
    // The version decides how the file is summed, so it is read before the sum is checked.
    if (!r.get(version) || (version != HISTORY_VERSION && version != VERSION_FNV)) return HistoryRead::Damaged;
    uint64_t sum = 0;
    // Put together by hand, as these bytes lie beyond the reader's end.
    for (size_t i = 0; i < TAIL_BYTES; ++i) sum |= static_cast<uint64_t>(bytes[body + i]) << (8 * i);
    if (sum != versionDigest(version, bytes.data(), body) || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0)
        return HistoryRead::Damaged;
    if (!r.get(digest) || !r.get(months) || months > MonthHistory::MAX_MONTHS) return HistoryRead::Damaged;
    // Filled on the side, so that `out` stays empty if a later month turns out to be damaged.
    MonthHistory h;
    int64_t last = INT64_MIN;
    for (uint16_t m = 0; m < months; ++m) {
        MonthEntry e;
        uint8_t n = 0;
        // The order must be that of encodeHistory. The station count is checked before it sizes
        // the vector.
        if (!r.get(e.clock) || !r.get(e.funds) || !r.get(e.assets) || !r.get(e.sales) || !r.get(e.expenses) ||
            !r.get(e.passengers) || !r.get(n) || n > MonthHistory::MAX_STATIONS)
            return HistoryRead::Damaged;
        // Months follow each other.
        if (e.clock <= last) return HistoryRead::Damaged;
        last = e.clock;
        e.stations.resize(n);
        for (StationMonth& s : e.stations)
            if (!r.get(s.y) || !r.get(s.x) || !r.get(s.passengers)) return HistoryRead::Damaged;
        h.add(std::move(e));
    }
    // Bytes left over after the last month mean the counts do not describe the file.
    if (!r.atEnd()) return HistoryRead::Damaged;
    // A history of another save, or one that has months this game has not reached yet. The
    // record is digested last, only for a history that is whole.
    if ((!h.empty() && h.back().clock > clock) || digest != versionDigest(version, record.data(), record.size()))
        return HistoryRead::OtherGame;
    out = std::move(h);
    return HistoryRead::Ok;
}

// The record must be the bytes just saved, since their digest is what a later load compares with.
bool writeHistoryFile(const std::string& dir, const MonthHistory& h, RecordBytes record, int& err) {
    std::unique_ptr<AtomicFile> f = AtomicFile::create(dir, HISTORY_FILE, FILE_MODE, err);
    if (!f) return false;
    const std::vector<uint8_t> b = encodeHistory(h, record);
    f->write(b.data(), b.size());
    return f->commit(err);
}

// Missing is returned only when the file does not exist; one that is there but cannot be opened or
// read counts as Damaged. `out` is cleared first because those returns never reach decodeHistory.
HistoryRead readHistoryFile(const std::string& dir, RecordBytes record, int64_t clock, MonthHistory& out) {
    out.clear();
    std::vector<uint8_t> b;
    bool missing = false;
    // One byte more than the largest history, so that an oversized file is seen as such.
    if (!readSmallFile(dir + "/" + HISTORY_FILE, maxHistoryFileSize() + 1, b, missing))
        return missing ? HistoryRead::Missing : HistoryRead::Damaged;
    return decodeHistory(b, record, clock, out);
}
