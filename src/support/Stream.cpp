/*
 * Reads and writes big-endian data over files or memory. A FileSource tries once to load its whole
 * file, after which take hands out pointers into that buffer; otherwise read works through a small
 * one. InputStream passes requests to its FileSource if it has one, else to its byte array, and
 * the typed reads try take before readFully. Output goes through put to memory or to a sink's
 * file, which DataOutputStream::close commits. Arrays are byte-swapped in bulk by swapCopy in both
 * directions.
 */
#include "support/Stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "support/AtomicFile.h"

namespace {

constexpr size_t READ_BUFFER = 1 << 16;
// Files up to this size are read whole; a larger one (no save is) is read piece by piece.
constexpr int64_t WHOLE_FILE_LIMIT = 64LL << 20;

template <typename U>
U byteSwap(U v) {
    if constexpr (sizeof(U) == 1) return v;
    if constexpr (sizeof(U) == 2) return static_cast<U>(__builtin_bswap16(v));
    if constexpr (sizeof(U) == 4) return static_cast<U>(__builtin_bswap32(v));
    if constexpr (sizeof(U) == 8) return static_cast<U>(__builtin_bswap64(v));
}

template <typename U>
U decodeBE(const int8_t* p) {
    U v;
    // p may sit at any offset in a buffer, so the bytes are copied rather than read through a U
    // pointer, which would need alignment.
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = byteSwap(v);
    return v;
}

template <typename U>
void encodeBE(U v, uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) v = byteSwap(v);
    std::memcpy(p, &v, sizeof v);
}

#if defined(__SSE2__)
// Byte reversal of every 2-, 4- or 8-byte lane of 16 bytes with plain SSE2: the words are put
// in reverse order within each lane, then the two bytes of every word swapped.
template <size_t W>
__m128i swapLanes(__m128i x) {
    // 0xB1 swaps the words of each pair and 0x1B reverses four, in the low and high half
    // separately. For W = 4 the bytes 0 1 2 3 become 2 3 0 1, and the final byte swap makes them 3
    // 2 1 0.
    if constexpr (W == 4) x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
    if constexpr (W == 8) x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x1B), 0x1B);
    return _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SUISEN_SWAP_AVX2 1
// Whole 32-byte blocks with one byte shuffle each, on processors that have it (nearly all).
__attribute__((target("avx2"))) void swapBlocksAvx2(uint8_t* o, const uint8_t* i, size_t blocks,
                                                   const uint8_t* order) {
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order));
    for (size_t b = 0; b < blocks; ++b) {
        __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(i + b * 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + b * 32), _mm256_shuffle_epi8(x, m));
    }
}

// Asks the processor once and keeps the answer. swapBlocksAvx2 is built for AVX2 whatever the rest
// of the program targets, so it must not be called before this has returned true.
bool hasAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// The shuffle that reverses every W-byte lane of 32 bytes.
template <size_t W>
struct LaneOrder {
    uint8_t b[32];
    constexpr LaneOrder() : b() {
        // The AVX2 shuffle picks bytes within its own 16-byte half, hence j % 16. For W = 4, j = 5
        // gives 4 + (3 - 1) = 6, and j = 21 gives 6 again for the upper half.
        for (size_t j = 0; j < 32; ++j) b[j] = static_cast<uint8_t>((j % 16) / W * W + (W - 1 - j % W));
    }
};
#endif

// n elements of U from in to out, each element's bytes reversed (big-endian to the machine's
// order and back). out may be in itself.
template <typename U>
void swapCopy(void* out, const void* in, size_t n) {
    uint8_t* o = static_cast<uint8_t*>(out);
    const uint8_t* i = static_cast<const uint8_t*>(in);
    if constexpr (std::endian::native != std::endian::little) {
        if (o != i) std::memmove(o, i, n * sizeof(U));
        return;
    }
    // The stages take ever smaller pieces, as far as the processor has them. Of 21 four-byte
    // elements, two AVX2 blocks do 16, one SSE2 step brings done to 20 and the last loop does the
    // remaining one. Each step loads its piece before storing to the same offset, which is what
    // lets out be in itself.
    size_t done = 0;
#if defined(SUISEN_SWAP_AVX2)
    if (hasAvx2()) {
        static constexpr LaneOrder<sizeof(U)> ORDER;
        const size_t blocks = n * sizeof(U) / 32;
        swapBlocksAvx2(o, i, blocks, ORDER.b);
        done = blocks * 32 / sizeof(U);
    }
#endif
#if defined(__SSE2__)
    constexpr size_t PER = 16 / sizeof(U);
    for (; done + PER <= n; done += PER) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(i + done * sizeof(U)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + done * sizeof(U)), swapLanes<sizeof(U)>(x));
    }
