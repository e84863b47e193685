#pragma once
// What the window tells the window manager about itself besides what SDL sets: the game's
// icon (_NET_WM_ICON), and the title in the old ICCCM properties too. SDL writes WM_NAME as
// a Latin-1 STRING of the UTF-8 bytes, which a window manager reading WM_NAME shows as
// mojibake; here it becomes COMPOUND_TEXT, which holds Japanese as the ICCCM means it to.
#include <SDL2/SDL.h>

void setWindowIdentity(SDL_Window* window, const char* titleUtf8);
