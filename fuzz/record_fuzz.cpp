// Fuzz target: any bytes as a save record. Reading must either fail cleanly or install a
// record whose tables are consistent; it must never crash, hang or read out of bounds.
#include "FuzzRecord.h"
#include "presentation/GameView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MainCanvas& mc = fuzzGame();
    // The game's record as it stands; it changes only when a record is installed.
    static std::vector<int8_t> before = writeSaveRecord(mc.m_world);
    SaveStage stage;
    if (!readFuzzRecord(data, size, stage)) {
        // A refused record leaves the game as it was.
        if (writeSaveRecord(mc.m_world) != before) __builtin_trap();
        return 0;
    }
    installSaveRecord(mc.m_world, stage);
    mc.gameView().markGround3DStale();
    if (!isRecordShapeValid(mc.m_world, SaveStage::CHUNKS)) __builtin_trap();
    before = writeSaveRecord(mc.m_world);
    return 0;
}
