/*
 * Presses keys on a Canvas through the scancode mapping and checks the keypad bits and the per-key
 * counts that come out. Each physical key becomes an index, the canvas counts presses by index,
 * and the keypad state is worked out from the keys held.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_keyboard.h>

#include "shell/KeyMap.h"
#include "support/Canvas.h"

namespace {

// The keypad bits the game sees for one physical key held down.
int bitsOf(SDL_Scancode sc) {
    // A new canvas for each key, so no earlier key's bits are mixed in.
    VirtualHost host;
    Canvas canvas(host);
    canvas.keyDown(keyIndexFromScancode(sc));
    return canvas.getKeypadState();
}

// Keypad digit n gives bit n, so KP_8 is 1 << 8 = 0x100, while the arrow keys have bits of their
// own. Unmapped keys give 0.
TEST(KeyMap, PhysicalKeysGiveTheirKeypadBits) {
    struct Case {
        SDL_Scancode sc;
        int bits;
    } cases[] = {
        {SDL_SCANCODE_UP, 0x20000},      {SDL_SCANCODE_KP_8, 0x100},
        {SDL_SCANCODE_DOWN, 0x80000},    {SDL_SCANCODE_KP_2, 0x4},
        {SDL_SCANCODE_LEFT, 0x10000},    {SDL_SCANCODE_KP_4, 0x10},
        {SDL_SCANCODE_RIGHT, 0x40000},   {SDL_SCANCODE_KP_6, 0x40},
        {SDL_SCANCODE_RETURN, 0x100000}, {SDL_SCANCODE_KP_ENTER, 0x100000},
        {SDL_SCANCODE_KP_0, 0x1},        {SDL_SCANCODE_KP_DIVIDE, 0x200000},
        {SDL_SCANCODE_ESCAPE, 0x200000}, {SDL_SCANCODE_BACKSPACE, 0x200000},
        {SDL_SCANCODE_KP_MINUS, 0x400000}, {SDL_SCANCODE_KP_MULTIPLY, 0x400},
        {SDL_SCANCODE_APOSTROPHE, 0x400},
        {SDL_SCANCODE_F1, 0x2},          {SDL_SCANCODE_F9, 0x200},
        {SDL_SCANCODE_KP_1, 0x2},        {SDL_SCANCODE_KP_9, 0x200},
        {SDL_SCANCODE_A, 0},             {SDL_SCANCODE_F12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sc));
        EXPECT_EQ(bitsOf(c.sc), c.bits);
    }
}

TEST(KeyMap, CountsClimbToTwoHundredFiftyFiveAndReleaseClears) {
    VirtualHost host;
    Canvas canvas(host);
    int up = keyIndexFromScancode(SDL_SCANCODE_UP);
    // With 300 presses the count must stop at 255 and not wrap to 44.
    for (int i = 0; i < 300; ++i) canvas.keyDown(up);
    EXPECT_EQ(canvas.keyCount(up), 255);
    canvas.keyUp(up);
    EXPECT_EQ(canvas.keyCount(up), 0);
    canvas.keyDown(600);  // out of range: ignored
    EXPECT_EQ(canvas.getKeypadState(), 0);
}

}  // namespace
