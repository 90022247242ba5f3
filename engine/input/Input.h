#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputDevices.h"

// The legacy queries: keys, mouse buttons, named axes and touches of the current frame.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();  // a key or mouse button went down this frame
    static const std::string& inputString();

    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    // Mouse motion this frame in pixels, y up; with a locked cursor this is the only motion.
    static Vector2 mouseDelta();
    static Vector2 mouseScrollDelta();

    // "Horizontal" and "Vertical": WASD and the arrow keys plus the on-screen joystick, in [-1, 1].
    // "Mouse X", "Mouse Y": motion this frame × 0.1. "Mouse ScrollWheel": wheel notches × 0.1.
    // Other names are virtual axes set by components; an unknown name logs once and reads 0.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name) { return GetAxis(name); }
    // Virtual axes: a component (the on-screen joystick) contributes a value under a name.
    static void SetVirtualAxis(const std::string& name, float value);
    static void RemoveVirtualAxis(const std::string& name);

    static int touchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& touches();

    // Runs every frame once device state is up to date, before any Update: the place to turn
    // device input into game input that Update reads.
    static int AddFrameListener(std::function<void()> fn);
    static void RemoveFrameListener(int id);
    static void RunFrameListeners();
    static void ResetAxes();
};
