#pragma once
// SDL scancodes to the game's key indexes: the PC scan code, plus 256 for extended keys.
#include <SDL2/SDL_scancode.h>

// -1 for keys the game has no index for.
int keyIndexFromScancode(SDL_Scancode sc);
