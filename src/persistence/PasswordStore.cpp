/*
 * Keeps the password in one small file under m_dir. Loading opens the file first and then checks
 * the open descriptor, so the file checked is the one read. Saving goes through AtomicFile and
 * succeeds only when the commit does.
 */
#include "persistence/PasswordStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/AtomicFile.h"

std::optional<std::string> PasswordStore::load() const {
    int fd = open(path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    struct stat st;
    // Only a regular file owned by the effective user is read; anything else gives nullopt, just
    // like a missing file.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) {
        // A store that others can read is closed to them before it is used.
        if ((st.st_mode & 077) != 0) fchmod(fd, 0600);
        char buf[MAX_BYTES];
        ssize_t n;
        do {
            n = read(fd, buf, sizeof buf);
        } while (n < 0 && errno == EINTR);
        if (n >= 0) result = std::string(buf, static_cast<size_t>(n));
    }
    close(fd);
    return result;
}

bool PasswordStore::save(const std::string& password, int& err) const {
    if (password.size() > MAX_BYTES) {
        err = EINVAL;
        return false;
    }
    if (!makeDirs(m_dir, 0700, err)) return false;
    std::unique_ptr<AtomicFile> f = AtomicFile::create(m_dir, FILE_NAME, 0600, err);
    if (!f) return false;
    f->write(password.data(), password.size());
    return f->commit(err);
}
