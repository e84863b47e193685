// Login and the saved game's transfer to the game server and back. Every request is one POST
// on its own connection, made synchronously inside a game tick.
#include <cstdlib>

#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/OnlineServices.h"
#include "persistence/SaveRecord.h"
#include "support/Host.h"
#include "support/HttpConnection.h"
#include "support/Lang.h"
#include "support/Numbers.h"
#include "support/Settings.h"
#include "support/Text.h"
#include "world/WorldState.h"

namespace {

constexpr int CHUNKS = SaveStage::CHUNKS;
// The reply to "READ" starts with a two-byte status ("0 ") before the chunk.
constexpr int READ_PREFIX = 2;

// n is a ceiling, not a demand: a shorter reply is taken whole and an empty one gives an empty
// text, which both reply readers treat as no success.
J_String firstBytes(const std::string& reply, size_t n) {
    return J_String::fromBytes(reply.substr(0, n));
}

}  // namespace

// Both callbacks hold this object by pointer, so it must stay alive and in place for as long as
// saves may call them.
void OnlineServices::initOnline(GameSaves& saves) {
    saves.m_fnSendRecord = [this](const WorldState& rec) { return saveRecordNet(rec); };
    saves.m_fnReceiveRecord = [this](SaveStage& stage) { return loadRecordNet(stage); };
}

// Works byte by byte on the encoded text. The cast to unsigned matters where char is signed: a
// byte such as 0x83 would otherwise be negative, fall below 0x20 and make Japanese text count as
// control bytes. An empty text passes here; isLoginSendable turns it down separately.
bool OnlineServices::isLoginTextSafe(const J_String& s) {
    for (char c : s.bytes()) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '&' || c == '=') return false;
    }
    return true;
}

bool OnlineServices::isLoginSendable() const {
    J_String id = Numbers::toString(m_login.LoginID), pass = Numbers::toString(m_login.LoginPass);
    return id.byteLength() > 0 && pass.byteLength() > 0 && isLoginTextSafe(id) && isLoginTextSafe(pass);
}

J_String OnlineServices::getPostHed(const J_String& apl, const J_String& cmd, const J_String& prm) {
    return WkFile::getPostHed(Numbers::toString(m_login.LoginID), Numbers::toString(m_login.LoginPass), apl, cmd, prm);
}

// Traced on "0 Taro\t1\t0": the status is '0', the tab at 6 ends the nickname "Taro", the next tab
// at 8 gives option 0 the value 1, and the rest after it gives option 1 the value 0.
bool OnlineServices::readAuthReply(const std::string& reply) {
    J_String s = firstBytes(reply, REPLY_BYTES);
    if (s.length() < 1 || s.charAt(0) != '0') return false;
    int tab = s.indexOf("\t", 2);
    if (tab < 0) {
        // No tab: the rest is taken as the nickname and the options stay as they were.
        m_sNickName = s.length() > 2 ? s.substring(2) : J_String();
        m_bLogin = 1;
        return true;
    }
    m_sNickName = s.substring(2, tab);
    int prev = tab;
    for (int i = 0; i < 2; ++i) {
        int next = s.indexOf("\t", prev + 1);
        if (next < 0) {
            // The last option needs no closing tab. When nothing follows the previous tab, this
            // option and any after it keep their old values.
            J_String rest = s.substring(prev + 1);
            if (rest.byteLength() > 0)
                m_login.LoginOpt[static_cast<size_t>(i)] = static_cast<int8_t>(Integer::parseInt(rest));
            break;
        }
        m_login.LoginOpt[static_cast<size_t>(i)] = static_cast<int8_t>(Integer::parseInt(s.substring(prev + 1, next)));
        prev = next;
    }
    m_bLogin = 1;
    return true;
}

bool OnlineServices::auth() {
    m_iNetError = NET_OK;
    if (!isLoginSendable()) {
        m_iNetError = NET_BAD_LOGIN;
        return false;
    }
    std::unique_ptr<HttpConnection> hc;
    try {
        hc = WkFile::connectHttp(PATH_FILE, getPostHed(APL_LOGIN, "AUTH"));
    } catch (const IOException&) {
        m_iNetError = NET_UNREACHABLE;
        return false;
    }
    const HttpReply& r = hc->reply();
    std::string body = r.body;
    hc->close();
    if (!r.transportOk) {
        m_iNetError = NET_UNREACHABLE;
        return false;
    }
    // The text of the reply decides whether the login worked; the HTTP status is looked at only
    // afterwards, to choose between a bad reply and a refusal.
    if (!readAuthReply(body)) {
        m_iNetError = r.ok() ? NET_BAD_REPLY : NET_REFUSED;
        return false;
    }
    return true;
}

J_String OnlineServices::authFailureText() const {
    return sj(m_iNetError == NET_UNREACHABLE ? "サーバー接続エラー" : "ID又はPASSが違います");
}

