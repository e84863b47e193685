#pragma once
// A game world in temporary directories talking to a real game server on a loopback port,
// through the libcurl transport wrapped in a recorder that keeps every request it passes on.
#include <memory>
#include <string>
#include <vector>

#include "../persistence/SaveFixture.h"
#include "../server/GameBodies.h"
#include "../server/ServerProcess.h"
#include "shell/net/CurlTransport.h"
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

    static void setLogin(MainCanvas& mc, const std::string& id, const std::string& pass) {
        mc.LoginID.assign(MainCanvas::LOGIN_BYTES, 0);
        mc.LoginPass.assign(MainCanvas::LOGIN_BYTES, 0);
        for (size_t i = 0; i < id.size() && i < mc.LoginID.size(); ++i) mc.LoginID[i] = static_cast<int8_t>(id[i]);
        for (size_t i = 0; i < pass.size() && i < mc.LoginPass.size(); ++i) mc.LoginPass[i] = static_cast<int8_t>(pass[i]);
    }

    // The chunks of a record as the save code writes them, one string each.
    static std::vector<std::string> chunksOf(MainCanvas& mc) {
        std::vector<std::string> out;
        for (const MTP& m : mc.getSaveAry()) {
            DataOutputStream dos;
            MainCanvas::SPWrite(dos, m);
            out.push_back(savetest::asString(dos.bytes()));
        }
        return out;
    }

    std::shared_ptr<RecordingTransport> wire;
    static std::unique_ptr<servertest::ServerProcess> s_server;
};

inline std::unique_ptr<servertest::ServerProcess> OnlineTest::s_server;

}  // namespace onlinetest
