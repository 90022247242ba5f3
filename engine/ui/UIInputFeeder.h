#pragma once

struct UIInput;

// Reads the interface's input from the input system each frame: the mouse's left button,
// position and wheel, every finger, navigation from the arrow keys, WASD-free d-pad and left
// stick, submit (Return, keypad Enter, Space, the gamepad's south button), cancel (Escape, the
// east button) and the keys an input field edits with.
class UIInputFeeder {
public:
    static void Fill(UIInput& in);
    // Makes UISystem read the input system every frame. The input system's frame must run first.
    static void Install();
};
