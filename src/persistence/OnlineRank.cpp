// The ranking submission at the end of a score-attack game.
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "support/HttpConnection.h"
#include "support/Lang.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "toolkit/WkWnd.h"
#include "world/WorldState.h"

J_String OnlineServices::getRankBody(const J_String& comment) const {
    J_String s("ap=");
    s += APL;
    s += "&re=0&sc=";
    s += m_world.funds() + m_world.assets();
    s += "&id=";
    s += Numbers::toString(m_login.LoginID);
    s += "&pa=";
    s += Numbers::toString(m_login.LoginPass);
    // The comment is the last field: the server takes everything after "&v0=" as it stands.
    s += "&v0=";
    s += comment;
    return s;
}

std::optional<J_String> OnlineServices::readRankReply(const std::string& reply) {
    J_String s = J_String::fromBytes(reply.substr(0, REPLY_BYTES));
    if (s.length() < 1 || s.charAt(0) != '0') return std::nullopt;
    int tab = s.indexOf("\t", 2);
    // Without a tab the reply names no place, so there is nothing to show but the failure.
    if (tab < 0) return std::nullopt;
    J_String text = s.substring(2, tab);
    text += sj(" 人中 ");
    text += s.substring(tab + 1);
    text += sj(" 位");
    return text;
}

J_String OnlineServices::sendRank_main(const J_String& comment) {
    m_iNetError = NET_OK;
    const J_String failed = sj("通信に失敗しました");
    if (!isLoginSendable()) {
        m_iNetError = NET_BAD_LOGIN;
        return failed;
    }
    std::unique_ptr<HttpConnection> hc;
    try {
        hc = WkFile::connectHttp(PATH_RANK, getRankBody(comment));
    } catch (const IOException&) {
        m_iNetError = NET_UNREACHABLE;
        return failed;
    }
    HttpReply r = hc->reply();
    hc->close();
    std::optional<J_String> text = readRankReply(r.body);
    if (!text) {
        m_iNetError = !r.transportOk ? NET_UNREACHABLE : r.ok() ? NET_BAD_REPLY : NET_REFUSED;
        return failed;
    }
    return *text;
}
