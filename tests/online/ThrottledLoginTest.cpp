// The game's login against a server that holds the ID back after wrong passwords.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "persistence/OnlineServices.h"
#include "support/Text.h"

namespace onlinetest {
namespace {

using ThrottledLogin = OnlineTest;

TEST_F(ThrottledLogin, IsReadAsAFailedLogin) {
    ASSERT_TRUE(enroll("heldback", "right123", "待機"));
    for (int i = 0; i < 5; ++i) ASSERT_EQ(file(servertest::fileHead("heldback", "wrong", "kvl7r1", "AUTH", "")).status, 403);
    Game mc(host, settings());
    setLogin(mc, "heldback", "right123");
    EXPECT_FALSE(mc.onlineForTest().auth());
    EXPECT_EQ(mc.online().m_iNetError, OnlineServices::NET_REFUSED);
    EXPECT_EQ(mc.online().m_bLogin, 0);
    EXPECT_EQ(cp932ToUtf8(mc.online().authFailureText()), "ID又はPASSが違います");
    ASSERT_FALSE(wire->requests.empty());
}

}  // namespace
}  // namespace onlinetest
