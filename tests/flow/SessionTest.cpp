// The session: a timed message counts down with the tick and asks for one frame when it runs
// out, an untimed one stays until it is taken away; the input of an in-game frame goes to one
// mode by a fixed order.
#include <gtest/gtest.h>

#include <vector>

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
    using S = Session;
    using Set = void (S::*)(bool);
    struct Case {
        const char* what;
        CommandStep step;
        std::vector<Set> on;
        int32_t arrow;
        InputMode mode;
    } cases[] = {
        {"nothing open", CommandStep::None, {}, -1, InputMode::None},
        {"save question over the menu", CommandStep::SaveConfirm, {&S::setCmdMenu}, -1, InputMode::Question},
        {"a confirmation, cursor off", CommandStep::TrackConfirm, {}, -1, InputMode::Confirmation},
        {"purchase over the list", CommandStep::TrainPurchase, {&S::setTrainList}, -1, InputMode::Confirmation},
        {"sub-menu over the menu", CommandStep::None, {&S::setCmdMenu, &S::setFuncMenu}, -1, InputMode::CommandMenu},
        {"both timetables", CommandStep::None, {&S::setFormDia, &S::setPointDia}, -1, InputMode::JunctionTimetable},
        {"over the cursor", CommandStep::None, {&S::setFormDia, &S::setCursor}, -1, InputMode::RoutePointTimetable},
        {"follow, train window", CommandStep::None, {&S::setTrainLock, &S::setTrainCmd}, -1, InputMode::TrainWindow},
        {"follow mode alone", CommandStep::None, {&S::setTrainLock}, -1, InputMode::FollowTrain},
        {"placing", CommandStep::TrainPlaceCell, {&S::setCursor, &S::setTrainList}, -1, InputMode::MapCursor},
        {"the list with the arrow", CommandStep::None, {&S::setTrainList}, 2, InputMode::TrainList},
        {"the arrow alone", CommandStep::TrainPlaceDirection, {}, 0, InputMode::Arrow},
    };
    for (const Case& c : cases) {
        Session s;
        s.setStep(c.step);
        for (Set set : c.on) (s.*set)(true);
        s.setArrow(c.arrow);
        EXPECT_EQ(s.inputMode(), c.mode) << c.what;
    }
}

}  // namespace
