// Fuzz target: any bytes as a save record. Reading must either fail cleanly or install a
// record whose tables are consistent; it must never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/MainCanvas.h"

namespace {

MainCanvas& game() {
    static VirtualHost host;
    static MainCanvas mc(host);
    return mc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MainCanvas& mc = game();
    std::vector<int8_t> bytes(reinterpret_cast<const int8_t*>(data), reinterpret_cast<const int8_t*>(data) + size);
    // The game's record as it stands; it changes only when a record is installed.
    static std::vector<int8_t> before = mc.writeSaveRecord();
    SaveStage stage(mc.getSaveAry());
    DataInputStream dis(std::move(bytes));
    bool read = true;
    try {
        MainCanvas::readSaveRecord(dis, stage, 0, SaveStage::CHUNKS);
    } catch (const IOException&) {
        read = false;
    } catch (const EOFException&) {
        read = false;
    }
    if (!read) {
        // A refused record leaves the game as it was.
        if (mc.writeSaveRecord() != before) __builtin_trap();
        return 0;
    }
    mc.installSaveRecord(stage);
    if (!MainCanvas::isSaveAryShapeValid(mc.getSaveAry(), SaveStage::CHUNKS)) __builtin_trap();
    before = mc.writeSaveRecord();
    return 0;
}
