/*
 * Tests the wrapper that loads the input action asset and offers its actions as named accessors,
 * grouped by map. Injected gamepad taps travel through an enabled map to registered listeners,
 * which write down each phase they receive. The table tests damage a copy of the shipped JSON and
 * pass it in as text, expecting one logged message and a wrapper that is invalid but can still be
 * called.
 */
#include <fstream>
#include <nlohmann/json.hpp>

#include "GameInputFixture.h"
#include "engine/data/Content.h"
#include "game/core/NewInputSystem.h"

namespace {
// Read from disk for each call, so a test can damage its copy without affecting others. A missing
// or malformed file makes the parser throw, which fails the test.
nlohmann::json ShippedAsset() {
    std::ifstream in(Content::Path(NewInputSystem::kAssetPath));
    return nlohmann::json::parse(in);
}

// Writes down each callback as action name plus phase, so a single vector comparison checks the
// number, the order and the target of the notifications. A context that is neither started nor
// performed is recorded as canceled.
struct Listener : NewInputSystem::IPlayerActions {
    std::vector<std::string> calls;
    void Rec(const char* what, const InputAction::CallbackContext& c) {
        calls.push_back(std::string(what) + (c.started() ? " started" : c.performed() ? " performed" : " canceled"));
    }
    void OnMovement(const InputAction::CallbackContext& c) override { Rec("Movement", c); }
    void OnRightStick(const InputAction::CallbackContext& c) override { Rec("RightStick", c); }
    void OnLeftClick(const InputAction::CallbackContext& c) override { Rec("LeftClick", c); }
    void OnRightClick(const InputAction::CallbackContext& c) override { Rec("RightClick", c); }
    void OnE_Button(const InputAction::CallbackContext& c) override { Rec("E_Button", c); }
    void OnR_Button(const InputAction::CallbackContext& c) override { Rec("R_Button", c); }
    void OnCrouch(const InputAction::CallbackContext& c) override { Rec("Crouch", c); }
};

class NewInputSystemTest : public GameInputFixture {
protected:
    // Both edges are sent before the one frame, so the started, performed and canceled
    // notifications have to come out of a single step in that order.
    void Tap(GamepadButton b) {
        InputDevices::InjectGamepadButton(pad, b, true);
        InputDevices::InjectGamepadButton(pad, b, false);
        Frame();
    }
};
}  // namespace

TEST_F(NewInputSystemTest, ExposesEveryActionByName) {
    NewInputSystem w;
    ASSERT_TRUE(w.valid()) << w.error();
    // Addresses are compared, so the accessor and the lookup must give the same action object. A
    // bare name is enough for Crouch, while RightClick exists in both maps and takes the map's
    // name in front.
    EXPECT_EQ(&w.Player.Movement(), w.FindAction("Player/Movement"));
    EXPECT_EQ(&w.Player.Crouch(), w.FindAction("Crouch"));
    EXPECT_EQ(&w.UI.RightClick(), w.FindAction("UI/RightClick"));
    EXPECT_EQ(&w.Player.RightClick(), w.FindAction("Player/RightClick"));
    EXPECT_EQ(&w.UI.TrackedDeviceOrientation(), w.FindAction("TrackedDeviceOrientation"));
    EXPECT_EQ(w.Player.Get()->name(), "Player");
    EXPECT_EQ(w.UI.Get()->name(), "UI");
    EXPECT_EQ(w.actions().size(), 17u);
    // Maps start disabled and are switched on one at a time; enabling Player must leave UI as it
    // was.
    EXPECT_FALSE(w.Player.enabled());
    w.Player.Enable();
    EXPECT_TRUE(w.Player.enabled());
    EXPECT_FALSE(w.UI.enabled());
}

TEST_F(NewInputSystemTest, TheGamepadSchemeIsLookedUpOnFirstUse) {
    NewInputSystem w;
    // The index stays at -1 until GamepadScheme() is first called, which then keeps the result,
    // here 0.
    EXPECT_EQ(w.gamepadSchemeIndex(), -1);
    EXPECT_EQ(w.GamepadScheme().bindingGroup, "Gamepad");
    EXPECT_EQ(w.gamepadSchemeIndex(), 0);
}

TEST_F(NewInputSystemTest, CallbacksReachTheListenerOncePerNotification) {
    NewInputSystem w;
    w.Player.Enable();
    Listener a, b;
    w.Player.AddCallbacks(&a);
    // Were the second registration kept, each phase of the tap below would appear twice in the
    // list.
    w.Player.AddCallbacks(&a);  // already registered: ignored
    w.Player.AddCallbacks(nullptr);
    Tap(GamepadButton::South);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"LeftClick started", "LeftClick performed", "LeftClick canceled"}));

    w.Player.RemoveCallbacks(&b);  // never registered: nothing happens
    // Unlike AddCallbacks(), this first drops the listeners already there, so the next tap reaches
    // b alone.
    w.Player.SetCallbacks(&b);     // replaces a
    a.calls.clear();
    Tap(GamepadButton::North);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(b.calls, (std::vector<std::string>{"R_Button started", "R_Button performed", "R_Button canceled"}));

    w.Player.RemoveCallbacks(&b);
    b.calls.clear();
    Tap(GamepadButton::North);
    EXPECT_TRUE(b.calls.empty());
}

