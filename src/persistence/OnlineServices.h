#pragma once
// The online services: login, moving the saved game to the server and back, the ranking.
// Every request is one POST on its own connection, made synchronously inside a game tick.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "support/J_String.h"

class GameSaves;
class Host;
class HttpConnection;
class SaveStage;
class WorldState;
struct LoginAccount;
struct RecordRow;
struct Settings;

class OnlineServices {
public:
    // The account it logs in with, the world whose score it sends, the server setting and
    // the host that opens pages.
    OnlineServices(LoginAccount& login, const WorldState& world, const Settings& settings, Host& host)
        : m_login(login), m_world(world), m_settings(settings), m_host(host) {}

    // Application ids: the transfer commands and the ranking use APL, the login APL_LOGIN.
    static constexpr const char* APL = "kvl7r3";
    static constexpr const char* APL_LOGIN = "kvl7r1";
    static constexpr const char* PATH_FILE = "/personal/wkfile.php";
    static constexpr const char* PATH_RANK = "/personal/rank.php?";
    static constexpr const char* PAGE_ENTRY = "/personal/entry.php";
    static constexpr const char* PAGE_SITE = "/personal/";
    static constexpr const char* PAGE_RANKING = "/personal/putrank.php?ap=kvl7r3";
    // The most of a login or ranking reply that is read.
    static constexpr int REPLY_BYTES = 1024;

    // Why the last server request failed: 0 none, 1 no reply at all (server unreachable,
    // timed out), 2 the server refused it (a status other than 2xx), 3 the reply could not be
    // read as what was asked for, 4 the stored ID or password cannot be sent.
    static constexpr int NET_OK = 0, NET_UNREACHABLE = 1, NET_REFUSED = 2, NET_BAD_REPLY = 3, NET_BAD_LOGIN = 4;
    int32_t m_iNetError = NET_OK;

    // 1 after a successful login in this run; 1 while a ranking submission runs; the
    // nickname of the last successful login (empty before).
    int32_t m_bLogin = 0;
    int32_t m_bSend = 0;
    J_String m_sNickName;

    // Log in with the stored ID and password; on success the nickname and the two option
    // bytes come from the reply and m_bLogin is set. On failure nothing of the account changes.
    bool auth();
    // The message after a failed login: a server that cannot be reached is said as such, any
    // other failure as a wrong ID or password.
    J_String authFailureText() const;
    // Reads a login reply (at most REPLY_BYTES of it); false when it is not a success.
    bool readAuthReply(const std::string& reply);
    // The file-script request head for the stored ID and password.
    J_String getPostHed(const J_String& apl, const J_String& cmd, const J_String& prm = J_String());
    // A connection to the file script whose body holds the "WRITE" head with prm = cmd and
    // "&data="; the caller appends the data. Null when no connection can be made.
    std::unique_ptr<HttpConnection> saveGameNet_writeHed(const J_String& cmd);
    // One "ADD" request carrying one save chunk; false when it did not go through.
    bool saveGameNet(const RecordRow& row, const WorldState& rec);
    // Sends hc, reads (and drops) at most REPLY_BYTES of the reply and closes hc; false when
    // no reply came or the server refused the request.
    bool saveGameNet_read_close(HttpConnection& hc);
    // The record to the server: "CREATE", then one "ADD" per chunk. Stops at the first
    // request that fails and reports false.
    bool saveRecordNet(const WorldState& rec);
    // The record from the server chunk by chunk into the stage, checked whole, then the
    // server copy is deleted. False (and nothing deleted) when any chunk fails.
    bool loadRecordNet(SaveStage& stage);

    // The request alone: sends the score with the comment and returns the result text.
    J_String sendRank_main(const J_String& comment);
    J_String getRankBody(const J_String& comment) const;
    // The result text of a ranking reply; nullopt when the reply is not a success.
    static std::optional<J_String> readRankReply(const std::string& reply);

    // A typed ID or password may hold no byte that would change the request's fields
    // ('&', '=') and no control byte.
    static bool isLoginTextSafe(const J_String& s);
    // The stored ID and password can both be sent (not empty, safe bytes).
    bool isLoginSendable() const;

    // The game server's address (setting, else SUISEN_SERVER, else the default), without a
    // trailing '/'; the pages are opened at it.
    std::string serverUrl() const;
    // Opens a page of the game server in the browser; when that fails, a message box says so
    // and the result is false.
    bool openServerPage(const char* path);
    // Connects the server transfer to the saves.
    void initOnline(GameSaves& saves);

private:
    LoginAccount& m_login;
    const WorldState& m_world;
    const Settings& m_settings;
    Host& m_host;
};