#endif
    for (; done < n; ++done) {
        U v;
        std::memcpy(&v, i + done * sizeof(U), sizeof v);
        v = byteSwap(v);
        std::memcpy(o + done * sizeof(U), &v, sizeof v);
    }
}

// A whole array: straight from the stream's buffer when it holds the bytes, else read into
// place and turned around there.
template <typename T>
void readArray(InputStream& in, T* a, int64_t n) {
    using U = std::make_unsigned_t<T>;
    if (n <= 0) return;
    const int64_t bytes = n * static_cast<int64_t>(sizeof(T));
    // A take that fails leaves the position alone, so the same bytes are still there for
    // readFully.
    if (const int8_t* p = in.take(bytes)) {
        swapCopy<U>(a, p, static_cast<size_t>(n));
        return;
    }
    in.readFully(reinterpret_cast<int8_t*>(a), bytes);
    swapCopy<U>(a, a, static_cast<size_t>(n));
}

template <typename T, typename Put>
void writeArray(const T* a, int64_t n, Put put) {
    using U = std::make_unsigned_t<T>;
    // The source array is const and cannot be swapped in place, so it goes out in pieces through
    // this buffer: 4096 shorts, 2048 ints or 1024 longs per put.
    alignas(64) uint8_t buf[8192];
    constexpr int64_t per = static_cast<int64_t>(sizeof buf / sizeof(T));
    while (n > 0) {
        int64_t k = n < per ? n : per;
        swapCopy<U>(buf, a, static_cast<size_t>(k));
        put(buf, static_cast<size_t>(k) * sizeof(T));
        a += k;
        n -= k;
    }
}

}  // namespace

// ---- files being read

FileSource::FileSource(int fd) : m_fd(fd) {
    struct stat st;
    // st_size is a byte length only for a regular file; for anything else m_size keeps its initial
    // value.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) m_size = st.st_size;
}

FileSource::~FileSource() { close(); }

void FileSource::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

// True means that m_buf holds the whole file and the descriptor is closed. After false, read goes
// on with the small buffer, and m_tried keeps later calls from trying again. Nothing may have been
// consumed beforehand, since the bytes already delivered would be absent from the buffer.
bool FileSource::slurp() {
    if (m_whole) return true;
    if (m_tried) return false;
    m_tried = true;
    if (m_fd < 0 || m_consumed != 0 || m_size > WHOLE_FILE_LIMIT) return false;
    // The file as it is now, in one buffer: a save is read with one system call and decoded
    // from there.
    m_buf.resize(static_cast<size_t>(m_size) + 1);
    // The spare byte leaves room for the read that reports the end: a file of 100 bytes fills 100
    // of 101, and the next read returns 0 without the buffer having to grow.
    size_t have = 0;
    for (;;) {
        if (have == m_buf.size()) {
            if (m_buf.size() > static_cast<size_t>(WHOLE_FILE_LIMIT)) {
                // Grew past the limit while being read: the rest goes through the small buffer.
                m_buf.resize(have);
                // The bytes read so far stay in m_buf and the descriptor stays open just behind
                // them, so read delivers these first and then continues from the file.
                m_bufPos = 0;
                return false;
            }
            m_buf.resize(m_buf.size() * 2);
        }
        ssize_t r = ::read(m_fd, m_buf.data() + have, m_buf.size() - have);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            // With the buffer empty and the descriptor closed, later reads throw too instead of
            // delivering part of a file.
            m_buf.clear();
            m_bufPos = 0;
            close();
            throw EOFException();
        }
        if (r == 0) break;
        have += static_cast<size_t>(r);
    }
    m_buf.resize(have);
    m_bufPos = 0;
    // The count actually read replaces the size from fstat, which may have changed in between.
    m_size = static_cast<int64_t>(have);
    m_whole = true;
    close();
    return true;
}

// All or nothing: with fewer than n bytes left it returns null and moves nothing. The pointer
// leads into m_buf itself, which is not resized once m_whole is set. n is compared with what is
// left, not added to m_bufPos, so a huge n cannot wrap.
const int8_t* FileSource::take(int64_t n) {
    if (!m_whole && !slurp()) return nullptr;
    if (n < 0 || static_cast<uint64_t>(n) > m_buf.size() - m_bufPos) return nullptr;
    const int8_t* p = m_buf.data() + m_bufPos;
    m_bufPos += static_cast<size_t>(n);
    m_consumed += n;
    return p;
}

