/*
 * Holds one table from key names to SDL scan codes and answers two questions from it: which canvas
 * key index a name drives, and which names exist. A lookup goes from name to scan code to index,
 * with the last step left to the shell's keyIndexFromScancode. The list for messages is copied
 * from the same table, so a key added there turns up in both.
 */
#include "KeyNames.h"

#include <SDL2/SDL_scancode.h>

#include <utility>

#include "shell/KeyMap.h"

namespace {

const std::vector<std::pair<std::string, SDL_Scancode>>& table() {
    static const std::vector<std::pair<std::string, SDL_Scancode>> t = {
        {"Up", SDL_SCANCODE_UP},
        {"Down", SDL_SCANCODE_DOWN},
        {"Left", SDL_SCANCODE_LEFT},
        {"Right", SDL_SCANCODE_RIGHT},
        {"Enter", SDL_SCANCODE_RETURN},
        // Cancel is the keypad's Cancel key; Escape and BackSpace stand in for it on
        // keyboards without a keypad.
        {"Cancel", SDL_SCANCODE_KP_DIVIDE},
        {"Escape", SDL_SCANCODE_ESCAPE},
        {"BackSpace", SDL_SCANCODE_BACKSPACE},
        {"KP0", SDL_SCANCODE_KP_0},
        {"KP1", SDL_SCANCODE_KP_1},
        {"KP2", SDL_SCANCODE_KP_2},
        {"KP3", SDL_SCANCODE_KP_3},
        {"KP4", SDL_SCANCODE_KP_4},
        {"KP5", SDL_SCANCODE_KP_5},
        {"KP6", SDL_SCANCODE_KP_6},
        {"KP7", SDL_SCANCODE_KP_7},
        {"KP8", SDL_SCANCODE_KP_8},
        {"KP9", SDL_SCANCODE_KP_9},
        {"KPEnter", SDL_SCANCODE_KP_ENTER},
        {"KPStar", SDL_SCANCODE_KP_MULTIPLY},
        {"KPSlash", SDL_SCANCODE_KP_DIVIDE},
        {"KPMinus", SDL_SCANCODE_KP_MINUS},
        {"F1", SDL_SCANCODE_F1},
        {"F2", SDL_SCANCODE_F2},
        {"F3", SDL_SCANCODE_F3},
        {"F4", SDL_SCANCODE_F4},
        {"F5", SDL_SCANCODE_F5},
        {"F6", SDL_SCANCODE_F6},
        {"F7", SDL_SCANCODE_F7},
        {"F8", SDL_SCANCODE_F8},
        {"F9", SDL_SCANCODE_F9},
    };
    return t;
}

}  // namespace

// The match is exact and case-sensitive, so "enter" is not found and gives -1. Cancel and KPSlash
// stand for the same scan code and therefore give the same index.
int keyIndexFromName(const std::string& name) {
    for (const auto& [n, sc] : table())
        if (n == name) return keyIndexFromScancode(sc);
    return -1;
}

const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& e : table()) v.push_back(e.first);
        return v;
    }();
    return names;
}
