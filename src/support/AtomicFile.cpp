/*
 * Writes a file so that its name holds either the old content or the complete new one. Data goes
 * through a buffer into a locked temporary file in the target's own directory, and commit flushes,
 * syncs and closes it before renaming it over the target. The first failed write or flush is kept
 * in m_err, later writes do nothing, and commit reports it. An object destroyed without a commit
 * removes its temporary file.
 */
#include "support/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr size_t BUFFER_SIZE = 1 << 16;
constexpr const char* TEMP_INFIX = ".tmp-";
constexpr size_t TEMP_SUFFIX = 6;  // the letters and digits mkostemp puts in place of XXXXXX

// name.tmp-XXXXXX, as create makes them.
bool isTempOf(const std::string& entry, const std::string& name) {
    const std::string prefix = name + TEMP_INFIX;
    // For name "a.sav" the prefix "a.sav.tmp-" has 10 characters, so only entries of exactly 16
    // can match.
    if (entry.size() != prefix.size() + TEMP_SUFFIX || entry.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
    return true;
}

// Removes the temporary files of earlier writes of dir/name that nobody writes any more: a
// kill or a crash during a write leaves them behind. A writer holds a lock on its file,
// and the lock goes with the writer's process; anything that is not a regular file of
// that naming is left alone.
void removeStaleTemps(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = readdir(d)) {
        const std::string entry = e->d_name;
        if (!isTempOf(entry, name)) continue;
        const std::string path = dir + "/" + entry;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from waiting on a FIFO
        // that has no writer.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        // LOCK_NB fails at once while a writer holds the lock, so the file of a running write
        // stays.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
        close(fd);
    }
    closedir(d);
}

}  // namespace

AtomicFile::AtomicFile(std::string dir, std::string path, std::string temp, int fd)
    : m_dir(std::move(dir)), m_path(std::move(path)), m_temp(std::move(temp)), m_fd(fd) {
    m_buf.reserve(BUFFER_SIZE);
}

std::unique_ptr<AtomicFile> AtomicFile::create(const std::string& dir, const std::string& name, int mode,
                                               int& err) {
    std::string base = dir.empty() ? std::string(".") : dir;
    std::string path = base + "/" + name;
    removeStaleTemps(base, name);
    std::string pattern = path + TEMP_INFIX + std::string(TEMP_SUFFIX, 'X');
    // mkostemp writes the chosen name into its argument, so it needs a writable, terminated copy.
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back('\0');
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return nullptr;
    }
    // Held until the file is renamed or removed: the file is in use (see removeStaleTemps).
    flock(fd, LOCK_EX | LOCK_NB);
    // mkostemp creates the file for its owner only; fchmod sets the mode asked for, without the
    // umask.
    if (fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        err = errno;
        close(fd);
        unlink(tmpl.data());
        return nullptr;
    }
    return std::unique_ptr<AtomicFile>(new AtomicFile(base, path, std::string(tmpl.data()), fd));
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    // An open m_fd means the temporary file is still ours to remove; after a commit this does
    // nothing.
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
        unlink(m_temp.c_str());
    }
}

void AtomicFile::write(const void* data, size_t n) {
    if (m_err != 0 || m_fd < 0) return;
    const char* p = static_cast<const char*>(data);
    // Earlier bytes must go out first to keep the order: with 65000 buffered, 1000 more would
    // exceed 65536, so the 65000 are written and the 1000 then buffered. A block of BUFFER_SIZE or
    // more always finds the buffer empty here and skips it.
    if (m_buf.size() + n > BUFFER_SIZE && !flush()) return;
    if (n >= BUFFER_SIZE) {
        while (n > 0) {
            ssize_t w = ::write(m_fd, p, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                m_err = errno;
                return;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
        return;
    }
    m_buf.insert(m_buf.end(), p, p + n);
}

bool AtomicFile::flush() {
    size_t done = 0;
    while (done < m_buf.size()) {
        ssize_t w = ::write(m_fd, m_buf.data() + done, m_buf.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            m_err = errno;
            return false;
        }
        // write may take only part of the data; the loop goes on from there.
        done += static_cast<size_t>(w);
    }
    m_buf.clear();
    return true;
}

bool AtomicFile::commit(int& err) {
    if (m_fd < 0) {
        err = m_err != 0 ? m_err : EBADF;
        return false;
    }
    if (m_err == 0) flush();
    // Syncing before the rename keeps a crash from leaving the final name on incomplete data.
    if (m_err == 0 && fsync(m_fd) != 0) m_err = errno;
    if (m_err == 0) {
        int fd = m_fd;
        // Cleared before close so that discard cannot close the descriptor twice; a failure from
        // here on therefore unlinks the file itself.
        m_fd = -1;
        if (close(fd) != 0) m_err = errno;
        if (m_err == 0 && rename(m_temp.c_str(), m_path.c_str()) != 0) m_err = errno;
        if (m_err != 0) {
            unlink(m_temp.c_str());
        } else {
            // The rename itself becomes durable with the directory.
            int dfd = open(m_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                fsync(dfd);
                close(dfd);
            }
        }
    }
    if (m_err != 0) {
        discard();
        err = m_err;
        return false;
    }
    return true;
}

bool makeDirs(const std::string& dir, int mode, int& err) {
    if (dir.empty()) return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        err = ENOTDIR;
        return false;
    }
    size_t slash = dir.find_last_of('/');
    // Parents come first: for a missing "a/b/c" the calls create "a", "a/b", then "a/b/c". A slash
    // at index 0 is the root and ends the recursion.
    if (slash != std::string::npos && slash > 0) {
        if (!makeDirs(dir.substr(0, slash), mode, err)) return false;
    }
    // EEXIST is accepted because another process may create the directory after the stat.
    if (mkdir(dir.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
        err = errno;
        return false;
    }
    return true;
}