int32_t FileSource::read(int8_t* b, int32_t len) {
    if (len <= 0) return 0;
    if (m_whole || slurp()) {
        size_t k = std::min(static_cast<size_t>(len), m_buf.size() - m_bufPos);
        if (k > 0) std::memcpy(b, m_buf.data() + m_bufPos, k);
        m_bufPos += k;
        m_consumed += static_cast<int64_t>(k);
        return static_cast<int32_t>(k);
    }
    // A closed source with nothing buffered throws, whereas reaching the end of an open file
    // returns a short count or 0. A file loaded whole has already returned above, so its closed
    // descriptor does not matter.
    if (m_fd < 0 && m_bufPos >= m_buf.size()) throw EOFException();
    int32_t got = 0;
    while (got < len) {
        if (m_bufPos >= m_buf.size() && m_fd >= 0 && static_cast<size_t>(len - got) >= READ_BUFFER) {
            // Large reads go straight to the caller, not through the buffer.
            ssize_t r;
            do {
                r = ::read(m_fd, b + got, static_cast<size_t>(len - got));
            } while (r < 0 && errno == EINTR);
            if (r < 0) throw EOFException();
            if (r == 0) break;
            got += static_cast<int32_t>(r);
            continue;
        }
        // Refills only once the buffer is used up, so no unread byte is overwritten.
        if (m_bufPos >= m_buf.size()) {
            if (m_fd < 0) break;
            m_buf.resize(READ_BUFFER);
            ssize_t r;
            do {
                r = ::read(m_fd, m_buf.data(), READ_BUFFER);
            } while (r < 0 && errno == EINTR);
            if (r < 0) {
                m_buf.clear();
                m_bufPos = 0;
                throw EOFException();
            }
            m_buf.resize(static_cast<size_t>(r));
            m_bufPos = 0;
            if (r == 0) break;
        }
        size_t k = std::min(static_cast<size_t>(len - got), m_buf.size() - m_bufPos);
        std::memcpy(b + got, m_buf.data() + m_bufPos, k);
        m_bufPos += k;
        got += static_cast<int32_t>(k);
    }
    m_consumed += got;
    return got;
}

// ---- input streams

InputStream::InputStream(std::vector<int8_t> bytes)
    : m_ca(std::make_shared<const std::vector<int8_t>>(std::move(bytes))) {}

int32_t InputStream::read(std::vector<int8_t>& b) {
    if (b.empty()) return 0;
    return _read(b.data(), static_cast<int32_t>(b.size()));
}

// The file source takes precedence over the array, and a stream with neither throws IOException.
// At the end of the array the count is 0, which readFully turns into EOFException.
int32_t InputStream::_read(int8_t* b, int32_t len) {
    if (m_h) return m_h->read(b, len);
    if (!m_ca) throw IOException();
    if (len <= 0) return 0;
    int64_t left = static_cast<int64_t>(m_ca->size()) - m_iPos;
    int32_t k = static_cast<int32_t>(std::min<int64_t>(len, left < 0 ? 0 : left));
    if (k > 0) std::memcpy(b, m_ca->data() + m_iPos, static_cast<size_t>(k));
    m_iPos += k;
    return k;
}

const int8_t* InputStream::take(int64_t n) {
    if (m_h) return m_h->take(n);
    if (!m_ca || n < 0) return nullptr;
    const int64_t left = static_cast<int64_t>(m_ca->size()) - m_iPos;
    if (n > left) return nullptr;
    const int8_t* p = m_ca->data() + m_iPos;
    m_iPos += static_cast<int32_t>(n);
    return p;
}

void InputStream::readFully(int8_t* b, int64_t n) {
    if (n <= 0) return;
    if (const int8_t* p = take(n)) {
        std::memcpy(b, p, static_cast<size_t>(n));
        return;
    }
    while (n > 0) {
        // _read counts in 32 bits, so a larger request is split into steps of at most 1 GiB. A
        // short count just leads to another round; only 0 ends the data.
        int32_t want = static_cast<int32_t>(std::min<int64_t>(n, 1 << 30));
        int32_t got = _read(b, want);
        if (got <= 0) throw EOFException();
        b += got;
        n -= got;
    }
}

int8_t InputStream::readByte() {
    if (const int8_t* p = take(1)) return *p;
    int8_t b[1];
    readFully(b, 1);
    return b[0];
}

// The pointer from take lets the value be decoded without a copy. When it is null, readFully
// gathers the bytes in b, or throws if the data ends inside the value; readInt and readLong do the
// same.
int16_t InputStream::readShort() {
    if (const int8_t* p = take(2)) return static_cast<int16_t>(decodeBE<uint16_t>(p));
    int8_t b[2];
    readFully(b, 2);
    return static_cast<int16_t>(decodeBE<uint16_t>(b));
}

