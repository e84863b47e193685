// The session's message line: a timed message counts down with the tick and asks for one
// frame when it runs out; an untimed one stays until it is taken away.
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

}  // namespace