// The body is left open after "&data=", and nothing is sent until saveGameNet_read_close connects.
// A failed connection comes back as null instead of an exception, so the callers set m_iNetError
// themselves.
std::unique_ptr<HttpConnection> OnlineServices::saveGameNet_writeHed(const J_String& cmd) {
    std::unique_ptr<HttpConnection> hc;
    try {
        hc = WkFile::getHttpConnection(PATH_FILE);
    } catch (const IOException&) {
        return nullptr;
    }
    J_String head = getPostHed(APL, "WRITE", cmd);
    head += "&data=";
    WkFile::write(*hc, head);
    return hc;
}

bool OnlineServices::saveGameNet_read_close(HttpConnection& hc) {
    // The whole body must have been written by now, because this is where the request goes out.
    hc.connect();
    const HttpReply& r = hc.reply();
    bool ok = r.ok();
    if (!r.transportOk) m_iNetError = NET_UNREACHABLE;
    else if (!ok) m_iNetError = NET_REFUSED;
    hc.close();
    return ok;
}

bool OnlineServices::saveGameNet(const RecordRow& row, const WorldState& rec) {
    std::unique_ptr<HttpConnection> hc = saveGameNet_writeHed("ADD");
    if (!hc) {
        m_iNetError = NET_UNREACHABLE;
        return false;
    }
    writeChunk(hc->openDataOutputStream(), row, rec);
    return saveGameNet_read_close(*hc);
}

bool OnlineServices::saveRecordNet(const WorldState& rec) {
    m_iNetError = NET_OK;
    if (!isLoginSendable()) {
        m_iNetError = NET_BAD_LOGIN;
        return false;
    }
    std::unique_ptr<HttpConnection> hc = saveGameNet_writeHed("CREATE");
    if (!hc) {
        m_iNetError = NET_UNREACHABLE;
        return false;
    }
    if (!saveGameNet_read_close(*hc)) return false;
    // The order of the table is part of the format: loadRecordNet reads the chunks back by
    // position, with row i for the i-th chunk.
    for (const RecordRow& row : RECORD_ROWS)
        if (!saveGameNet(row, rec)) return false;
    return true;
}

bool OnlineServices::loadRecordNet(SaveStage& stage) {
    m_iNetError = NET_OK;
    if (!isLoginSendable()) {
        m_iNetError = NET_BAD_LOGIN;
        return false;
    }
    // Position of the next chunk within the record, counted in bytes. A chunk with a 9-byte name
    // and 12 data bytes moves it by 9 + 1 + 4 + 12 = 26, so the request after it asks for "P26".
    // The status prefix of each reply is not part of the record and is not counted.
    int64_t offset = 0;
    try {
        for (int i = 0; i < CHUNKS; ++i) {
            J_String prm("P");
            prm += offset;
            std::unique_ptr<HttpConnection> hc = WkFile::connectHttp(PATH_FILE, getPostHed(APL, "READ", prm));
            const HttpReply& r = hc->reply();
            if (!r.ok()) {
                m_iNetError = r.transportOk ? NET_REFUSED : NET_UNREACHABLE;
                return false;
            }
            DataInputStream dis = hc->openDataInputStream();
            int8_t skip[READ_PREFIX];
            dis.readFully(skip, READ_PREFIX);
            offset += readChunk(dis, RECORD_ROWS[static_cast<size_t>(i)], stage.world);
            hc->close();
        }
    } catch (const IOException&) {
        if (m_iNetError == NET_OK) m_iNetError = NET_BAD_REPLY;
        return false;
    } catch (const EOFException&) {
        m_iNetError = NET_BAD_REPLY;
        return false;
    }
    // The server copy is deleted only once the whole record is known to be usable.
    if (!isRecordLoadable(stage, CHUNKS)) {
        m_iNetError = NET_BAD_REPLY;
        return false;
    }
    // The record is already complete in the stage, so a delete that cannot be made does not turn
    // the load into a failure.
    try {
        WkFile::connectHttp(PATH_FILE, getPostHed(APL, "DELETE"))->close();
    } catch (const IOException&) {
    }
    return true;
}

std::string OnlineServices::serverUrl() const {
    std::string url = m_settings.serverUrl;
    if (url.empty()) {
        const char* env = std::getenv("SUISEN_SERVER");
        url = env && *env ? env : "http://127.0.0.1:8080";
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool OnlineServices::openServerPage(const char* path) {
    std::string url = serverUrl() + path;
    std::string error;
    if (IApplication::getCurrentApp(m_host).launch(IApplication::LAUNCH_BROWSER, {J_String::fromBytes(url)}, error))
        return true;
    J_String msg = sj("ブラウザを開けませんでした\n");
    msg += J_String::fromBytes(url);
    // The reason is added only when it converts to CP932 and is not empty; otherwise the message
    // ends with the address.
    if (std::optional<J_String> why = utf8ToCp932(error); why && why->byteLength() > 0) {
        msg += "\n";
        msg += *why;
    }
    m_host.messageBox(msg);
    return false;
}
