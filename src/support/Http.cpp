/*
 * Holds the program's one transport. The mutex guards the pointer, and callers get their own
 * shared_ptr, so replacing it leaves theirs alive.
 */
#include "support/Http.h"

#include <mutex>

namespace {
std::mutex g_mutex;
std::shared_ptr<HttpTransport> g_transport;
}  // namespace

std::shared_ptr<HttpTransport> httpTransport() {
    std::lock_guard lock(g_mutex);
    return g_transport;
}

void setHttpTransport(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard lock(g_mutex);
    g_transport = std::move(transport);
}
