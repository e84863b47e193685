#pragma once
// One HTTP POST to the game server and the file-transfer helpers that build its bodies. The
// request goes through the program's HttpTransport, whose server URL takes the place of a host
// name: a connection is opened for a path ("/personal/wkfile.php"); for a full URL only its
// path is used.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/Host.h"
#include "support/Http.h"
#include "support/J_String.h"
#include "support/Stream.h"

class HttpConnection {
public:
    static constexpr int32_t POST = 0;

    // Raises IOException when init fails.
    explicit HttpConnection(const J_String& url);

    // Takes the path of url and the program's transport; false when there is no transport or
    // no path.
    bool init(const J_String& url);

    // The method is always POST and connect always sends the form content type.
    void setRequestMethod(int32_t) {}
    void setRequestProperty(const J_String&, const J_String&) {}

    DataOutputStream& openOutputStream() { return m_dos; }
    DataOutputStream& openDataOutputStream() { return m_dos; }
    DataInputStream& openInputStream() { return m_dis; }
    DataInputStream openDataInputStream() const { return DataInputStream(m_dis); }

    // Sends the body written so far, once, and takes the whole reply into the input stream.
    // Nothing is sent while no body byte was written. A reply that does not come leaves the
    // input stream empty; reply() says what happened.
    void connect();
    void close();

    // The outcome of connect: whether a reply came and with which status. Before connect, or
    // when it had nothing to send, transportOk is false and the error says so.
    const HttpReply& reply() const { return m_reply; }
    bool sent() const { return m_bSent; }

    DataOutputStream m_dos;
    DataInputStream m_dis;

private:
    std::shared_ptr<HttpTransport> m_transport;
    std::string m_path;
    HttpReply m_reply;
    bool m_bSent = false;
};

class WkFile {
public:
    // A connection prepared for a form POST to url.
    static std::unique_ptr<HttpConnection> getHttpConnection(const J_String& url);
    static void write(HttpConnection& hc, const J_String& b);
    // getHttpConnection, write and connect: the connection comes back with its reply ready.
    static std::unique_ptr<HttpConnection> connectHttp(const J_String& url, const J_String& bytes);
    // "id=" + id + "&pass=" + pass + "&apl=" + apl + "&cmd=" + cmd + "&prm=" + prm, every value
    // inserted byte for byte (no percent-encoding); an absent prm leaves nothing after "&prm=".
    static J_String getPostHed(const J_String& id, const J_String& pass, const J_String& apl, const J_String& cmd,
                               const J_String& prm = J_String());
};

// Opens web pages (the server's registration, top and ranking pages) in the user's browser,
// through the platform of the program.
class IApplication {
public:
    static constexpr int32_t LAUNCH_BROWSER = 1;

    // The application object of the program that runs on host.
    static IApplication getCurrentApp(Host& host) { return IApplication(host); }
    // Opens the URL args[0] in the browser; target is not examined. False, with the reason in
    // error, when there is no URL or the browser could not be started.
    bool launch(int32_t target, const std::vector<J_String>& args, std::string& error);

private:
    explicit IApplication(Host& host) : m_host(host) {}
    Host& m_host;
};
