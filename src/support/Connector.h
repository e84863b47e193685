#pragma once
// Opens the streams of the scratch-pad URLs ("scratchpad:///0;pos=N"), each of which is the
// file savedata_N.bin in the game's data directory.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/J_String.h"
#include "support/Stream.h"

class HttpConnection;

// Where the scratch-pad files live and who is told when one cannot be written.
struct ScratchPad {
    std::string dir;  // created on first use
    // Called with the errno when a file cannot be opened or finished for writing.
    std::function<void(int err)> onWriteFailure;
};

class Connector {
public:
    static constexpr int32_t READ_WRITE = 0;
    static constexpr int PREFIX_LENGTH = 20;  // "scratchpad:///0;pos="

    // "savedata_N.bin" for a scratch-pad URL; empty when the URL is not one, or when the text
    // after the prefix is not a plain slot number (it becomes part of a file name).
    static std::string fileName(const J_String& url);

    // A stream whose bytes replace the slot's file when it is closed. When the file cannot be
    // opened the failure is reported and the stream writes nowhere.
    static DataOutputStream openDataOutputStream(const ScratchPad& pad, const J_String& url);
    // The slot's file from its start. A missing file is first created holding one 0x00 byte.
    // A stream that could not be opened raises IOException on its first read; so does one
    // whose file is larger than maxBytes.
    static DataInputStream openDataInputStream(const ScratchPad& pad, const J_String& url,
                                               int64_t maxBytes = INT64_MAX);

    // A descriptor for reading the slot file `name`, or -1 with errno set. Only a regular file
    // of at most maxBytes is opened (EINVAL for anything else, EFBIG when too large): a FIFO
    // would block the game, a device could be read without end. A symbolic link to a regular
    // file is followed.
    static int CreateFile_read(const ScratchPad& pad, const std::string& name, int64_t maxBytes = INT64_MAX);

    // A new HTTP connection for url (defined with the connection); the mode and the flag have
    // no effect. Raises IOException when the connection cannot be prepared.
    static std::unique_ptr<HttpConnection> open(const J_String& url, int32_t mode, bool flag);
};
