// Login throttling and the registration limit, on a clock the tests move by hand.
#include <gtest/gtest.h>

#include "RegistrationLimit.h"
#include "Throttle.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using server::Clock;

// The function from fn() captures this, so a FakeClock must stay where it is and outlive whatever
// reads it. Moving t is enough to change what every such reader sees next. The start at 1000h
// leaves room to look back an hour without going below the epoch.
struct FakeClock {
    Clock::time_point t = Clock::time_point(1000h);
    std::function<Clock::time_point()> fn() {
        return [this] { return t; };
    }
};

class ThrottleTest : public ::testing::Test {
protected:
    // Declared before throttle, because members are built in declaration order and throttle's
    // initializer calls clock.fn().
    FakeClock clock;
    server::Throttle throttle{server::ThrottlePolicy{}, clock.fn()};
    // The clock stands still here, so all n failures fall at the same instant.
    void failTimes(const std::string& id, const std::string& address, int n) {
        for (int i = 0; i < n; ++i) throttle.failed(id, address);
    }
};

// Four failures cost nothing and the fifth locks for 2s. The lock then doubles up to 512s; one
// more doubling would be 1024s, over the cap of 15min (900s), and the repeated last entry checks
// that it stays there.
TEST_F(ThrottleTest, LockAfterFiveWrongPasswordsDoublesUpToTheLongest) {
    failTimes("victim", "192.0.2.1", 4);
    EXPECT_EQ(throttle.wait("victim", "192.0.2.1"), 0s);
    // Each step: a failure made as soon as the lock allows, and the lock it leaves.
    const Clock::duration locks[] = {2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s, 512s, 15min, 15min};
    // Each round looks at the full lock, at its last second and at its end, so wait() must give
    // the time left. The sixth round makes the address's tenth failure, which starts a lock for
    // the address too, but the longer lock of 64s is what wait() must report.
    for (Clock::duration lock : locks) {
        throttle.failed("victim", "192.0.2.1");
        EXPECT_EQ(throttle.wait("victim", "192.0.2.1"), lock);
        clock.t += lock - 1s;
        EXPECT_EQ(throttle.wait("victim", "192.0.2.1"), 1s);
        clock.t += 1s;
        EXPECT_EQ(throttle.wait("victim", "192.0.2.1"), 0s);
    }
}

TEST_F(ThrottleTest, WhoIsHeldBack) {
    struct Case {
        const char* what;
        std::string id, address;
        bool held;
    };
    // Five failures are enough for the pair of ID and address but not for either alone, which is
    // why the two middle cases go free.
    failTimes("victim", "192.0.2.1", 5);
    const Case cases[] = {
        {"the ID from the failing address", "victim", "192.0.2.1", true},
        {"the ID from another address", "victim", "192.0.2.2", false},
        {"another ID from the failing address", "other", "192.0.2.1", false},
        {"the same address written as IPv4-mapped IPv6", "victim", "::ffff:192.0.2.1", true},
    };
    for (const Case& c : cases) EXPECT_EQ(throttle.wait(c.id, c.address) > 0s, c.held) << c.what;
}

// Each ID fails once, so no pair comes near five and only the address's own total can lock. The
// ninth failure leaves it free and the tenth locks it for 2s, even for an ID that never failed.
TEST_F(ThrottleTest, OneAddressTryingManyIdsIsHeldBackForEveryId) {
    for (int i = 0; i < 9; ++i) throttle.failed("id" + std::to_string(i), "198.51.100.7");
    EXPECT_EQ(throttle.wait("fresh", "198.51.100.7"), 0s);
    throttle.failed("id9", "198.51.100.7");
    EXPECT_EQ(throttle.wait("fresh", "198.51.100.7"), 2s);
    EXPECT_EQ(throttle.wait("fresh", "198.51.100.8"), 0s);
    EXPECT_TRUE(throttle.suspect("198.51.100.7"));
    EXPECT_FALSE(throttle.suspect("198.51.100.8"));
}

// The last groups run from ::1 to ::10, ten different hosts in one /64. The address with ffff
// shares those 64 bits and is held; 2001:db8:1:3::1 shares only the /48 and is not.
TEST_F(ThrottleTest, AddressesOfOneIpv6NetworkCountTogether) {
    for (int i = 0; i < 10; ++i) throttle.failed("id" + std::to_string(i), "2001:db8:1:2::" + std::to_string(i + 1));
    EXPECT_GT(throttle.wait("fresh", "2001:db8:1:2:ffff::1"), 0s);
    EXPECT_EQ(throttle.wait("fresh", "2001:db8:1:3::1"), 0s);
}

TEST_F(ThrottleTest, ManyAddressesAgainstOneIdSpareThoseThatLoggedInBefore) {
    throttle.succeeded("victim", "192.0.2.200");  // the player's own machine
    for (int i = 1; i <= 20; ++i) throttle.failed("victim", "203.0.113." + std::to_string(i));
    EXPECT_GT(throttle.wait("victim", "203.0.113.99"), 0s);  // a new address
    EXPECT_EQ(throttle.wait("victim", "192.0.2.200"), 0s);
    EXPECT_EQ(throttle.wait("another", "203.0.113.99"), 0s);
}

