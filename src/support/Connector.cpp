/*
 * Maps scratch-pad URLs to slot files and opens them for the stream classes. Both directions go
 * through fileName first, so a URL it refuses never reaches the file system. Writing goes through
 * an AtomicFile handed to the stream's sink, while reading goes through a checked descriptor owned
 * by a FileSource.
 */
#include "support/Connector.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/AtomicFile.h"

namespace {

constexpr const char* PREFIX = "scratchpad:///0;pos=";
constexpr int FILE_MODE = 0600;
constexpr int DIR_MODE = 0700;

std::string pathOf(const ScratchPad& pad, const std::string& name) {
    return (pad.dir.empty() ? std::string(".") : pad.dir) + "/" + name;
}

}  // namespace

std::string Connector::fileName(const J_String& url) {
    const std::string& u = url.bytes();
    if (u.size() <= static_cast<size_t>(PREFIX_LENGTH) || u.compare(0, PREFIX_LENGTH, PREFIX) != 0) return {};
    std::string slot = u.substr(PREFIX_LENGTH);
    if (slot.size() > 9) return {};
    for (char c : slot)
        if (c < '0' || c > '9') return {};
    return "savedata_" + slot + ".bin";
}

DataOutputStream Connector::openDataOutputStream(const ScratchPad& pad, const J_String& url) {
    DataOutputStream out;
    std::string name = fileName(url);
    int err = 0;
    std::unique_ptr<AtomicFile> file;
    if (name.empty()) {
        err = EINVAL;
    } else if (makeDirs(pad.dir, DIR_MODE, err)) {
        file = AtomicFile::create(pad.dir, name, FILE_MODE, err);
    }
    if (!file) {
        // The caller still gets a usable stream object; the error is kept in it and also reported
        // at once.
        out.m_bNowhere = true;
        out.m_iError = err;
        if (pad.onWriteFailure) pad.onWriteFailure(err);
        return out;
    }
    out.m_h = std::make_shared<OutputStream::FileSink>();
    out.m_h->file = std::move(file);
    out.m_h->onFailure = pad.onWriteFailure;
    return out;
}

int Connector::CreateFile_read(const ScratchPad& pad, const std::string& name, int64_t maxBytes) {
    std::string path = pathOf(pad, name);
    int fd;
    do {
        // Non-blocking, so that opening a FIFO returns at once; nothing is read through it.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fd;
    struct stat st;
    int err = 0;
    // The checks look at the open descriptor and not the path, so they hold for the very file that
    // will be read.
    if (fstat(fd, &st) != 0) err = errno;
    else if (!S_ISREG(st.st_mode)) err = EINVAL;
    else if (st.st_size > maxBytes) err = EFBIG;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) err = errno;
    if (err != 0) {
        ::close(fd);
        // close may change errno, so the reason is put back for the caller, which tests it for
        // ENOENT.
        errno = err;
        return -1;
    }
    return fd;
}

DataInputStream Connector::openDataInputStream(const ScratchPad& pad, const J_String& url, int64_t maxBytes) {
    std::string name = fileName(url);
    if (name.empty()) return DataInputStream();
    int fd = CreateFile_read(pad, name, maxBytes);
    if (fd < 0 && errno == ENOENT) {
        // A first start: the slot reads as "nothing stored". O_EXCL never replaces a file.
        int err = 0;
        if (makeDirs(pad.dir, DIR_MODE, err)) {
            int w = ::open(pathOf(pad, name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, FILE_MODE);
            if (w >= 0) {
                const char zero = 0;
                ssize_t r = ::write(w, &zero, 1);
                (void)r;
                close(w);
            }
        }
        // Opened again whether or not the creation worked: if another process made the file in
        // between, O_EXCL fails and that file is read.
        fd = CreateFile_read(pad, name, maxBytes);
    }
    if (fd < 0) return DataInputStream();
    return DataInputStream(InputStream(std::make_shared<FileSource>(fd)));
}