TEST_F(NewInputSystemTest, DisposeDropsTheAssetAndItsListeners) {
    NewInputSystem w;
    w.Player.Enable();
    Listener a;
    w.Player.AddCallbacks(&a);
    // Disposed while the map is enabled and a listener is attached, so the tap that follows must
    // find no path to it. The action accessor stays callable and reports an unpressed button.
    w.Dispose();
    EXPECT_FALSE(w.valid());
    Tap(GamepadButton::South);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_FALSE(w.Player.LeftClick().IsPressed());
}

// A row of the table: a label that also becomes the test's name, a function that spoils the parsed
// asset, and the exact message expected.
struct IncompleteAsset {
    const char* what;
    std::function<void(nlohmann::json&)> damage;
    std::string message;
};

class IncompleteAssetTest : public GameInputFixture, public ::testing::WithParamInterface<IncompleteAsset> {};

TEST_P(IncompleteAssetTest, FailsNamingTheFileAndWhatIsMissing) {
    nlohmann::json asset = ShippedAsset();
    GetParam().damage(asset);
    // The second argument is the name that opens the error message. The asset itself comes from
    // the first argument, so nothing has to be written to disk.
    NewInputSystem w(asset.dump(), "content/input/NewInputSystem.inputactions");
    EXPECT_FALSE(w.valid());
    EXPECT_EQ(w.error(), GetParam().message);
    // The error has to be logged once, with the same text that error() returns.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], GetParam().message);
    // Accessors stay usable and never fire.
    w.Player.Enable();
    EXPECT_FALSE(w.Player.enabled());
    EXPECT_EQ(w.Player.Movement().ReadValue<Vector2>(), Vector2());
}

namespace {
// Removes an action together with its bindings, so that no binding refers to a missing action and
// the absent action is the one defect to report.
void EraseAction(nlohmann::json& asset, int map, const std::string& name) {
    auto& actions = asset["maps"][map]["actions"];
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i]["name"] == name) actions.erase(i);
    auto& bindings = asset["maps"][map]["bindings"];
    // Runs backwards because several bindings can belong to one action and erasing shifts the
    // later ones down. With matches at 4 and 5, a forward loop would erase 4, find the other now
    // at 4, and step past it to 5.
    for (size_t i = bindings.size(); i-- > 0;)
        if (bindings[i]["action"] == name) bindings.erase(i);
}
}  // namespace

// In the asset, map 0 is Player and map 1 is UI. Cases that remove a field name its place by
// index, so the message must repeat the same path, such as /maps/0/actions/2.
INSTANTIATE_TEST_SUITE_P(
    Table, IncompleteAssetTest,
    ::testing::Values(
        IncompleteAsset{"no UI map", [](nlohmann::json& a) { a["maps"].erase(1); },
                        "content/input/NewInputSystem.inputactions: no map \"UI\""},
        IncompleteAsset{"Player renamed", [](nlohmann::json& a) { a["maps"][0]["name"] = "Players"; },
                        "content/input/NewInputSystem.inputactions: no map \"Player\""},
        IncompleteAsset{"no Crouch", [](nlohmann::json& a) { EraseAction(a, 0, "Crouch"); },
                        "content/input/NewInputSystem.inputactions: map \"Player\" has no action \"Crouch\""},
        IncompleteAsset{"no TrackedDeviceOrientation", [](nlohmann::json& a) { EraseAction(a, 1, "TrackedDeviceOrientation"); },
                        "content/input/NewInputSystem.inputactions: map \"UI\" has no action \"TrackedDeviceOrientation\""},
        IncompleteAsset{"action without type", [](nlohmann::json& a) { a["maps"][0]["actions"][2].erase("type"); },
                        "content/input/NewInputSystem.inputactions: /maps/0/actions/2: missing field \"type\""},
        IncompleteAsset{"binding path removed", [](nlohmann::json& a) { a["maps"][1]["bindings"][5].erase("path"); },
                        "content/input/NewInputSystem.inputactions: /maps/1/bindings/5: missing field \"path\""}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "no UI map" becomes
        // "no_UI_map". The cast below matters because isalnum is undefined for negative char
        // values.
        std::string n = info.param.what;
        for (auto& c : n)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });
