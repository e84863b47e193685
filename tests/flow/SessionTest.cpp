// The session: a timed message counts down with the tick and asks for one frame when it runs
// out, an untimed one stays until it is taken away; the input of an in-game frame goes to one
// mode by a fixed order.
#include <gtest/gtest.h>

#include "flow/Session.h"

namespace {

TEST(Session, MessagesAgeOnlyWhileTimed) {
    struct Case {
        const char* what;
        int32_t shown;  // ms, as putMsg gets it
        int32_t tick;   // ms elapsed
        bool gone;      // ageMessage reports the end
        int32_t left;
    } cases[] = {
        {"no message", 0, 16, false, 0},
        {"until dismissed", -1, 16, false, -1},
        {"time left", 500, 16, false, 484},
        {"runs out exactly", 16, 16, true, 0},
        {"runs out within the tick", 10, 16, true, 0},
    };
    for (const Case& c : cases) {
        Session s;
        s.showMessage(J_String("x"), c.shown);
        EXPECT_EQ(s.ageMessage(c.tick), c.gone) << c.what;
        EXPECT_EQ(s.msgWait(), c.left) << c.what;
        if (c.gone) {
            EXPECT_FALSE(s.ageMessage(c.tick)) << c.what << ": it ends once";
        }
    }
}

// Flags that stand together: the first mode of the in-game frame's order has the input.
TEST(Session, TheFirstModeInOrderHasTheInput) {
    struct Case {
        const char* what;
        CommandStep step;
        void (*set)(Session&);
        InputMode mode;
    } cases[] = {
        {"nothing open", CommandStep::None, [](Session&) {}, InputMode::None},
        {"save question over the command menu", CommandStep::SaveConfirm,
         [](Session& s) { s.setCmdMenu(true); }, InputMode::Question},
        {"a confirmation with the cursor off", CommandStep::TrackConfirm, [](Session&) {},
         InputMode::Confirmation},
        {"the purchase window over the list", CommandStep::TrainPurchase,
         [](Session& s) { s.setTrainList(true); }, InputMode::Confirmation},
        {"a sub-menu over the command menu", CommandStep::None,
         [](Session& s) { s.setCmdMenu(true); s.setFuncMenu(true); }, InputMode::CommandMenu},
        {"both timetables", CommandStep::None,
         [](Session& s) { s.setFormDia(true); s.setPointDia(true); }, InputMode::JunctionTimetable},
        {"route-point timetable over the cursor", CommandStep::None,
         [](Session& s) { s.setFormDia(true); s.setCursor(true); }, InputMode::RoutePointTimetable},
        {"follow mode with the train window", CommandStep::None,
         [](Session& s) { s.setTrainLock(true); s.setTrainCmd(true); }, InputMode::TrainWindow},
        {"follow mode alone", CommandStep::None, [](Session& s) { s.setTrainLock(true); },
         InputMode::FollowTrain},
        {"placing a train", CommandStep::TrainPlaceCell,
         [](Session& s) { s.setCursor(true); s.setTrainList(true); }, InputMode::MapCursor},
        {"the list with the arrow", CommandStep::None,
         [](Session& s) { s.setTrainList(true); s.setArrow(2); }, InputMode::TrainList},
        {"the arrow alone", CommandStep::TrainPlaceDirection, [](Session& s) { s.setArrow(0); },
         InputMode::Arrow},
    };
    for (const Case& c : cases) {
        Session s;
        s.setStep(c.step);
        c.set(s);
        EXPECT_EQ(s.inputMode(), c.mode) << c.what;
    }
}

}  // namespace
