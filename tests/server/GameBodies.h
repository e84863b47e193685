#pragma once
// Request bodies as the game builds them, and a save record of realistic shape.
#include <cstdint>
#include <string>
#include <vector>

namespace servertest {

// "id=…&pass=…&apl=…&cmd=…&prm=…", raw bytes.
std::string fileHead(const std::string& id, const std::string& pass, const std::string& apl,
                     const std::string& cmd, const std::string& prm);
std::string rankBody(const std::string& id, const std::string& pass, const std::string& score,
                     const std::string& comment);

// The nickname and score cells of a ranking row as the list page writes them: the score
// grouped by thousands (1234567 as "1,234,567").
std::string rankingCells(const std::string& nickUtf8, int64_t score);

// One save chunk: name, 0x00, 32-bit big-endian length, payload.
std::string chunk(const std::string& name, const std::string& payload);

// The 47 chunks of a record with small tables (the big map layers at full size, so the
// largest chunk is about 147 KB); the payload bytes vary with seed and include many 0x00.
std::vector<std::string> record(uint32_t seed);

}  // namespace servertest
