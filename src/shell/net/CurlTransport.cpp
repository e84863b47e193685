/*
 * Sends HTTP POST requests through libcurl and turns each outcome into an HttpReply.
 * installCurlTransport resolves and checks the server URL, then registers a transport for it. A
 * post uses a fresh curl handle and blocks until the reply is in, a timeout or limit strikes, or
 * the abandon callback gives it up. Reply data flows through onData into the reply's body, and
 * failures come back as text in the reply's error.
 */
#include "shell/net/CurlTransport.h"

#include <curl/curl.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Several transports may be constructed, but curl's global setup must run once and before the
// first handle is made, hence the once_flag.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The user agent names the game and the operating system it runs on.
std::string userAgent() {
    utsname u{};
    if (uname(&u) != 0) return "suisen/5";
    int major = 0, minor = 0, patch = 0;
    // Scanning stops at the first mismatch, so a release of "6.8.0-45-generic" gives 6, 8 and 0.
    // Parts that are absent stay 0.
    std::sscanf(u.release, "%d.%d.%d", &major, &minor, &patch);
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s %d.%d %d %s", u.sysname, major, minor, patch, u.machine);
    return buf;
}

struct Sink {
    std::string* body;
    size_t max;
    bool overflow = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    // Checked before appending, so the body cannot grow past max; a reply of exactly max bytes is
    // still accepted.
    if (sink->body->size() + n > sink->max) {
        sink->overflow = true;
        return 0;  // makes curl stop with CURLE_WRITE_ERROR
    }
    sink->body->append(data, n);
    return n;
}

// A nonzero return makes curl abort the transfer, which post then reports as a transport error.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abandon = static_cast<const std::function<bool()>*>(user);
    return (*abandon)() ? 1 : 0;
}

}  // namespace

CurlTransport::CurlTransport(std::string serverUrl, CurlOptions options)
    : m_url(std::move(serverUrl)), m_options(options), m_agent(userAgent()) {
    while (!m_url.empty() && m_url.back() == '/') m_url.pop_back();
    globalInit();
}

HttpReply CurlTransport::post(const std::string& path, const std::string& header, const std::string& body) {
    HttpReply reply;
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "curl_easy_init failed";
        return reply;
    }
    std::string url = m_url + path;
    curl_slist* headers = nullptr;
    if (!header.empty()) headers = curl_slist_append(headers, header.c_str());
    headers = curl_slist_append(headers, "Expect:");  // send the body at once, without a wait
    Sink sink{&reply.body, m_options.maxReplyBytes};
    // Starts empty so that a first byte of 0 later means curl left no detailed message and the
    // general text for the code is used.
    char errbuf[CURL_ERROR_SIZE] = {0};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // Curl keeps this pointer without copying, so body must stay alive until the transfer ends.
    // The explicit size on the next line stops curl from measuring the body up to its first zero
    // byte.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, m_options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, m_options.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    // The system's proxy settings apply, but never to the machine itself.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (!m_options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, m_options.caFile.c_str());
    if (m_options.abandon) {
        // Curl leaves the progress callback uncalled unless NOPROGRESS is turned off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_options.abandon);
    }

    CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // This means that an HTTP reply arrived, not that the server agreed: a 404 or 500 also
        // lands here, and the caller has to look at status.
        reply.transportOk = true;
        reply.status = static_cast<int>(status);
    } else {
        // Part of a reply may have arrived before the failure; it is dropped so that it cannot be
        // taken for a whole one.
        reply.body.clear();
        reply.error = sink.overflow ? "reply too large" : (errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }
    // Curl uses the header list without copying it, so it can be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

std::string resolveServerUrl(const std::string& option) {
    std::string url = option;
    if (url.empty()) {
        const char* env = std::getenv("SUISEN_SERVER");
        // A variable that is set but empty counts as unset.
        url = env && *env ? env : "http://127.0.0.1:8080";
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::optional<std::string> serverUrlProblem(const std::string& url) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0) rest = url.substr(8);
    else return "the server URL must start with http:// or https://: " + url;
    if (rest.empty() || rest[0] == '/' || rest[0] == ':') return "the server URL has no host: " + url;
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return "the server URL holds a space or a control character";
    return std::nullopt;
}

bool installCurlTransport(const Settings& settings, std::function<bool()> abandon) {
    std::string url = resolveServerUrl(settings.serverUrl);
    // A bad URL leaves the transport installed earlier, if there is one, in place.
    if (auto problem = serverUrlProblem(url)) {
        std::fprintf(stderr, "suisen: %s\n", problem->c_str());
        return false;
    }
    CurlOptions options;
    options.abandon = std::move(abandon);
    setHttpTransport(std::make_shared<CurlTransport>(url, options));
    return true;
}
