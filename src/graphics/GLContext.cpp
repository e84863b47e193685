/*
 * Numbers contexts from one atomic counter shared by all threads, starting at 1, and keeps the
 * current number per thread.
 */
#include "graphics/GLContext.h"

#include <atomic>

namespace {

std::atomic<uint64_t> g_made{0};
thread_local uint64_t t_current = 0;

}  // namespace

uint64_t GLContext::number() { return ++g_made; }

void GLContext::setCurrent(uint64_t context) { t_current = context; }

uint64_t GLContext::current() { return t_current; }
