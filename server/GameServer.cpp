/*
 * Answers the game's file and ranking scripts, the registration form, a few pages and a health
 * probe, all registered on an httplib server by install(). A game request takes one path: the body
 * is read up to a cap, parsed and checked, then the ID and password go through m_login, and only
 * then are saves or scores touched. Replies to the game start with '0' on success and '1' on
 * failure. Handlers leave what they learn in a thread-local note, which the logger takes and
 * clears. The lambdas capture this, so the GameServer must outlive the server's serving.
 */
#include "GameServer.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <optional>

#include "Cp932.h"
#include "Credentials.h"
#include "Db.h"
#include "PageRoutes.h"
#include "Pages.h"
#include "Protocol.h"

namespace server {
namespace {

// What a handler learnt about its request, for the log line written after it (the log callback
// runs on the handler's thread). Never the password or the data.
struct Note {
    std::string cmd;
    std::string account;
};
// A thread answers many requests, so a note would carry over into the next request's log line if
// the logger did not clear it.
thread_local Note t_note;

constexpr const char* kText = "text/plain; charset=Shift_JIS";
constexpr const char* kHtml = "text/html; charset=UTF-8";

// Every reply the game reads as a failure starts with a character other than '0'.
void fail(httplib::Response& res, int status, const char* why) {
    res.status = status;
    res.set_content(std::string("1 ") + why, kText);
}

void ok(httplib::Response& res, const std::string& body, const char* type = kText) {
    res.status = 200;
    res.set_content(body, type);
}

enum class BodyError { None, TooLarge, Broken };

// Reads the whole body through the reader (the only way past the library's 8 KiB limit on
// form bodies), refusing more than cap bytes.
BodyError readBody(const httplib::ContentReader& reader, size_t cap, const httplib::Response& res,
                   std::string& body) {
    bool over = false;
    bool done = reader([&](const char* data, size_t len) {
        // A body of exactly cap bytes passes. With cap 8192 and 8000 bytes held, a piece of 200 is
        // refused before it is appended, and returning false ends the read.
        if (body.size() + len > cap) {
            over = true;
            return false;
        }
        body.append(data, len);
        return true;
    });
    // The library itself refuses a body longer than the payload limit with 413.
    if (over || (!done && res.status == 413)) return BodyError::TooLarge;
    // Broken is a read that failed for a reason other than size, such as a connection cut short.
    return done ? BodyError::None : BodyError::Broken;
}

bool bodyRefused(BodyError e, httplib::Response& res) {
    if (e == BodyError::None) return false;
    // The rest of a refused body may still be unread on the connection, where it would be taken
    // for the start of the next request.
    res.set_header("Connection", "close");
    if (e == BodyError::TooLarge) fail(res, 413, "too large");
    else fail(res, 400, "broken body");
    // True means the reply is already written and the handler must return at once.
    return true;
}

// A printable trace of an untrusted value for the log.
std::string printable(std::string_view s, size_t max) {
    std::string out;
    // Spaces and control characters become '?', so a value cannot split a log line or forge a
    // field: "a b%" gives "a?b?". The unsigned char keeps bytes from 0x80 up from comparing as
    // negative.
    for (unsigned char c : s.substr(0, max)) out.push_back(c >= 0x21 && c < 0x7F && c != '%' ? char(c) : '?');
    if (s.size() > max) out += "...";
    return out;
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // gmtime_r fills the caller's own tm, where gmtime would share one buffer between threads.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

// m_login is handed m_throttle, so m_throttle must stay declared before it in the class. The
// account lookup captures db by reference, so the Db must outlive this object.
GameServer::GameServer(Db& db, Credentials& credentials, std::ostream& log, Limits limits)
    : m_db(db),
      m_cred(credentials),
      m_log(log),
      m_limits(limits),
      m_login(credentials, m_throttle, [&db](const std::string& id) { return db.account(id); }),
      m_registrations(limits.registrationsPerHour) {}

std::string GameServer::clientAddress(const httplib::Request& req) const {
    if (m_limits.trustedProxy.empty() || canonicalAddress(req.remote_addr) != canonicalAddress(m_limits.trustedProxy))
        return req.remote_addr;
    // The proxy adds its own header after any the client sent: only the last one is its word.
    size_t headers = req.get_header_value_count("X-Forwarded-For");
    // Also keeps headers - 1 below from wrapping round. From a last header "a, b" the code takes "
    // b" and trims it to "b"; a blank last entry falls back to the peer's address.
    if (headers == 0) return req.remote_addr;
    std::string forwarded = req.get_header_value("X-Forwarded-For", headers - 1);
    size_t comma = forwarded.rfind(',');
    std::string last = forwarded.substr(comma == std::string::npos ? 0 : comma + 1);
    size_t a = last.find_first_not_of(' '), b = last.find_last_not_of(' ');
    return a == std::string::npos ? req.remote_addr : last.substr(a, b - a + 1);
}

void GameServer::install(httplib::Server& http) {
    http.set_payload_max_length(m_limits.bodyCap);

    // Checks the ID and password of a request and answers a refusal itself; notes the account
    // for the log when it exists.
    auto authenticate = [this](const httplib::Request& req, httplib::Response& res, const std::string& id,
                               const std::string& pass) -> std::optional<Account> {
        // An ill-formed ID, or a password that is empty or over 15 bytes, skips the login check
        // and leaves this outcome as constructed.
        LoginOutcome o;
        // Noted before the check, so refused logins are logged with their ID too. The logger
        // prints the account without printable(), which is why validId() must come first.
        if (validId(id)) t_note.account = id;
        if (validId(id) && !pass.empty() && pass.size() <= 15) o = m_login.check(id, pass, clientAddress(req));
        switch (o.result) {
            case LoginResult::Ok: return std::move(o.account);
            case LoginResult::Wrong: fail(res, 403, "ID or password wrong"); break;
            case LoginResult::Throttled: fail(res, 429, "too many wrong passwords, try later"); break;
            case LoginResult::Busy: fail(res, 503, "busy, try again"); break;
        }
        if (o.retryAfter.count() > 0) res.set_header("Retry-After", std::to_string(o.retryAfter.count()));
        // An empty result means the refusal is already in res; callers just return.
        return std::nullopt;
    };

    // The cheap checks on form and apl come before authenticate(), so a malformed request never
    // costs a password check.
    http.Post("/personal/wkfile.php", [this, authenticate](const httplib::Request& req, httplib::Response& res,
                                                           const httplib::ContentReader& reader) {
        std::string body;
        if (bodyRefused(readBody(reader, m_limits.bodyCap, res, body), res)) return;
        auto r = parseFileRequest(body);
        if (!r) return fail(res, 400, "malformed");
        // Noted before cmd and prm are validated, hence printable(). A WRITE with prm ADD is
        // logged as WRITE/ADD, an AUTH without prm as AUTH.
        t_note.cmd = printable(r->cmd, 8) + (r->prm.empty() ? "" : "/" + printable(r->prm, 12));
        if (!validApl(r->apl)) return fail(res, 400, "bad apl");
        // Only what the game sends: one stored game per account, not one per made-up id.
        bool gameApl = r->apl == kGameApl || (r->cmd == "AUTH" && r->apl == kLoginApl);
        // kLoginApl passes for AUTH alone: a READ under it ends here with 400.
        if (!gameApl) return fail(res, 400, "unknown apl");
        auto account = authenticate(req, res, r->id, r->pass);
        if (!account) return;
        const std::string& id = account->id;

        if (r->cmd == "AUTH") {
            if (!r->prm.empty() || r->hasData) return fail(res, 400, "malformed");
            // The nickname was checked for CP932 when the account was made.
            std::string nick = utf8ToCp932(account->nickname).value_or("");
            return ok(res, "0 " + nick + "\t" + std::to_string(account->opt0) + "\t" + std::to_string(account->opt1));
        }
        // An upload is one CREATE, which carries no data, followed by ADD requests that append one
        // chunk each.
        if (r->cmd == "WRITE") {
            if (!r->hasData) return fail(res, 400, "no data");
            if (r->prm == "CREATE") {
                if (!r->data.empty()) return fail(res, 400, "data with CREATE");
                // Two uploads at once would mix their chunks: one from elsewhere while another
                // is under way is refused (from the same address it is taken as a retry).
                if (!m_db.createFile(id, r->apl, clientAddress(req)))
                    return fail(res, 409, "busy: another upload is under way");
                return ok(res, "0 created");
            }
            if (r->prm == "ADD") {
                if (!isOneChunk(r->data)) return fail(res, 400, "not one chunk");
                // Both caps go along with the chunk, so the limits are applied where the stored
                // sizes are known. Each result returns, so the "bad WRITE" below is left for a prm
                // other than CREATE or ADD.
                switch (m_db.appendFile(id, r->apl, r->data, m_limits.fileCap, m_limits.accountCap)) {
                    case AppendResult::Ok: return ok(res, "0 added");
                    case AppendResult::NoFile: return fail(res, 404, "no file");
                    case AppendResult::TooLarge: return fail(res, 413, "file full");
                }
            }
            return fail(res, 400, "bad WRITE");
        }
        if (r->cmd == "READ") {
            auto offset = parseReadOffset(r->prm);
            if (!offset || r->hasData) return fail(res, 400, "bad READ");
            ChunkRead got = m_db.readChunk(id, r->apl, *offset);
            if (!got.file) return fail(res, 404, "no file");
            // The stored bytes must pass the same chunk test as an ADD, so an offset that does not
            // yield one whole chunk gets 416, while a missing file gets 404.
            if (!got.chunk || !isOneChunk(*got.chunk)) return fail(res, 416, "no chunk there");
            res.status = 200;
            res.set_content("0 " + *got.chunk, "application/octet-stream");
            return;
        }
        if (r->cmd == "DELETE") {
            if (!r->prm.empty() || r->hasData) return fail(res, 400, "bad DELETE");
            if (!m_db.deleteFile(id, r->apl)) return fail(res, 404, "no file");
            return ok(res, "0 deleted");
        }
        fail(res, 400, "unknown command");
    });

    http.Post("/personal/rank.php", [this, authenticate](const httplib::Request& req, httplib::Response& res,
                                                         const httplib::ContentReader& reader) {
        std::string body;
        if (bodyRefused(readBody(reader, m_limits.bodyCap, res, body), res)) return;
        t_note.cmd = "RANK";
        auto r = parseRankRequest(body);
        if (!r) return fail(res, 400, "malformed");
        // The score must parse, and re must be 1 to 9 decimal digits: "120" passes, "12a" and an
        // empty one do not.
        auto score = parseScore(r->sc);
        if (!validApl(r->ap) || r->ap != kGameApl || !score || r->re.empty() || r->re.size() > 9 ||
            r->re.find_first_not_of("0123456789") != std::string::npos)
            return fail(res, 400, "malformed");
        if (r->comment.size() > m_limits.commentCap) return fail(res, 413, "comment too long");
        auto account = authenticate(req, res, r->id, r->pa);
        if (!account) return;
        Standing s = m_db.submitScore(account->id, r->ap, *score, r->comment);
        // The total comes first: 120 players and place 3 give "0 120", a tab, then "3".
        ok(res, "0 " + std::to_string(s.players) + "\t" + std::to_string(s.place));
    });

    installPageRoutes(http, m_db);

    auto top = [](const httplib::Request&, httplib::Response& res) { ok(res, topPage(kGameApl), kHtml); };
    http.Get("/personal/", top);
    http.Get("/personal/index.php", top);
    http.Get("/personal", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/personal/"); });
    http.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/personal/"); });

    // For load balancers and service monitors: 200 while the database answers, else 503.
    http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        // A cached reply would hide a change in the database's state from the monitor.
        res.set_header("Cache-Control", "no-store");
        if (m_db.reachable()) return ok(res, "ok\n", "text/plain; charset=UTF-8");
        res.status = 503;
        res.set_content("database unreachable\n", "text/plain; charset=UTF-8");
    });

    http.Get("/personal/entry.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-store");
        ok(res, entryPage("", "", ""), kHtml);
    });

