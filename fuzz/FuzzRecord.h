#pragma once
// What the fuzz targets share: one game object for the whole run (a second one would empty
// the shared tables), and the input bytes read as a whole save record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/Game.h"
#include "persistence/SaveRecord.h"

inline Game& fuzzGame() {
    static VirtualHost host;
    static Game mc(host);
    return mc;
}

// False when the loader refuses the bytes.
inline bool readFuzzRecord(const uint8_t* data, size_t size, SaveStage& stage) {
    std::vector<int8_t> bytes(reinterpret_cast<const int8_t*>(data), reinterpret_cast<const int8_t*>(data) + size);
    DataInputStream dis(std::move(bytes));
    try {
        readSaveRecord(dis, stage, 0, SaveStage::CHUNKS);
    } catch (const IOException&) {
        return false;
    } catch (const EOFException&) {
        return false;
    }
    return true;
}
