#pragma once
// The request bodies the game sends and the checks on their fields. The game writes every value
// as raw bytes, without percent-encoding, so the fields are taken apart by their fixed order
// rather than by a form decoder; the last field (the data or the comment) is taken whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct FileRequest {
    std::string id, pass, apl, cmd, prm;
    bool hasData = false;
    std::string data;  // raw bytes after "&data=", 0x00 included
};

struct RankRequest {
    std::string ap, re, sc, id, pa;
    std::string comment;  // raw Shift_JIS bytes after "&v0="
};

// "id=…&pass=…&apl=…&cmd=…&prm=…" optionally followed by "&data=" and any bytes.
std::optional<FileRequest> parseFileRequest(std::string_view body);

// "ap=…&re=…&sc=…&id=…&pa=…&v0=…", the comment running to the end.
std::optional<RankRequest> parseRankRequest(std::string_view body);

// Account IDs: 1 to 15 ASCII letters, digits, '_', '-' or '.'.
bool validId(std::string_view id);

// Application ids: 1 to 16 ASCII letters or digits.
bool validApl(std::string_view apl);

// A decimal score with an optional '-', within 64 bits.
std::optional<int64_t> parseScore(std::string_view s);

// "P" followed by a decimal byte offset.
std::optional<size_t> parseReadOffset(std::string_view prm);

// Size of the save chunk that starts at offset (name, 0x00, 32-bit big-endian length, payload),
// or nullopt when the bytes there are not one whole chunk. Names are at most 4095 bytes, since
// the game's reader gives up on a name after 4096 bytes.
std::optional<size_t> chunkSizeAt(std::string_view file, size_t offset);

// Like chunkSizeAt, but only for an offset where a chunk starts when the file is read as
// chunks from its beginning.
std::optional<size_t> chunkAtBoundary(std::string_view file, size_t offset);

// True when data is exactly one whole save chunk.
bool isOneChunk(std::string_view data);

}  // namespace server
