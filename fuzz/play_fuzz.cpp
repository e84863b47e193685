// Fuzz target: any bytes as a save record and, when the record is taken, ten minutes of play
// on it. A damaged save may hold tables the game never makes itself; playing on must never
// crash, hang or read out of bounds.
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
    SaveStage stage(mc.getSaveAry());
    DataInputStream dis(std::move(bytes));
    try {
        MainCanvas::readSaveRecord(dis, stage, 0, SaveStage::CHUNKS);
    } catch (const IOException&) {
        return 0;
    } catch (const EOFException&) {
        return 0;
    }
    mc.installSaveRecord(stage);
    mc.m_sba[2] = 0;
    mc.nextFrame(600000);
    return 0;
}
