#pragma once
// A game world in temporary directories talking to a real game server on a loopback port,
// through the libcurl transport wrapped in a recorder that keeps every request it passes on.
#include <memory>
#include <string>
#include <vector>

#include "../persistence/SaveFixture.h"
#include "../server/GameBodies.h"
#include "../server/ServerProcess.h"
#include "persistence/GameSaves.h"
#include "persistence/LoginAccount.h"
#include "persistence/SaveRecord.h"
#include "shell/net/CurlTransport.h"
#include "simulation/Simulation.h"
#include "support/Http.h"

namespace onlinetest {

struct Request {
    std::string path, header, body;
};

class RecordingTransport : public HttpTransport {
public:
    explicit RecordingTransport(std::shared_ptr<HttpTransport> inner) : m_inner(std::move(inner)) {}
    HttpReply post(const std::string& path, const std::string& header, const std::string& body) override {
        requests.push_back({path, header, body});
        if (failAt >= 0 && static_cast<int>(requests.size()) - 1 >= failAt) return HttpReply{false, 0, "", "cut"};
        return m_inner->post(path, header, body);
    }
    std::vector<Request> requests;
    int failAt = -1;  // from this request on (0-based), no reply comes

private:
    std::shared_ptr<HttpTransport> m_inner;
};

class OnlineTest : public savetest::SaveTest {
public:
    static void SetUpTestSuite() { s_server = std::make_unique<servertest::ServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    static servertest::ServerProcess& server() { return *s_server; }
    static std::string url() { return "http://127.0.0.1:" + std::to_string(s_server->port()); }

    void SetUp() override {
        savetest::SaveTest::SetUp();
        ASSERT_TRUE(s_server->ok()) << s_server->error();
        CurlOptions quick;
        quick.connectTimeoutMs = 3000;
        quick.totalTimeoutMs = 30000;
        wire = std::make_shared<RecordingTransport>(std::make_shared<CurlTransport>(url(), quick));
        setHttpTransport(wire);
    }
    void TearDown() override { setHttpTransport(nullptr); }

    // Registers an account through the server's registration form.
    static bool enroll(const std::string& id, const std::string& pass, const std::string& nickUtf8) {
        using servertest::formValue;
        servertest::Reply r = s_server->post("/personal/entry.php", "id=" + formValue(id) + "&pass=" + formValue(pass) +
                                                                        "&pass2=" + formValue(pass) +
                                                                        "&nick=" + formValue(nickUtf8));
        return r.status == 200;
    }
    static servertest::Reply file(const std::string& body) { return s_server->post("/personal/wkfile.php", body); }

    static void setLogin(Game& mc, const std::string& id, const std::string& pass) {
        mc.loginForTest().LoginID.assign(LoginAccount::LOGIN_BYTES, 0);
        mc.loginForTest().LoginPass.assign(LoginAccount::LOGIN_BYTES, 0);
        for (size_t i = 0; i < id.size() && i < mc.loginForTest().LoginID.size(); ++i)
            mc.loginForTest().LoginID[i] = static_cast<int8_t>(id[i]);
        for (size_t i = 0; i < pass.size() && i < mc.loginForTest().LoginPass.size(); ++i)
            mc.loginForTest().LoginPass[i] = static_cast<int8_t>(pass[i]);
    }

    // The chunks of a record as the save code writes them, one string each.
    static std::vector<std::string> chunksOf(Game& mc) {
        std::vector<std::string> out;
        for (const RecordRow& row : RECORD_ROWS) {
            DataOutputStream dos;
            writeChunk(dos, row, mc.world());
            out.push_back(savetest::asString(dos.bytes()));
        }
        return out;
    }

    // What the server holds for the account, read back chunk by chunk as the game reads it.
    static std::string storedOnServer(const std::string& id, const std::string& pass) {
        std::string all;
        for (int i = 0; i < SaveStage::CHUNKS; ++i) {
            servertest::Reply r =
                file(servertest::fileHead(id, pass, "kvl7r3", "READ", "P" + std::to_string(all.size())));
            if (r.status != 200 || r.body.size() < 7) return all;
            // name, 0x00, 32-bit length, payload
            size_t nameEnd = r.body.find('\0', 2);
            if (nameEnd == std::string::npos || nameEnd + 5 > r.body.size()) return all;
            uint32_t n = 0;
            for (size_t k = 1; k <= 4; ++k) n = (n << 8) | static_cast<uint8_t>(r.body[nameEnd + k]);
            all += r.body.substr(2, nameEnd + 5 - 2 + n);
        }
        return all;
    }

    // The local record file with its save status (the first byte of chunk 0's payload) set.
    static std::string withStatus(std::string record, int8_t status) {
        size_t at = record.find('\0');
        if (at == std::string::npos || at + 5 >= record.size()) return record;
        record[at + 5] = static_cast<char>(status);
        return record;
    }

    // A game of the mode on a fresh map with its clock at ms, saved locally as resumable.
    static void saveGameAt(Host& host, const Settings& s, bool scoreAttack, int64_t ms) {
        Game mc(host, s);
        mc.worldForTest().setGameMode(scoreAttack ? 1 : 0);
        mc.worldForTest().setSpeed(22);
        mc.worldForTest().recordVectors().m_la = {ms, 100000, 0, 0, 0};
        mc.worldForTest().recordVectors().m_swa = {7, 8, 8, 8 * 64, 8 * 64};
        mc.worldForTest().setFocusY(12000);
        mc.worldForTest().setFocusX(12000);
        mc.simForTest().createMap();
        ASSERT_TRUE(mc.savesForTest().saveGame(2, 0));
    }

    std::shared_ptr<RecordingTransport> wire;
    static std::unique_ptr<servertest::ServerProcess> s_server;
};

inline std::unique_ptr<servertest::ServerProcess> OnlineTest::s_server;

}  // namespace onlinetest
