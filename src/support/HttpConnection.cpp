/*
 * Carries one form POST from URL to reply. The constructor fixes the path and takes hold of the
 * transport, the caller fills the output stream, and connect posts those bytes and swaps the reply
 * into the input stream. close gives up the transport, so connect has to come before it. The
 * WkFile helpers run these steps in order, and the browser launch at the end uses only the host.
 */
#include "support/HttpConnection.h"

#include "support/Connector.h"
#include "support/Lang.h"

namespace {
constexpr const char* kFormHeader = "Content-Type: application/x-www-form-urlencoded";
}

// The reply starts as an empty buffer, so reading it before or without a reply finds no bytes.
HttpConnection::HttpConnection(const J_String& url) : m_dis(std::vector<int8_t>()) {
    if (!init(url)) throw IOException();
}

bool HttpConnection::init(const J_String& url) {
    const std::string& u = url.bytes();
    size_t scheme = u.find("://");
    if (scheme == std::string::npos) {
        m_path = u;
    } else {
        size_t slash = u.find('/', scheme + 3);
        m_path = slash == std::string::npos ? "/" : u.substr(slash);
    }
    m_transport = httpTransport();
    m_reply.error = "not sent";
    // A path without a leading slash is refused too, and the constructor turns false into an
    // IOException.
    return m_transport != nullptr && !m_path.empty() && m_path[0] == '/';
}

void HttpConnection::connect() {
    // With an empty body m_bSent stays false, so a later connect can still send. Once set, it
    // blocks a second post even if the first got no reply.
    if (m_bSent || m_dos.bytes().empty()) return;
    m_bSent = true;
    const std::vector<int8_t>& b = m_dos.bytes();
    std::string body(reinterpret_cast<const char*>(b.data()), b.size());
    m_reply = m_transport->post(m_path, kFormHeader, body);
    const std::string& r = m_reply.body;
    m_dis = DataInputStream(std::vector<int8_t>(reinterpret_cast<const int8_t*>(r.data()),
                                                reinterpret_cast<const int8_t*>(r.data()) + r.size()));
}

void HttpConnection::close() { m_transport.reset(); }

std::unique_ptr<HttpConnection> Connector::open(const J_String& url, int32_t, bool) {
    return std::make_unique<HttpConnection>(url);
}

std::unique_ptr<HttpConnection> WkFile::getHttpConnection(const J_String& url) {
    std::unique_ptr<HttpConnection> hc = Connector::open(url, Connector::READ_WRITE, true);
    hc->setRequestMethod(HttpConnection::POST);
    hc->setRequestProperty("Content-Type", "application/x-www-form-urlencoded");
    return hc;
}

void WkFile::write(HttpConnection& hc, const J_String& b) {
    const std::string& bytes = b.bytes();
    hc.openOutputStream().write(reinterpret_cast<const int8_t*>(bytes.data()), 0, static_cast<int32_t>(bytes.size()));
}

// A missing transport raises IOException here, but a failed post does not: the caller has to look
// at reply().
std::unique_ptr<HttpConnection> WkFile::connectHttp(const J_String& url, const J_String& bytes) {
    auto hc = getHttpConnection(url);
    write(*hc, bytes);
    hc->connect();
    return hc;
}

J_String WkFile::getPostHed(const J_String& id, const J_String& pass, const J_String& apl, const J_String& cmd,
                            const J_String& prm) {
    J_String s("id=");
    s += id;
    s += "&pass=";
    s += pass;
    s += "&apl=";
    s += apl;
    s += "&cmd=";
    s += cmd;
    s += "&prm=";
    s += prm;
    return s;
}

bool IApplication::launch(int32_t, const std::vector<J_String>& args, std::string& error) {
    // An absent or empty URL is answered here, before the host is asked.
    if (args.empty() || args[0].byteLength() == 0) {
        error = "no page to open";
        return false;
    }
    return m_host.launchBrowser(args[0].bytes(), error);
}
