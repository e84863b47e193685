/*
 * Turns an SDL scancode into the game's key index without keeping any state: letters go through a
 * table, digits and F1 to F10 through range arithmetic, and the rest through a switch. The ranges
 * return at once, so the switch sees only the keys they leave.
 */
#include "shell/KeyMap.h"

namespace {

// Keeps apart keys that share a low byte: keypad 8 is 0x48, while the up arrow is 256 + 0x48 =
// 0x148.
constexpr int EXT = 256;

}  // namespace

int keyIndexFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        // Letters follow the keyboard rows, not the alphabet.
        static const unsigned char kLetters[26] = {
            0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
            0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        // SDL numbers A to Z consecutively, so the table is indexed alphabetically: C has offset 2
        // and gives 0x2E.
        return kLetters[sc - SDL_SCANCODE_A];
    }
    // SDL places 0 after 9, so the range runs from 1 to 0 and the 0 key becomes 0x02 + 9 = 0x0B.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return 0x02 + (sc - SDL_SCANCODE_1);
    // F10 ends this run at 0x3B + 9 = 0x44. The next code, 0x45, belongs to NumLock, so F11 and
    // F12 have their own cases below.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 0x3B + (sc - SDL_SCANCODE_F1);
    switch (sc) {
    // Escape and BackSpace stand in for the keypad's Cancel on keyboards without a keypad:
    // they drive the keypad-/ key index.
    case SDL_SCANCODE_ESCAPE: return EXT + 0x35;
    case SDL_SCANCODE_BACKSPACE: return EXT + 0x35;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_TAB: return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_RETURN: return 0x1C;
    case SDL_SCANCODE_LCTRL: return 0x1D;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_LSHIFT: return 0x2A;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_RSHIFT: return 0x36;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_LALT: return 0x38;
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_CAPSLOCK: return 0x3A;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
    case SDL_SCANCODE_SCROLLLOCK: return 0x46;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    case SDL_SCANCODE_F11: return 0x57;
    case SDL_SCANCODE_F12: return 0x58;
    case SDL_SCANCODE_KP_ENTER: return EXT + 0x1C;
    // Right Ctrl is left Ctrl's code plus EXT, and Alt works the same way; the two Shift keys have
    // separate codes without it.
    case SDL_SCANCODE_RCTRL: return EXT + 0x1D;
    case SDL_SCANCODE_KP_DIVIDE: return EXT + 0x35;
    case SDL_SCANCODE_RALT: return EXT + 0x38;
    case SDL_SCANCODE_HOME: return EXT + 0x47;
    case SDL_SCANCODE_UP: return EXT + 0x48;
    case SDL_SCANCODE_PAGEUP: return EXT + 0x49;
    case SDL_SCANCODE_LEFT: return EXT + 0x4B;
    case SDL_SCANCODE_RIGHT: return EXT + 0x4D;
    case SDL_SCANCODE_END: return EXT + 0x4F;
    case SDL_SCANCODE_DOWN: return EXT + 0x50;
    case SDL_SCANCODE_PAGEDOWN: return EXT + 0x51;
    case SDL_SCANCODE_INSERT: return EXT + 0x52;
    case SDL_SCANCODE_DELETE: return EXT + 0x53;
    // A negative result is not an index, so callers have to test for it before looking anything up
    // with it.
    default: return -1;
    }
}
