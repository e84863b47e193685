#pragma once
// The game's state as JSON: the state vectors, the pending command, the message, date and
// time as shown, money, the modes of the game screen and the menus' highlighted items, the
// four map layers with their hash, and the valid entries of the
// track, junction, station, route-point and train tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Json.h"

class Game;

// FNV-1a, 64 bits, over the bytes of the four map layers in the order type, parameter,
// second parameter, land value.
uint64_t mapHash(const Game& mc);
// FNV-1a 64 of bytes, continuing from h (the offset basis to start).
constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
uint64_t fnv1a64(const void* bytes, size_t n, uint64_t h = FNV_OFFSET);
std::string hex64(uint64_t v);

// layers = false leaves out the four 36864-number layers (the hash stays), for the
// expectations that do not read them.
Json dumpState(const Game& mc, bool layers = true);
// Whether a field path needs the layers.
bool pathNeedsLayers(const std::string& path);