    http.Post("/personal/entry.php", [this](const httplib::Request& req, httplib::Response& res,
                                            const httplib::ContentReader& reader) {
        t_note.cmd = "ENTRY";
        res.set_header("Cache-Control", "no-store");
        std::string body;
        if (readBody(reader, m_limits.formCap, res, body) != BodyError::None) {
            res.set_header("Connection", "close");
            res.status = 413;
            res.set_content(errorPage(413, "送信された内容が大きすぎます"), kHtml);
            return;
        }
        auto form = parseForm(body);
        // Declared outside the if because again() refers to id and nick even when the form could
        // not be parsed.
        std::string id, pass, pass2, nick;
        if (form) {
            id = (*form)["id"];
            pass = (*form)["pass"];
            pass2 = (*form)["pass2"];
            nick = (*form)["nick"];
        }
        // Shows the form again with the message, keeping the nickname and a valid ID but not the
        // passwords, which have to be typed again.
        auto again = [&](const std::string& message) {
            res.status = 400;
            res.set_content(entryPage(message, validId(id) ? id : "", nick), kHtml);
        };
        if (!form) return again("送信された内容を読めませんでした。");
        if (!validId(id)) return again("IDは半角英数字と _ - . の1〜15文字にしてください。");
        t_note.account = id;
        // The length rule counts CP932 bytes: four hiragana are 8 here but 12 in UTF-8. The hash
        // below is taken over these same bytes, and authenticate() passes on the game's password
        // without converting it.
        auto passSj = utf8ToCp932(pass);
        if (!passSj || !validPassword(*passSj))
            return again("パスワードは4〜15バイトにしてください（& と = と制御文字は使えません）。");
        if (pass != pass2) return again("確認用のパスワードが一致しません。");
        // The conversion is only a test; the nickname is stored as UTF-8 and converted again for
        // the AUTH reply.
        auto nickSj = utf8ToCp932(nick);
        if (!nickSj || !validNickname(*nickSj))
            return again("ニックネームは全角8文字・半角16文字までで、Shift_JISで表せる文字にしてください。");
        // Checked before the slow hash, which a taken ID would waste.
        if (m_db.account(id)) return again("このIDは既に使われています。");
        // Asked after the other checks, so a mistyped form does not count against the address.
        if (!m_registrations.admit(clientAddress(req))) {
            again("このアドレスからの登録が多すぎます。1時間ほどしてからもう一度どうぞ。");
            // Must follow again(), which sets the status to 400.
            res.status = 429;
            return;
        }
        Account a{id, m_cred.hash(*passSj), nick, 0, 0};
        // Two requests for one new ID can both pass the lookup above; the one whose insert fails
        // is told here that the ID is taken.
        if (!m_db.createAccount(a)) return again("このIDは既に使われています。");
        ok(res, entryDonePage(id, nick), kHtml);
    });

    http.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "?";
        try {
            // Rethrowing is how the exception behind the pointer is reached. Its text goes to the
            // log, while the client gets a fixed message.
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        {
            std::lock_guard lock(m_logMutex);
            m_log << timestamp() << " error " << what << std::endl;
        }
        fail(res, 500, "server error");
    });

    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Fills in failures that have no body yet, such as "1 error 404" for an unknown path, and
        // leaves the handlers' own messages alone.
        if (res.body.empty()) res.set_content("1 error " + std::to_string(res.status), kText);
    });

    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        Note note = std::move(t_note);
        // Moved-from strings have no guaranteed content, so the note is reset explicitly.
        t_note = Note{};
        // Several threads log at once; the lock keeps each line whole.
        std::lock_guard lock(m_logMutex);
        m_log << timestamp() << ' ' << printable(clientAddress(req), 64) << ' ' << printable(req.method, 8) << ' '
              << printable(req.path, 128) << " cmd=" << (note.cmd.empty() ? "-" : note.cmd)
              << " status=" << res.status << " account=" << (note.account.empty() ? "-" : note.account)
              << std::endl;
    });
}

}  // namespace server
