// A command that is refused says why on the message line instead of doing nothing.
#include "FlowFixture.h"

namespace flowtest {
namespace {

class Refusal : public FlowTest {
protected:
    // A command step on the map with the cursor at (y, x), then Enter.
    void stepAt(CommandStep cmd, int y, int x) {
        mc->sessionForTest().setStep(cmd);
        mc->sessionForTest().setCursor(true);
        mc->sessionForTest().setCmdMenu(false);
        mc->worldForTest().setCursorY(static_cast<int16_t>(y));
        mc->worldForTest().setCursorX(static_cast<int16_t>(x));
        press(SC_ENTER);
    }
};

TEST_F(Refusal, EveryRefusedCommandSaysWhy) {
    struct Case {
        const char* what;
        CommandStep cmd;
        int8_t cell;      // map cell type under the cursor
        int64_t funds;
        const char* says;
    } cases[] = {
        {"track beyond funds and assets", CommandStep::TrackEnd, 2, -1000000000, "資金不足です"},
        {"no track to remove", CommandStep::TrackRemove, 2, 100000, "線路がありません"},
        {"no ground for a station", CommandStep::StationBuild, 4, 100000, "建設できない場所です"},
        {"station beyond funds and assets", CommandStep::StationBuild, 2, -1000000000, "資金不足です"},
        {"no station to remove", CommandStep::StationRemove, 2, 100000, "駅がありません"},
    };
    newGame(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mc->sessionForTest().clearMessage();
        mc->worldForTest().setFunds(c.funds);
        mc->worldForTest().setAssets(0);
        mc->worldForTest().setMapTyp(20, 20, c.cell);
        mc->worldForTest().setMapTyp(20, 24, 2);
        // Track planning starts at a cell and is confirmed at another.
        if (c.cmd == CommandStep::TrackEnd) {
            mc->sessionForTest().command().start(20, 20, PendingCommand::TRACK);
            stepAt(c.cmd, 20, 24);
        } else {
            stepAt(c.cmd, 20, 20);
        }
        EXPECT_EQ(msg(), c.says);
        EXPECT_EQ(mc->session().yesNo(), 0) << "no question asked";
        mc->sessionForTest().command().clear();
    }
}

}  // namespace
}  // namespace flowtest
