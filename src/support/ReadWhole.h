#pragma once
// Reading an open file whole into memory, for the small files a load takes in one piece.
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

// Reads up to size bytes of the open file fd into out, which ends up holding what was read,
// and closes fd. False on a read error; a file that shrank meanwhile is read as far as it
// goes, so the caller tells a short file by out.size().
template <class Byte>
bool readWholeFile(int fd, size_t size, std::vector<Byte>& out) {
    static_assert(sizeof(Byte) == 1, "bytes only");
    out.resize(size);
    size_t got = 0;
    bool failed = false;
    while (got < out.size()) {
        const ssize_t r = ::read(fd, out.data() + got, out.size() - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failed = true;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
    }
    ::close(fd);
    out.resize(got);
    return !failed;
}
