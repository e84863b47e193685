#pragma once
// Which GL context is current. Texture names and state set once belong to the context they
// were made in: a context made later has none of them, and hands out the same small names
// for objects of its own. So every host numbers each context it makes (a number never given
// before) and says which one is current whenever it makes one current; whoever keeps GL
// objects remembers the number they were made under and makes them again under another.
//
// Within one thread, as GL's own current context is.
#include <cstdint>

namespace GLContext {

// A number for a context just made; it is not current until setCurrent says so.
uint64_t number();
// The host made the context of that number current (0: none is).
void setCurrent(uint64_t context);
// The current context's number; 0 when no host has said.
uint64_t current();

}  // namespace GLContext
