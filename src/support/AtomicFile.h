#pragma once
// A file that replaces its predecessor only once it is completely on disk: the bytes go to a
// temporary file in the same directory, which is flushed, synced and renamed over the old
// one. Anything that goes wrong before that (a failed write, a full disk, a crash, a kill)
// leaves the old file as it was.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AtomicFile {
public:
    // Opens the temporary file next to dir/name (name.tmp-XXXXXX), first removing the ones
    // that earlier writes of dir/name left behind; nullptr (and errno in err) when it cannot.
    // mode is the permission of the finished file.
    static std::unique_ptr<AtomicFile> create(const std::string& dir, const std::string& name, int mode,
                                              int& err);
    ~AtomicFile();  // without a successful commit the temporary file is removed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Buffered; after the first failure the bytes are dropped and commit reports the error.
    void write(const void* data, size_t n);
    // Flushes, syncs, renames over the old file and syncs the directory. True when the new
    // file is in place; otherwise err holds the errno of the first failure and the old file
    // is untouched.
    bool commit(int& err);
    bool failed() const { return m_err != 0; }

private:
    AtomicFile(std::string dir, std::string path, std::string temp, int fd);
    bool flush();
    void discard();

    std::string m_dir;
    std::string m_path;
    std::string m_temp;
    int m_fd = -1;
    int m_err = 0;
    std::vector<char> m_buf;
};

// Creates dir and its missing parents with the given mode; false (errno in err) on failure.
bool makeDirs(const std::string& dir, int mode, int& err);
