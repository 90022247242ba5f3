/*
 * Answers per-frame input queries from the state held by InputDevices, and adds two small stores
 * of its own: virtual axes by name and frame listeners by id. Key and button queries check their
 * range before indexing, so a bad code reads as not pressed. GetAxis mixes keys, mouse motion and
 * virtual axes into one float. RunFrameListeners must be called after the device state is
 * refreshed, as the callbacks read it.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"

namespace {
std::unordered_map<std::string, float>& VirtualAxes() {
    static std::unordered_map<std::string, float> axes;
    return axes;
}
std::vector<std::pair<int, std::function<void()>>>& FrameListeners() {
    static std::vector<std::pair<int, std::function<void()>>> ls;
    return ls;
}
int nextListenerId = 1;

bool KeyHeld(KeyCode k) { return InputDevices::keyboard().held[int(k)]; }

// Two keys on the same side count once and opposite sides cancel: A with D gives 0, D with the
// right arrow gives 1.
float KeyAxis(KeyCode negA, KeyCode negB, KeyCode posA, KeyCode posB) {
    float v = 0;
    if (KeyHeld(posA) || KeyHeld(posB)) v += 1;
    if (KeyHeld(negA) || KeyHeld(negB)) v -= 1;
    return v;
}

// Looks the name up without inserting it, so reading an axis never makes it exist; found tells an
// axis set to 0 from a missing one.
float Virtual(const std::string& name, bool* found = nullptr) {
    auto it = VirtualAxes().find(name);
    if (found) *found = it != VirtualAxes().end();
    return it == VirtualAxes().end() ? 0.f : it->second;
}
}  // namespace

// Code 0 is refused as well as negative and too large ones.
static bool InRange(KeyCode k) { return int(k) > 0 && int(k) < kKeyCodeCount; }

bool Input::GetKey(KeyCode key) { return InRange(key) && InputDevices::keyboard().held[int(key)]; }
bool Input::GetKeyDown(KeyCode key) { return InRange(key) && InputDevices::keyboard().down[int(key)]; }
bool Input::GetKeyUp(KeyCode key) { return InRange(key) && InputDevices::keyboard().up[int(key)]; }

bool Input::anyKey() {
    auto& h = InputDevices::keyboard().held;
    return std::find(h.begin(), h.end(), true) != h.end();
}
bool Input::anyKeyDown() { return InputDevices::keyboard().anyDown; }
const std::string& Input::inputString() { return InputDevices::keyboard().text; }

static bool InMouseRange(int b) { return b >= 0 && b < kMouseButtonCount; }
bool Input::GetMouseButton(int b) { return InMouseRange(b) && InputDevices::mouse().held[b]; }
bool Input::GetMouseButtonDown(int b) { return InMouseRange(b) && InputDevices::mouse().down[b]; }
bool Input::GetMouseButtonUp(int b) { return InMouseRange(b) && InputDevices::mouse().up[b]; }
Vector2 Input::mousePosition() { return InputDevices::mouse().position; }
Vector2 Input::mouseDelta() { return InputDevices::mouse().delta; }
Vector2 Input::mouseScrollDelta() { return InputDevices::mouse().scroll; }

float Input::GetAxis(const std::string& name) {
    // The sum is clamped because both sources can push the same way: joystick 0.6 plus D gives
    // 1.6, returned as 1.
    if (name == "Horizontal")
        return std::clamp(Virtual(name) + KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), -1.f, 1.f);
    if (name == "Vertical")
        return std::clamp(Virtual(name) + KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), -1.f, 1.f);
    if (name == "Mouse X") return InputDevices::mouse().delta.x * 0.1f;
    if (name == "Mouse Y") return InputDevices::mouse().delta.y * 0.1f;
    if (name == "Mouse ScrollWheel") return InputDevices::mouse().scroll.y * 0.1f;
    bool found = false;
    float v = Virtual(name, &found);
    if (!found) {
        static std::set<std::string> reported;
        // The set remembers names already reported, so an axis polled every frame logs a single
        // error.
        if (reported.insert(name).second) Debug::LogError("Input Axis " + name + " is not setup.");
    }
    return v;
}

void Input::SetVirtualAxis(const std::string& name, float value) { VirtualAxes()[name] = value; }
void Input::RemoveVirtualAxis(const std::string& name) { VirtualAxes().erase(name); }
void Input::ResetAxes() { VirtualAxes().clear(); }

int Input::touchCount() { return int(InputDevices::touches().size()); }
const Touch& Input::GetTouch(int index) {
    // An index out of range yields this shared default touch, so the returned reference stays
    // valid.
    static const Touch none;
    auto& t = InputDevices::touches();
    return index >= 0 && index < int(t.size()) ? t[index] : none;
}
const std::vector<Touch>& Input::touches() { return InputDevices::touches(); }

int Input::AddFrameListener(std::function<void()> fn) {
    FrameListeners().emplace_back(nextListenerId, std::move(fn));
    // The id returned is the one just stored; the counter moves on afterwards and ids are not
    // reused.
    return nextListenerId++;
}
void Input::RemoveFrameListener(int id) {
    std::erase_if(FrameListeners(), [id](auto& p) { return p.first == id; });
}
void Input::RunFrameListeners() {
    // Iterates over a copy so that a callback may add or remove listeners without invalidating the
    // loop; such changes count from the next run.
    auto ls = FrameListeners();
    for (auto& [id, fn] : ls) fn();
}
