#pragma once
// Byte streams over a file or a memory buffer, and data streams that put numbers in network
// byte order (big-endian two's complement). The save record and the server traffic are
// written and read through these.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "support/Lang.h"
#include "support/UninitAllocator.h"

class AtomicFile;

// An open file being read; shared by the streams made over it.
class FileSource {
public:
    explicit FileSource(int fd);
    ~FileSource();
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    // Up to len bytes; 0 at the end of the file; raises EOFException when the read fails.
    int32_t read(int8_t* b, int32_t len);
    // Bytes not read yet (from the size when the file was opened).
    int64_t remaining() const { return m_size - m_consumed; }
    // The next n bytes in place, consumed; nullptr (nothing consumed) when the file is not
    // held whole or has fewer left.
    const int8_t* take(int64_t n);
    void close();

private:
    // Reads the whole file into the buffer before anything else is read; false when it is
    // too large for that (or reading has begun), which leaves the piecewise reads.
    bool slurp();

    int m_fd;
    bool m_tried = false;
    bool m_whole = false;
    int64_t m_size = 0;
    int64_t m_consumed = 0;
    std::vector<int8_t, UninitAllocator<int8_t>> m_buf;
    size_t m_bufPos = 0;
};

class InputStream {
public:
    InputStream() = default;
    explicit InputStream(std::vector<int8_t> bytes);
    explicit InputStream(std::shared_ptr<FileSource> file) : m_h(std::move(file)) {}
    virtual ~InputStream() = default;

    int32_t read(std::vector<int8_t>& b);
    // File: up to len bytes (0 at the end). Memory: min(len, bytes left). Neither: IOException.
    int32_t _read(int8_t* b, int32_t len);
    // Exactly n bytes, or EOFException when the data ends first.
    void readFully(int8_t* b, int64_t n);
    // The next n bytes where the stream holds them (a buffer, a file read whole), consumed;
    // nullptr and nothing consumed otherwise.
    const int8_t* take(int64_t n);
    int8_t readByte();
    int16_t readShort();
    int32_t readInt();
    int64_t readLong();
    // Bytes left before the end of the file or buffer; 0 for a stream over nothing.
    int64_t remaining() const;
    virtual void close() {}

    std::shared_ptr<FileSource> m_h;
    std::shared_ptr<const std::vector<int8_t>> m_ca;
    int32_t m_iPos = 0;
};

class DataInputStream : public InputStream {
public:
    DataInputStream() = default;
    explicit DataInputStream(std::vector<int8_t> bytes) : InputStream(std::move(bytes)) {}
    // Over the same file or the same buffer as in, reading a buffer from its start.
    explicit DataInputStream(const InputStream& in);
    void close() override;

    // Whole arrays in index order, each element big-endian; EOFException when data runs out.
    void readBytes(int8_t* a, int64_t n) { readFully(a, n); }
    void readShorts(int16_t* a, int64_t n);
    void readInts(int32_t* a, int64_t n);
    void readLongs(int64_t* a, int64_t n);
};

// Where a file stream reports that its file could not be written (errno).
using WriteFailure = std::function<void(int err)>;

class OutputStream {
public:
    OutputStream() = default;
    virtual ~OutputStream() = default;

    void write(const int8_t* bytes, int32_t off, int32_t len);
    void write(const std::vector<int8_t>& bytes);
    void writeByte(int32_t v);
    void writeShort(int32_t v);
    void writeInt(int32_t v);
    void writeLong(int64_t v);
    virtual void close() {}

    // The bytes written so far to a memory stream.
    const std::vector<int8_t>& bytes() const { return m_ca; }

    // A file stream: its bytes become the file only when the stream is closed.
    struct FileSink {
        std::unique_ptr<AtomicFile> file;
        WriteFailure onFailure;
        ~FileSink();
    };
    std::shared_ptr<FileSink> m_h;
    std::vector<int8_t> m_ca;
    // A file stream whose file could not be opened: writes go nowhere.
    bool m_bNowhere = false;
    // errno of a file that could not be opened or finished; 0 while all is well.
    int m_iError = 0;

protected:
    void put(const void* p, size_t n);
};

class DataOutputStream : public OutputStream {
public:
    DataOutputStream() = default;  // an empty memory stream
    // Finishes the file (flush, sync, replace the old one) and forgets it; a failure is
    // reported through the sink's failure callback and keeps the old file.
    void close() override;

    void writeBytes(const int8_t* a, int64_t n) { put(a, static_cast<size_t>(n)); }
    void writeShorts(const int16_t* a, int64_t n);
    void writeInts(const int32_t* a, int64_t n);
    void writeLongs(const int64_t* a, int64_t n);
};
