#pragma once
// The save record's building blocks: one descriptor per chunk, naming the chunk and pointing
// at the array that holds its elements (the live one, or a fresh one while a record is read).
#include <array>
#include <cstdint>
#include <vector>

#include "support/J_String.h"
#include "support/Stream.h"

struct MTP {
    std::vector<int8_t>* sb = nullptr;
    std::vector<int16_t>* sw = nullptr;
    std::vector<int32_t>* sdw = nullptr;
    std::vector<int64_t>* sqw = nullptr;
    J_String m_sName;

    // Payload bytes: elements times their width; -1 when no array is set.
    int32_t size() const;
};

// Fresh, empty arrays of the same kinds and names as a list of live descriptors. A record is
// read into these and becomes live only when every chunk has been read and checked.
class SaveStage {
public:
    static constexpr int CHUNKS = 47;
    explicit SaveStage(const std::vector<MTP>& live);
    SaveStage(const SaveStage&) = delete;
    SaveStage& operator=(const SaveStage&) = delete;

    std::vector<MTP> ary;

private:
    std::array<std::vector<int8_t>, CHUNKS> m_sb;
    std::array<std::vector<int16_t>, CHUNKS> m_sw;
    std::array<std::vector<int32_t>, CHUNKS> m_sdw;
    std::array<std::vector<int64_t>, CHUNKS> m_sqw;
};