int32_t InputStream::readInt() {
    if (const int8_t* p = take(4)) return static_cast<int32_t>(decodeBE<uint32_t>(p));
    int8_t b[4];
    readFully(b, 4);
    return static_cast<int32_t>(decodeBE<uint32_t>(b));
}

int64_t InputStream::readLong() {
    if (const int8_t* p = take(8)) return static_cast<int64_t>(decodeBE<uint64_t>(p));
    int8_t b[8];
    readFully(b, 8);
    return static_cast<int64_t>(decodeBE<uint64_t>(b));
}

int64_t InputStream::remaining() const {
    if (m_h) return m_h->remaining();
    if (!m_ca) return 0;
    int64_t left = static_cast<int64_t>(m_ca->size()) - m_iPos;
    return left < 0 ? 0 : left;
}

// Shares the source rather than copying it. With a file, both streams then advance the one
// position kept in the FileSource; with an array, this one starts at byte 0 however far in has
// been read.
DataInputStream::DataInputStream(const InputStream& in) {
    m_h = in.m_h;
    m_ca = in.m_ca;
    m_iPos = 0;
}

void DataInputStream::close() {
    if (m_h) m_h->close();
}

void DataInputStream::readShorts(int16_t* a, int64_t n) { readArray(*this, a, n); }
void DataInputStream::readInts(int32_t* a, int64_t n) { readArray(*this, a, n); }
void DataInputStream::readLongs(int64_t* a, int64_t n) { readArray(*this, a, n); }

// ---- output streams

OutputStream::FileSink::~FileSink() = default;

// The sink comes first, then the discard flag that close sets, and memory last. A sink without a
// file drops the bytes.
void OutputStream::put(const void* p, size_t n) {
    if (n == 0) return;
    if (m_h) {
        if (m_h->file) m_h->file->write(p, n);
        return;
    }
    if (m_bNowhere) return;
    const int8_t* b = static_cast<const int8_t*>(p);
    m_ca.insert(m_ca.end(), b, b + n);
}

void OutputStream::write(const int8_t* bytes, int32_t off, int32_t len) {
    if (len <= 0) return;
    put(bytes + off, static_cast<size_t>(len));
}

void OutputStream::write(const std::vector<int8_t>& bytes) {
    write(bytes.data(), 0, static_cast<int32_t>(bytes.size()));
}

void OutputStream::writeByte(int32_t v) {
    int8_t b = static_cast<int8_t>(v);
    put(&b, 1);
}

// Only the low 16 bits go out, so -2 is written as 0xFF 0xFE.
void OutputStream::writeShort(int32_t v) {
    uint8_t b[2];
    encodeBE<uint16_t>(static_cast<uint16_t>(v), b);
    put(b, 2);
}

void OutputStream::writeInt(int32_t v) {
    uint8_t b[4];
    encodeBE<uint32_t>(static_cast<uint32_t>(v), b);
    put(b, 4);
}

void OutputStream::writeLong(int64_t v) {
    uint8_t b[8];
    encodeBE<uint64_t>(static_cast<uint64_t>(v), b);
    put(b, 8);
}

void DataOutputStream::close() {
    if (!m_h) return;
    // The sink is taken out of m_h and m_bNowhere set before the commit, so a second close returns
    // at once and later writes are dropped instead of piling up in m_ca.
    std::shared_ptr<FileSink> sink = std::move(m_h);
    m_h.reset();
    m_bNowhere = true;
    if (!sink->file) return;
    int err = 0;
    bool ok = sink->file->commit(err);
    // Any other stream holding this sink now finds no file, so its writes are dropped and its
    // close does not commit again.
    sink->file.reset();
    if (!ok) {
        // The error is stored before onFailure runs, so it is already in place if the callback
        // looks at this stream.
        m_iError = err;
        if (sink->onFailure) sink->onFailure(err);
    }
}

// Pieces reach put already swapped, so they go out exactly as repeated writeShort calls would send
// them.
void DataOutputStream::writeShorts(const int16_t* a, int64_t n) {
    writeArray(a, n, [this](const void* p, size_t k) { put(p, k); });
}
void DataOutputStream::writeInts(const int32_t* a, int64_t n) {
    writeArray(a, n, [this](const void* p, size_t k) { put(p, k); });
}
void DataOutputStream::writeLongs(const int64_t* a, int64_t n) {
    writeArray(a, n, [this](const void* p, size_t k) { put(p, k); });
}
