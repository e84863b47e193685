// Fuzz target: any bytes as a save record and, when the record is taken, ten minutes of play
// on it. A damaged save may hold tables the game never makes itself; playing on must never
// crash, hang or read out of bounds.
#include "FuzzRecord.h"
#include "flow/GameFlow.h"
#include "persistence/SaveRecord.h"
#include "presentation/GameView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& mc = fuzzGame();
    SaveStage stage;
    if (!readFuzzRecord(data, size, stage)) return 0;
    installSaveRecord(mc.worldForTest(), stage);
    mc.gameViewForTest().markGround3DStale();
    mc.worldForTest().setPauseBits(0);
    mc.flowForTest().runFrame(600000);
    return 0;
}
