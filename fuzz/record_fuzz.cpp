// Fuzz target: any bytes as a save record. Reading must either fail cleanly or install a
// record whose tables are consistent; it must never crash, hang or read out of bounds.
#include "FuzzRecord.h"
#include "persistence/SaveRecord.h"
#include "presentation/GameView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& mc = fuzzGame();
    // The game's record as it stands; it changes only when a record is installed.
    static std::vector<int8_t> before = writeSaveRecord(mc.world());
    SaveStage stage;
    if (!readFuzzRecord(data, size, stage)) {
        // A refused record leaves the game as it was.
        if (writeSaveRecord(mc.world()) != before) __builtin_trap();
        return 0;
    }
    installSaveRecord(mc.worldForTest(), stage);
    mc.gameViewForTest().markGround3DStale();
    if (!isRecordShapeValid(mc.world(), SaveStage::CHUNKS)) __builtin_trap();
    before = writeSaveRecord(mc.world());
    return 0;
}
