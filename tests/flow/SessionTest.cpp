// The session: a timed message counts down with the tick and asks for one frame when it runs
// out, an untimed one stays until it is taken away; the input of an in-game frame goes to one
// mode by a fixed order; the moves between modes set the flags that change together.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "flow/Session.h"

namespace {

// Each row shows one message, ages it by one tick and checks both the return value and what is
// left of the wait. The numbers cover the three kinds of wait: 0 for no message, -1 for one that
// stays, and a positive count in ms.
TEST(Session, MessagesAgeOnlyWhileTimed) {
    struct Case {
        const char* what;
        int32_t shown;  // ms, as putMsg gets it
        int32_t tick;   // ms elapsed
        bool gone;      // ageMessage reports the end
        // What msgWait gives after one ageMessage: 500 - 16 = 484. A 10 ms message aged by 16 ms
        // ends at 0 and not at -6, because a negative wait stands for an untimed message and would
        // keep it on screen.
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
        // This call does the ageing as well as the check, so msgWait has to be read after it.
        EXPECT_EQ(s.ageMessage(c.tick), c.gone) << c.what;
        EXPECT_EQ(s.msgWait(), c.left) << c.what;
        if (c.gone) {
            // The wait is now 0, the same as in the "no message" row, so a second tick reports
            // nothing. That keeps the end of a message a single event.
            EXPECT_FALSE(s.ageMessage(c.tick)) << c.what << ": it ends once";
        }
    }
}

// Flags that stand together: the first mode of the in-game frame's order has the input.
TEST(Session, TheFirstModeInOrderHasTheInput) {
    using S = Session;
    using Set = void (S::*)(bool);
    // Most rows turn on two rivals and name the winner. Together they give parts of the order,
    // such as junction timetable before route point timetable before map cursor, and map cursor
    // before train list before arrow. A mode added to the order needs a row against its
    // neighbours.
    struct Case {
        const char* what;
        CommandStep step;
        // Session setters to call with true. A sub-menu flag next to the menu flag still gives
        // CommandMenu, so the two share one mode.
        std::vector<Set> on;
        // -1 means no arrow. 0 is a real direction, as the last row shows, so a test for
        // "non-zero" would lose it.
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
        // A new session for each row, so flags set by one row can't decide the mode of the next.
        Session s;
        s.setStep(c.step);
        for (Set set : c.on) (s.*set)(true);
        s.setArrow(c.arrow);
        EXPECT_EQ(s.inputMode(), c.mode) << c.what;
    }
}

// The flags the moves between modes touch, as one value.
struct Modes {
    CommandStep step;
    // These stay int32_t because the session's getters are compared as numbers. The arrow isn't a
    // flag: it holds a direction, or -1 for none. The order of the fields matters, since modesOf,
    // kAllOff and kAllOn fill them by position.
    int32_t cursor, cmd, list, choice, buy, yesNo, window, follow, pointDia, pointCmd, formDia, formCmd, arrow;
    // The command menu's sub-menus.
    int32_t rail, station, land, func, balance, refresh, font;
    // The defaulted comparison takes in every field, so a field added here is checked for all
    // moves at once.
    bool operator==(const Modes&) const = default;
};

// The values must follow the declaration order of Modes. All fields after the step have the same
// type, so two swapped getters would still compile and would report the wrong flag.
Modes modesOf(const Session& s) {
    return {s.step(),        s.cursor(),      s.cmdMenu(),   s.trainList(),   s.trainListCmd(), s.buyTrain(),
            s.yesNo(),       s.trainCmd(),    s.trainLock(), s.pointDia(),    s.pointCmd(),     s.formDia(),
            s.formCmd(),     s.arrow(),       s.railMenu(),  s.stationMenu(), s.landMenu(),     s.funcMenu(),
            s.balanceMenu(), s.refreshMenu(), s.fontMenu()};
}

// A session with every flag of `modes` set as given.
Session sessionWith(const Modes& m) {
    // The inverse of modesOf: a flag added to one must be added to the other. The setters take a
    // bool, so a flag can only come back as 0 or 1, while the arrow is passed on unchanged.
    Session s;
    s.setStep(m.step);
    s.setCursor(m.cursor != 0);
    s.setCmdMenu(m.cmd != 0);
    s.setTrainList(m.list != 0);
    s.setTrainListCmd(m.choice != 0);
    s.setBuyTrain(m.buy != 0);
    s.setYesNo(m.yesNo != 0);
    s.setTrainCmd(m.window != 0);
    s.setTrainLock(m.follow != 0);
    s.setPointDia(m.pointDia != 0);
    s.setPointCmd(m.pointCmd != 0);
    s.setFormDia(m.formDia != 0);
    s.setFormCmd(m.formCmd != 0);
    s.setArrow(m.arrow);
    s.setRailMenu(m.rail != 0);
    s.setStationMenu(m.station != 0);
    s.setLandMenu(m.land != 0);
    s.setFuncMenu(m.func != 0);
    s.setBalanceMenu(m.balance != 0);
    s.setRefreshMenu(m.refresh != 0);
    s.setFontMenu(m.font != 0);
    return s;
}

const Modes kAllOff{CommandStep::None, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0};
// The step and the arrow are values that no move in the table sets: the moves use arrows 3, 7 and
// -1, and never LandBuySecond. A move that forgets to write either one therefore shows up from
// this start.
const Modes kAllOn{CommandStep::LandBuySecond, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1};

// Each move sets what it names and leaves every other flag as it was, from a session with
// everything off and from one with everything on.
TEST(Session, ModeMovesSetOnlyTheirFlags) {
    // The same change is written twice: `move` makes it through the session, `changes` makes it on
    // a plain value. The two results must be equal.
    struct Case {
        const char* what;
        std::function<void(Session&)> move;
        std::function<void(Modes&)> changes;
    };
    std::vector<Case> cases = {
        {"asking a confirmation", [](Session& s) { s.askConfirmation(CommandStep::TrackConfirm); },
         [](Modes& m) {
             m.cursor = 0;
             m.step = CommandStep::TrackConfirm;
         }},
        {"ending a confirmation", [](Session& s) { s.endConfirmation(CommandStep::TrackEnd); },
         [](Modes& m) {
             m.cursor = 1;
             m.step = CommandStep::TrackEnd;
         }},
        {"leaving a command", [](Session& s) { s.leaveCommand(); },
         [](Modes& m) {
             // The way back from startCommand: the cursor goes off and the command menu returns,
             // so the player lands where the command was chosen.
             m.step = CommandStep::None;
             m.cursor = 0;
             m.cmd = 1;
         }},
        {"showing the train list", [](Session& s) { s.showTrainList(); }, [](Modes& m) { m.list = 1; }},
        {"hiding the train list", [](Session& s) { s.hideTrainList(); }, [](Modes& m) { m.list = 0; }},
        {"back to the command menu", [](Session& s) { s.backToCommandMenu(); }, [](Modes& m) { m.cmd = 1; }},
        {"opening the place/sell window", [](Session& s) { s.openTrainChoice(); }, [](Modes& m) { m.choice = 1; }},
        {"closing the place/sell window", [](Session& s) { s.closeTrainChoice(); }, [](Modes& m) { m.choice = 0; }},
        {"opening the purchase", [](Session& s) { s.openPurchase(); },
         [](Modes& m) {
             m.step = CommandStep::TrainPurchase;
             m.buy = 1;
         }},
        {"closing the purchase", [](Session& s) { s.closePurchase(); },
         [](Modes& m) {
             // openPurchase doesn't touch yesNo, but closing clears it too, so the question goes
             // away together with the purchase.
             m.buy = 0;
             m.yesNo = 0;
             m.step = CommandStep::None;
         }},
        {"choosing the placement cell", [](Session& s) { s.choosePlacementCell(); },
         [](Modes& m) {
             // The train list flag isn't touched. If the list is open it stays open beneath, and
             // the map cursor gets the input because it comes first in the order.
             m.step = CommandStep::TrainPlaceCell;
             m.cursor = 1;
         }},
        {"leaving the placement", [](Session& s) { s.leavePlacement(); },
         [](Modes& m) {
             m.step = CommandStep::None;
             m.cursor = 0;
         }},
        {"choosing the direction", [](Session& s) { s.choosePlacementDirection(3); },
         [](Modes& m) {
             // The cursor has to go off here, since it comes before the arrow in the input order.
             // The arrow outlives endPlacement, which resets just the step; dropArrow takes it
             // away.
             m.arrow = 3;
             m.cursor = 0;
             m.step = CommandStep::TrainPlaceDirection;
         }},
        {"ending the placement", [](Session& s) { s.endPlacement(); }, [](Modes& m) { m.step = CommandStep::None; }},
        {"pointing the arrow", [](Session& s) { s.pointArrow(7); }, [](Modes& m) { m.arrow = 7; }},
        {"dropping the arrow", [](Session& s) { s.dropArrow(); }, [](Modes& m) { m.arrow = -1; }},
        {"opening the train window", [](Session& s) { s.openTrainWindow(); },
         [](Modes& m) {
             // Opening takes the input off the map cursor, whereas showTrainWindow sets the window
             // flag alone and leaves the cursor as it was.
             m.window = 1;
             m.cursor = 0;
         }},
        {"showing the train window", [](Session& s) { s.showTrainWindow(); }, [](Modes& m) { m.window = 1; }},
        {"hiding the train window", [](Session& s) { s.hideTrainWindow(); }, [](Modes& m) { m.window = 0; }},
        {"back to the map cursor", [](Session& s) { s.backToMapCursor(); }, [](Modes& m) { m.cursor = 1; }},
        {"following a train", [](Session& s) { s.startFollowing(); }, [](Modes& m) { m.follow = 1; }},
        {"no longer following", [](Session& s) { s.stopFollowing(); },
         [](Modes& m) {
             // Ending follow mode brings the train window up, even if it was hidden while
             // following.
             m.follow = 0;
             m.window = 1;
         }},
        {"a junction's timetable", [](Session& s) { s.openTimetable(true); },
         [](Modes& m) {
             // Both pairs of flags are written, not just the chosen one. From all on, the route
             // point pair drops to 0, so switching kinds can't leave two timetables open.
             m.pointDia = m.pointCmd = 1;
             m.formDia = m.formCmd = 0;
             m.cursor = 0;
         }},
        {"a route point's timetable", [](Session& s) { s.openTimetable(false); },
         [](Modes& m) {
             m.pointDia = m.pointCmd = 0;
             m.formDia = m.formCmd = 1;
             m.cursor = 0;
         }},
        {"closing a timetable", [](Session& s) { s.closeTimetable(); },
         [](Modes& m) {
             // The call isn't told which kind was open, so it clears both pairs before giving the
             // cursor back.
             m.pointDia = m.pointCmd = m.formDia = m.formCmd = 0;
             m.cursor = 1;
         }},
    };
    // The command menu, the command steps and the questions.
    const std::vector<Case> menuMoves = {
        {"play beginning", [](Session& s) { s.beginPlay(); },
         [](Modes& m) {
             // Just these flags are reset. From all on, the step and the other sub-menus, for
             // example, keep their values.
             m.cmd = m.rail = m.pointCmd = m.list = 0;
             m.arrow = -1;
             m.cursor = 1;
         }},
        {"opening the command menu", [](Session& s) { s.openCommandMenu(); },
         [](Modes& m) {
             m.cursor = 0;
             m.cmd = 1;
         }},
        {"closing the command menu", [](Session& s) { s.closeCommandMenu(); }, [](Modes& m) { m.cmd = 0; }},
        {"closing the command menu to the cursor", [](Session& s) { s.closeCommandMenuToCursor(); },
         [](Modes& m) {
             m.cmd = 0;
             m.cursor = 1;
         }},
        {"starting a command", [](Session& s) { s.startCommand(CommandStep::StationBuild); },
         [](Modes& m) {
             // Menu off and cursor on go together: with the menu still open, the next key wouldn't
             // be meant for the map.
             m.step = CommandStep::StationBuild;
             m.cmd = 0;
             m.cursor = 1;
         }},
        {"asking to load", [](Session& s) { s.askLoad(); }, [](Modes& m) { m.step = CommandStep::LoadConfirm; }},
        {"asking to save", [](Session& s) { s.askSave(); }, [](Modes& m) { m.step = CommandStep::SaveConfirm; }},
        {"the question answered", [](Session& s) { s.endQuestion(); }, [](Modes& m) { m.step = CommandStep::None; }},
        {"opening the yes/no window", [](Session& s) { s.openYesNo(); }, [](Modes& m) { m.yesNo = 1; }},
        {"closing the yes/no window", [](Session& s) { s.closeYesNo(); }, [](Modes& m) { m.yesNo = 0; }},
        {"cancelling the yes/no window", [](Session& s) { s.cancelYesNo(); },
         [](Modes& m) {
             // Unlike closePurchase, this leaves the step alone: from all on it is still
             // LandBuySecond afterwards.
             m.yesNo = 0;
             m.buy = 0;
         }},
    };
    cases.insert(cases.end(), menuMoves.begin(), menuMoves.end());
    struct Sub {
        const char* what;
        SubMenu menu;
        // A pointer to the field of Modes that belongs to the sub-menu, which lets one loop build
        // the cases for every sub-menu.
        int32_t Modes::*flag;
    };
    const Sub subs[] = {
        {"rail", SubMenu::Rail, &Modes::rail},          {"station", SubMenu::Station, &Modes::station},
        {"land", SubMenu::Land, &Modes::land},          {"function", SubMenu::Func, &Modes::func},
        {"balance", SubMenu::Balance, &Modes::balance}, {"refresh", SubMenu::Refresh, &Modes::refresh},
        {"font", SubMenu::Font, &Modes::font},
    };
    for (const Sub& u : subs) {
        // `u` is captured by value because the lambdas run later, in the loop over all cases.
        // `m.*u.flag` reads as `m.*(u.flag)`. Opening should change nothing from all on, and
        // closing nothing from all off.
        cases.push_back({u.what, [u](Session& s) { s.openSubMenu(u.menu); }, [u](Modes& m) { m.*u.flag = 1; }});
        cases.push_back({u.what, [u](Session& s) { s.closeSubMenu(u.menu); }, [u](Modes& m) { m.*u.flag = 0; }});
    }
    const Modes off = kAllOff;
    const Modes on = kAllOn;
    for (const Case& c : cases) {
        // Both starts are needed: a flag wrongly set shows up only from all off, and one wrongly
        // cleared only from all on.
        for (const Modes& from : {off, on}) {
            Session s = sessionWith(from);
            // Checks that setters and getters agree before the move runs, so a mismatch between
            // them isn't blamed on the move. A failure here ends the whole test.
            ASSERT_EQ(modesOf(s), from);
            c.move(s);
            // Starting from a copy of the initial state is what makes every flag the move doesn't
            // name count as "must stay".
            Modes expected = from;
            c.changes(expected);
            EXPECT_EQ(modesOf(s), expected) << c.what << (from == on ? ", from all on" : ", from all off");
        }
    }
}

// A two-cell command moves between its first and its second cell, and only such a command;
// no flag changes with it.
TEST(Session, TwoCellCommandsMoveBetweenTheirCells) {
    // Both moves start from `from`. A command already at the target cell stays there, so TrackEnd
    // gives TrackEnd for the second cell and TrackStart for the first. Steps without a pair,
    // confirmations included, come back unchanged.
    struct Case {
        CommandStep from;
        CommandStep second;  // after chooseSecondCell
        CommandStep first;   // after backToFirstCell
    } cases[] = {
        {CommandStep::TrackStart, CommandStep::TrackEnd, CommandStep::TrackStart},
        {CommandStep::TrackEnd, CommandStep::TrackEnd, CommandStep::TrackStart},
        {CommandStep::LandBuyFirst, CommandStep::LandBuySecond, CommandStep::LandBuyFirst},
        {CommandStep::LandBuySecond, CommandStep::LandBuySecond, CommandStep::LandBuyFirst},
        {CommandStep::LandSellFirst, CommandStep::LandSellSecond, CommandStep::LandSellFirst},
        {CommandStep::LandSellSecond, CommandStep::LandSellSecond, CommandStep::LandSellFirst},
        {CommandStep::None, CommandStep::None, CommandStep::None},
        {CommandStep::TrackRemove, CommandStep::TrackRemove, CommandStep::TrackRemove},
        {CommandStep::TrackConfirm, CommandStep::TrackConfirm, CommandStep::TrackConfirm},
        {CommandStep::LandBuyConfirm, CommandStep::LandBuyConfirm, CommandStep::LandBuyConfirm},
    };
    for (const Case& c : cases) {
        for (const Modes& flags : {kAllOff, kAllOn}) {
            Modes from = flags;
            // Replaces the step that came with the preset, so the row decides it and the preset
            // supplies just the flags.
            from.step = c.from;
            Session s = sessionWith(from);
            s.chooseSecondCell();
            Modes expected = from;
            expected.step = c.second;
            EXPECT_EQ(modesOf(s), expected) << static_cast<int>(c.from) << ", second cell";
            // Rebuilt, because chooseSecondCell has already moved the step. Without this, the
            // TrackStart row would test backToFirstCell from TrackEnd.
            s = sessionWith(from);
            s.backToFirstCell();
            expected.step = c.first;
            EXPECT_EQ(modesOf(s), expected) << static_cast<int>(c.from) << ", first cell";
        }
    }
}

}  // namespace