// Four failures, a success and four more never make five in a row for the pair, while the
// address's record goes on to eight.
TEST_F(ThrottleTest, AGoodLoginClearsItsOwnCountButNotTheAddresss) {
    failTimes("player", "192.0.2.1", 4);
    throttle.succeeded("player", "192.0.2.1");
    failTimes("player", "192.0.2.1", 4);
    EXPECT_EQ(throttle.wait("player", "192.0.2.1"), 0s);
    // Eight failures are still on the address's record: two more for any ID lock it.
    failTimes("other", "192.0.2.1", 2);
    EXPECT_GT(throttle.wait("player", "192.0.2.1"), 0s);
}

TEST_F(ThrottleTest, AGoodLoginMakesItsAddressKnownForTheTrustPeriod) {
    EXPECT_FALSE(throttle.known("192.0.2.1"));
    throttle.succeeded("player", "192.0.2.1");
    EXPECT_TRUE(throttle.known("192.0.2.1"));
    EXPECT_TRUE(throttle.known("::ffff:192.0.2.1"));
    EXPECT_FALSE(throttle.known("192.0.2.2"));
    // The period's end is exclusive: once exactly this much time has passed, the address is no
    // longer known.
    clock.t += server::ThrottlePolicy{}.trust;
    EXPECT_FALSE(throttle.known("192.0.2.1"));
}

// After exactly an hour the six failures are gone. If they still counted, the four new ones would
// bring both the pair and the address to ten and the last check would find a lock.
TEST_F(ThrottleTest, AnHourWithoutFailuresForgetsThem) {
    failTimes("player", "192.0.2.1", 6);
    clock.t += 1h;
    EXPECT_EQ(throttle.wait("player", "192.0.2.1"), 0s);
    EXPECT_FALSE(throttle.suspect("192.0.2.1"));
    failTimes("player", "192.0.2.1", 4);
    EXPECT_EQ(throttle.wait("player", "192.0.2.1"), 0s);
}

// Far more IDs and addresses fail than the table's eight records can hold, one second apart so
// that their ages differ. A newcomer must still get a record that lasts through five failures, or
// it would never be locked.
TEST_F(ThrottleTest, AFullTableKeepsTheNewestRecords) {
    server::ThrottlePolicy small;
    small.maxRecords = 8;
    server::Throttle t(small, clock.fn());
    for (int i = 0; i < 200; ++i) {
        clock.t += 1s;
        t.failed("id" + std::to_string(i), "10.0." + std::to_string(i) + ".1");
    }
    for (int i = 0; i < 5; ++i) t.failed("last", "10.9.9.9");
    EXPECT_GT(t.wait("last", "10.9.9.9"), 0s);
}

// IPv6 is cut to a /64 for the key and a /48 for the network, while IPv4 stays whole and mapped
// IPv4 loses its prefix. Text that is no address comes back unchanged from all three functions.
TEST(AddressKey, Forms) {
    struct Case {
        const char* in;
        const char* key;
        const char* network;
        const char* canonical;
    } cases[] = {
        {"192.0.2.1", "192.0.2.1", "192.0.2.1", "192.0.2.1"},
        {"::ffff:192.0.2.1", "192.0.2.1", "192.0.2.1", "192.0.2.1"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64", "2001:db8:1::/48", "2001:db8:1:2:3:4:5:6"},
        {"2001:0DB8:0001:0000:0000:0000:0000:0001", "2001:db8:1::/64", "2001:db8:1::/48", "2001:db8:1::1"},
        {"::1", "::/64", "::/48", "::1"},
        {"not an address", "not an address", "not an address", "not an address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(server::addressKey(c.in), c.key) << c.in;
        EXPECT_EQ(server::networkKey(c.in), c.network) << c.in;
        EXPECT_EQ(server::canonicalAddress(c.in), c.canonical) << c.in;
    }
}

// Admissions fall at 0, 10 and 20 minutes, and the attempt at 30 is refused. At 60 the first has
// left the window, so one place is free. The refused attempt must not have taken a place, or 10,
// 20 and 30 would still fill all three.
TEST(RegistrationLimit, SoManyAnHourPerAddress) {
    FakeClock clock;
    server::RegistrationLimit limit(3, clock.fn());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limit.admit("192.0.2.1")) << i;
        clock.t += 10min;
    }
    EXPECT_FALSE(limit.admit("192.0.2.1"));
    EXPECT_TRUE(limit.admit("192.0.2.2"));
    // The first registration leaves the hour: one more may come, and not two.
    clock.t += 30min;
    EXPECT_TRUE(limit.admit("192.0.2.1"));
    EXPECT_FALSE(limit.admit("192.0.2.1"));
}

}  // namespace
}  // namespace servertest
