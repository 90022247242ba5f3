/*
 * Looks up actions in a map, switches them on and off together, and decides which bindings take
 * part. BindingActive first asks InputBinding::Matches about the asset's mask, then compares the
 * binding's control kind with the asset's device list. The map holds no enabled flag of its own:
 * that state lives in the actions.
 */
#include "engine/input/InputActionMap.h"

#include <algorithm>
#include <cctype>

#include "engine/input/InputActionAsset.h"

namespace {
bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// Walks the ';'-separated pieces and compares whole ones, case included. In "Keyboard;Gamepad" the
// pieces span 0-8 and 9-16, so "Game" does not match.
bool InputBinding::InGroup(const std::string& group) const {
    size_t i = 0;
    while (i <= groups.size()) {
        size_t j = groups.find(';', i);
        if (j == std::string::npos) j = groups.size();
        if (groups.compare(i, j - i, group) == 0 && j - i == group.size()) return true;
        i = j + 1;
    }
    return false;
}

// A mask with no field set matches every binding. Names and actions ignore case, while id, path
// and group must agree exactly.
bool InputBinding::Matches(const InputBinding& mask) const {
    if (!mask.name.empty() && !SameName(mask.name, name)) return false;
    if (!mask.id.empty() && mask.id != id) return false;
    if (!mask.path.empty() && mask.path != path) return false;
    if (!mask.action.empty() && !SameName(mask.action, action)) return false;
    if (!mask.groups.empty() && !InGroup(mask.groups)) return false;
    return true;
}

InputAction* InputActionMap::FindAction(const std::string& nameOrId) const {
    for (auto& a : actions_)
        if (SameName(a->name(), nameOrId) || a->id() == nameOrId) return a.get();
    return nullptr;
}

bool InputActionMap::enabled() const {
    // One enabled action is enough; an empty map counts as disabled.
    return std::any_of(actions_.begin(), actions_.end(), [](auto& a) { return a->enabled(); });
}

void InputActionMap::Enable() {
    for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
    for (auto& a : actions_) a->Disable();
}

bool InputActionMap::BindingActive(const InputBinding& b) const {
    if (!asset_) return true;
    if (asset_->bindingMask && !b.Matches(*asset_->bindingMask)) return false;
    // An empty list differs from an unset one: it turns off each binding that needs a device.
    if (asset_->devices) {
        auto& d = *asset_->devices;
        auto has = [&](InputDeviceKind k) { return std::find(d.begin(), d.end(), k) != d.end(); };
        using K = InputControl::Kind;
        switch (b.control.kind) {
        case K::Key: case K::AnyKey: return has(InputDeviceKind::Keyboard);
        case K::MouseButton: case K::MousePosition: case K::MouseDelta: case K::MouseScroll:
        case K::MouseScrollX: case K::MouseScrollY: return has(InputDeviceKind::Mouse);
        case K::TouchPosition: case K::TouchPress: case K::TouchDelta: return has(InputDeviceKind::Touchscreen);
        case K::PointerPosition: case K::PointerPress: case K::PointerDelta:
            return has(InputDeviceKind::Mouse) || has(InputDeviceKind::Touchscreen);
        case K::Submit: case K::Cancel: return has(InputDeviceKind::Keyboard) || has(InputDeviceKind::Gamepad);
        case K::None: return true;
        // The gamepad kinds land here, so a new kind for another device needs its own case above.
        default: return has(InputDeviceKind::Gamepad);
        }
    }
    return true;
}
