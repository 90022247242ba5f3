#pragma once
#include <string>

// Pieces of scene JSON that several test scenes place as a designer writes them.

// The player's rig, standing at (0, 1, 0): the body with its character controller and the player
// (camera, recoil head and hold point wired; `fields` are more of the player's own, after a
// comma), the head, its camera and the hold point before it. The same rig KitchenFixture builds.
inline std::string PlayerRigJson(const std::string& fields) {
    return R"({"name": "Player", "position": [0, 1, 0], "components": [
      {"type": "CharacterController", "radius": 0.3, "height": 2},
      {"type": "PlayerController",
       "mainCamera": {"ref": "Player/Head/Camera", "component": "Camera"},
       "recoilObj": {"ref": "Player/Head"},
       "grabHolder": {"ref": "Player/Head/Camera/Hold"},
       )" + fields + R"(}],
   "children": [{"name": "Head", "position": [0, 0.6, 0], "children": [
      {"name": "Camera", "components": [{"type": "Camera"}], "children": [
         {"name": "Hold", "position": [0, -0.1, 0.8]}]}]}]})";
}

// The phone with its four on-screen buttons, straight under it or, with `controls`, under a child
// of that name which the phone shows and hides.
inline std::string PhoneJson(const std::string& controls = "") {
    const std::string at = controls.empty() ? "Phone/" : "Phone/" + controls + "/";
    auto button = [&](const char* field, const char* name) {
        return "\"" + std::string(field) + "\": {\"ref\": \"" + at + name + "\", \"component\": \"PhoneButton\"}";
    };
    const std::string buttons = R"({"name": "Interact", "components": [{"type": "PhoneButton"}]},
      {"name": "Drop", "components": [{"type": "PhoneButton"}]},
      {"name": "Use", "components": [{"type": "PhoneButton"}]},
      {"name": "Colour", "components": [{"type": "PhoneButton"}]})";
    return R"({"name": "Phone", "components": [{"type": "PhoneController", )" +
           (controls.empty() ? "" : "\"phoneControlls\": {\"ref\": \"Phone/" + controls + "\"}, ") + button("interactButton", "Interact") +
           ", " + button("dropButton", "Drop") + ", " + button("useButton", "Use") + ", " + button("changeColor", "Colour") +
           "}], \"children\": [" + (controls.empty() ? buttons : "{\"name\": \"" + controls + "\", \"children\": [" + buttons + "]}") +
           "]}";
}
