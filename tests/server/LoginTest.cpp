// The login check on its own: which attempts run the slow password hash, and the order in
// which waiting hashes are let through.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "Credentials.h"
#include "HashGate.h"
#include "Login.h"
#include "Throttle.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using server::LoginResult;

// Runs the login check without a server or a database: accounts live in a map, and time is a
// member that stands still until a test moves it. Hold-back periods can therefore be tested
// exactly and without sleeping.
class LoginTest : public ::testing::Test {
protected:
    server::Clock::time_point now = server::Clock::time_point(1000h);
    server::Credentials cred;
    // The lambda reads the member at each call, so a change to now takes effect on the throttle at
    // once.
    server::Throttle throttle{server::ThrottlePolicy{}, [this] { return now; }};
    std::map<std::string, server::Account> accounts;
    // Declared after cred and throttle because members are built in that order and login is given
    // both. The lookup reads the map only when called, which is why SetUp can fill it later.
    server::Login login{cred, throttle, [this](const std::string& id) -> std::optional<server::Account> {
                            auto it = accounts.find(id);
                            if (it == accounts.end()) return std::nullopt;
                            return it->second;
                        }};
    void SetUp() override { accounts["known"] = server::Account{"known", cred.hash("right-pw"), "名", 0, 0}; }
};

// The cases build on each other, so their order matters. The third logs in with the right
// password, which lets the fourth pass with no slow check; the last two show that this shortcut
// covers neither a wrong password nor another ID. Equal counts for unknown ID and wrong password
// keep the time taken from telling which IDs exist.
TEST_F(LoginTest, AnUnknownIdCostsTheSameSlowCheckAsAWrongPassword) {
    struct Case {
        const char* what;
        const char* id;
        const char* pass;
        LoginResult result;
        uint64_t slowChecks;
    } cases[] = {
        {"unknown ID", "nobody", "right-pw", LoginResult::Wrong, 1},
        {"wrong password", "known", "wrong-pw", LoginResult::Wrong, 1},
        {"right password", "known", "right-pw", LoginResult::Ok, 1},
        {"right password again, remembered", "known", "right-pw", LoginResult::Ok, 0},
        {"wrong password after a good login", "known", "wrong-pw", LoginResult::Wrong, 1},
        {"unknown ID after a good login", "nobody2", "right-pw", LoginResult::Wrong, 1},
    };
    for (const Case& c : cases) {
        // Counting from here leaves out the checks of earlier cases, as the counter runs on
        // through the whole test.
        uint64_t before = cred.slowChecks();
        server::LoginOutcome o = login.check(c.id, c.pass, "192.0.2.1");
        EXPECT_EQ(o.result, c.result) << c.what;
        EXPECT_EQ(o.account.has_value(), c.result == LoginResult::Ok) << c.what;
        EXPECT_EQ(cred.slowChecks() - before, c.slowChecks) << c.what;
    }
}

TEST_F(LoginTest, AHeldBackAttemptIsRefusedWithoutTheSlowCheck) {
    // Five failures for one ID at one address are what it takes: each of them is still answered as
    // Wrong, and the next attempt is held back.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(login.check("known", "guess" + std::to_string(i), "192.0.2.9").result, LoginResult::Wrong);
    for (const char* id : {"known", "nobody"}) {
        // Unknown IDs are held back alike, or the refusal would tell which IDs exist.
        if (std::string(id) == "nobody")
            for (int i = 0; i < 5; ++i) login.check(id, "guess", "192.0.2.9");
        uint64_t before = cred.slowChecks();
        // The right password is used so that, for the known ID, only the throttle can be the cause
        // of the refusal.
        server::LoginOutcome o = login.check(id, "right-pw", "192.0.2.9");
        EXPECT_EQ(o.result, LoginResult::Throttled) << id;
        // The clock has not moved since the fifth failure, so the full two seconds remain.
        EXPECT_EQ(o.retryAfter, 2s) << id;
        EXPECT_EQ(cred.slowChecks(), before) << id;
    }
    // The player from another address gets in.
    EXPECT_EQ(login.check("known", "right-pw", "192.0.2.10").result, LoginResult::Ok);
    // Moving the clock by exactly the announced wait is enough: at the end of the period the
    // attempt is let in again.
    now += 2s;
    EXPECT_EQ(login.check("known", "right-pw", "192.0.2.9").result, LoginResult::Ok);
}

