#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

// What the interface reads from the devices in one frame. Positions are window pixels with
// (0, 0) at the top left. Filled by UIInputFeeder from the input system, or by tests.
struct UIInput {
    struct Pointer {
        int id = -1;  // -1 the mouse, otherwise a finger
        Vector2 position;
        bool held = false;      // the button or finger is down
        bool pressed = false;   // went down this frame
        bool released = false;  // came up this frame
    };

    bool hasMouse = false;
    Pointer mouse;              // the left button
    bool rightPressed = false, middlePressed = false;
    Vector2 scroll;             // wheel notches this frame, y up
    std::vector<Pointer> touches;

    Vector2 navigate;           // arrows, d-pad or left stick, x right, y up, each in [-1, 1]
    bool submit = false;        // went down this frame
    bool cancel = false;

    std::string text;           // characters typed this frame
    bool backspace = false, del = false, left = false, right = false, home = false, end = false;
    bool enter = false, shift = false;
};