// Polls until the gate has n waiters in a line (the threads are started just before).
void awaitWaiting(server::HashGate& gate, server::Lane lane, size_t n) {
    // Up to 20,000 sleeps of 1 ms give a slow machine at least 20 seconds; normally the loop ends
    // after a few rounds.
    for (int i = 0; i < 20000 && gate.waiting(lane) < n; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(gate.waiting(lane), n);
}

TEST(HashGate, LinesGoInTurnAndTheLastLineIsShort) {
    // One slot, one waiting place in the First line and two in the Later line. The 60 s limit is
    // far longer than the test should run, so no waiter gives up by itself.
    server::HashGate gate(1, 1, 2, 60s);
    // The test takes the only slot itself, so the threads below have to queue or be refused.
    ASSERT_TRUE(gate.enter(server::Lane::First));
    std::mutex m;
    std::vector<std::string> order;
    auto run = [&](server::Lane lane, std::string name) {
        // lane and name are copied because the parameters of run are gone before the thread ends.
        // The pass is declared before the lock and so released last: with a single slot, a thread
        // writes its name before the next one is let in, and the list shows the true order of
        // admission.
        return std::thread([&, lane, name] {
            server::GatePass pass(gate, lane);
            std::lock_guard lock(m);
            order.push_back(pass ? name : name + " refused");
        });
    };
    std::thread l1 = run(server::Lane::Later, "later1");
    awaitWaiting(gate, server::Lane::Later, 1);
    std::thread l2 = run(server::Lane::Later, "later2");
    awaitWaiting(gate, server::Lane::Later, 2);
    std::thread l3 = run(server::Lane::Later, "later3");  // the line is full
    // Joining the refused thread here fixes its place in the list before anything else can write
    // to it.
    l3.join();
    std::thread f1 = run(server::Lane::First, "first1");
    awaitWaiting(gate, server::Lane::First, 1);
    std::thread f2 = run(server::Lane::First, "first2");  // that line is full too
    f2.join();
    std::thread k1 = run(server::Lane::Known, "known1");
    awaitWaiting(gate, server::Lane::Known, 1);
    // Now known1, first1, later1 and later2 are waiting. One release starts the chain, as each
    // pass frees the slot for the next: Known goes before First and First before Later, although
    // known1 came last, and within a line the earlier arrival goes first.
    gate.leave(server::Lane::First);
    for (std::thread* t : {&l1, &l2, &f1, &k1}) t->join();
    EXPECT_EQ(order, (std::vector<std::string>{"later3 refused", "first2 refused", "known1", "first1", "later1", "later2"}));
}

TEST(HashGate, AWaitThatRunsOutGivesUpAndLetsTheNextOneOn) {
    server::HashGate gate(1, 4, 4, 50ms);
    // The slot stays taken during the next call, so that call can only end by running out its 50
    // ms.
    ASSERT_TRUE(gate.enter(server::Lane::First));
    EXPECT_FALSE(gate.enter(server::Lane::Later));
    // A waiter that gives up has to leave the line, or it would go on filling a place and block
    // those behind it.
    EXPECT_EQ(gate.waiting(server::Lane::Later), 0u);
    gate.leave(server::Lane::First);
    EXPECT_TRUE(gate.enter(server::Lane::Later));
    gate.leave(server::Lane::Later);
}

TEST(HashGate, TheOthersNeverTakeTheLastSlot) {
    // With two slots, one taken by Later, a second Later would use up the last one and so has to
    // wait.
    server::HashGate gate(2, 4, 4, 60s);
    ASSERT_TRUE(gate.enter(server::Lane::Later));
    std::thread second([&] {
        server::GatePass pass(gate, server::Lane::Later);
        EXPECT_TRUE(static_cast<bool>(pass));
    });
    awaitWaiting(gate, server::Lane::Later, 1);  // waits, although a slot is free
    // which a good login takes at once
    ASSERT_TRUE(gate.enter(server::Lane::First));
    // The First entry took the free slot without moving the waiting thread.
    EXPECT_EQ(gate.waiting(server::Lane::Later), 1u);
    gate.leave(server::Lane::First);
    // After First has left, one slot is free again, but it is still the last one. Only this
    // release lets the second thread in, so the join must come after it.
    gate.leave(server::Lane::Later);
    second.join();
    EXPECT_EQ(gate.waiting(server::Lane::Later), 0u);
}

}  // namespace
}  // namespace servertest
