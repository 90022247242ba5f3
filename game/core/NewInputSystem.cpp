/*
 * Loads the input actions from JSON, looks up the actions of the Player and UI maps once by name,
 * and offers switching, searching and callback registration on top. Both constructors end in Bind,
 * which either resolves the whole set or drops the asset and points the actions at missing_, so
 * callers need no null checks on them. Receivers added through AddCallbacks are recorded with
 * their listener ids, which is how they are disconnected later. Dispose undoes those connections
 * before it lets go of the asset.
 */
#include "game/core/NewInputSystem.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/data/Content.h"

NewInputSystem::NewInputSystem() {
    std::string file = Content::Path(kAssetPath), text;
    // Parsing is tried only after a successful read, so error_ holds the message of whichever step
    // failed.
    if (Content::ReadFile(file, text, &error_)) asset_ = InputActionAsset::FromJson(text, file, &error_);
    if (!asset_) Debug::LogError(error_);
    // Needed even when loading failed, because Bind is what points the actions at missing_.
    Bind(file);
    // Without the shipped actions nobody can move, click or open a menu: the game cannot start.
    if (!error_.empty()) Application::FailToStart(error_);
}

// Builds from text the caller already has; `file` just names the source in messages. A failure is
// logged but does not stop the application, unlike in the default constructor, and leaves an
// object whose actions are all missing_.
NewInputSystem::NewInputSystem(const std::string& json, const std::string& file) {
    asset_ = InputActionAsset::FromJson(json, file, &error_);
    if (!asset_) Debug::LogError(error_);
    Bind(file);
}

NewInputSystem::~NewInputSystem() { Dispose(); }

// Resolves all or nothing: one absent map or action makes the whole asset count as unusable.
void NewInputSystem::Bind(const std::string& file) {
    InputActionMap* player = nullptr;
    InputActionMap* ui = nullptr;
    // Once error_ is set, later lookups return null without searching, so the message names the
    // first thing missing. If Player lacks "Crouch", the error names Crouch, and the UI map is not
    // looked up at all.
    auto find = [&](InputActionMap* map, const char* name) -> InputAction* {
        if (!map || !error_.empty()) return nullptr;
        InputAction* a = map->FindAction(name);
        if (!a) error_ = file + ": map \"" + map->name() + "\" has no action \"" + name + "\"";
        return a;
    };
    if (asset_) {
        player = asset_->FindActionMap("Player");
        if (!player) error_ = file + ": no map \"Player\"";
    }
    m_Player_Movement = find(player, "Movement");
    m_Player_RightStick = find(player, "RightStick");
    m_Player_LeftClick = find(player, "LeftClick");
    m_Player_RightClick = find(player, "RightClick");
    m_Player_E_Button = find(player, "E_Button");
    m_Player_R_Button = find(player, "R_Button");
    m_Player_Crouch = find(player, "Crouch");
    if (asset_ && error_.empty()) {
        ui = asset_->FindActionMap("UI");
        if (!ui) error_ = file + ": no map \"UI\"";
    }
    m_UI_Navigate = find(ui, "Navigate");
    m_UI_Submit = find(ui, "Submit");
    m_UI_Cancel = find(ui, "Cancel");
    m_UI_Point = find(ui, "Point");
    m_UI_Click = find(ui, "Click");
    m_UI_ScrollWheel = find(ui, "ScrollWheel");
    m_UI_MiddleClick = find(ui, "MiddleClick");
    m_UI_RightClick = find(ui, "RightClick");
    m_UI_TrackedDevicePosition = find(ui, "TrackedDevicePosition");
    m_UI_TrackedDeviceOrientation = find(ui, "TrackedDeviceOrientation");
    // Logs only what was found here; an asset that failed to load was already reported by the
    // constructor.
    if (asset_ && !error_.empty()) {
        Debug::LogError(error_);
        asset_.reset();
    }
    if (!asset_) {
        // Both may still point into the asset just dropped, so they are cleared before being
        // stored in the members below.
        player = ui = nullptr;
        for (InputAction** a : {&m_Player_Movement, &m_Player_RightStick, &m_Player_LeftClick, &m_Player_RightClick,
                                &m_Player_E_Button, &m_Player_R_Button, &m_Player_Crouch, &m_UI_Navigate, &m_UI_Submit,
                                &m_UI_Cancel, &m_UI_Point, &m_UI_Click, &m_UI_ScrollWheel, &m_UI_MiddleClick,
                                &m_UI_RightClick, &m_UI_TrackedDevicePosition, &m_UI_TrackedDeviceOrientation})
            *a = &missing_;
    }
    m_Player = player;
    m_UI = ui;
}

// Disconnects the receivers of both maps, then forgets them. The actions must still exist, since
// the connections hold plain pointers to them.
void NewInputSystem::Unbind() {
    for (auto& r : m_PlayerActionsCallbackInterfaces) Disconnect(r.connections);
    for (auto& r : m_UIActionsCallbackInterfaces) Disconnect(r.connections);
    m_PlayerActionsCallbackInterfaces.clear();
    m_UIActionsCallbackInterfaces.clear();
}

// Hooks one function to all three phases, so a receiver's method runs for started, performed and
// canceled and has to tell them apart by the context. The ids are kept in that order, and
// Disconnect relies on it.
NewInputSystem::Connection NewInputSystem::Connect(InputAction& action,
                                                   std::function<void(const InputAction::CallbackContext&)> fn) {
    return Connection{&action, {action.started.AddListener(fn), action.performed.AddListener(fn), action.canceled.AddListener(fn)}};
}

// Ids 0, 1 and 2 belong to started, performed and canceled, as Connect stored them.
void NewInputSystem::Disconnect(std::vector<Connection>& connections) {
    for (auto& c : connections) {
        c.action->started.RemoveListener(c.ids[0]);
        c.action->performed.RemoveListener(c.ids[1]);
        c.action->canceled.RemoveListener(c.ids[2]);
    }
    connections.clear();
}

// Without an asset the answer is the same as for an asset with no mask set.
std::optional<InputBinding> NewInputSystem::bindingMask() const { return asset_ ? asset_->bindingMask : std::nullopt; }
void NewInputSystem::SetBindingMask(std::optional<InputBinding> mask) {
    // With no asset the mask is discarded, not kept for later.
    if (asset_) asset_->bindingMask = std::move(mask);
}
std::optional<std::vector<InputDeviceKind>> NewInputSystem::devices() const { return asset_ ? asset_->devices : std::nullopt; }
void NewInputSystem::SetDevices(std::optional<std::vector<InputDeviceKind>> devices) {
    if (asset_) asset_->devices = std::move(devices);
}
std::vector<InputControlScheme> NewInputSystem::controlSchemes() const {
    return asset_ ? asset_->controlSchemes() : std::vector<InputControlScheme>{};
}
bool NewInputSystem::Contains(const InputAction* action) const { return asset_ && asset_->Contains(action); }
std::vector<InputAction*> NewInputSystem::actions() const { return asset_ ? asset_->actions() : std::vector<InputAction*>{}; }
std::vector<const InputBinding*> NewInputSystem::bindings() const {
    return asset_ ? asset_->bindings() : std::vector<const InputBinding*>{};
}
// With no asset, throwIfNotFound leads to a logged error and a null result; otherwise the flag is
// passed on to the asset's own search.
InputAction* NewInputSystem::FindAction(const std::string& actionNameOrId, bool throwIfNotFound) const {
    if (!asset_) {
        if (throwIfNotFound) Debug::LogError("Cannot find action '" + actionNameOrId + "': no input asset");
        return nullptr;
    }
    return asset_->FindAction(actionNameOrId, throwIfNotFound);
}
int NewInputSystem::FindBinding(const InputBinding& mask, InputAction*& action) const {
    // Cleared first so that the caller gets null, not an old pointer, together with -1 when there
    // is no asset.
    action = nullptr;
    return asset_ ? asset_->FindBinding(mask, action) : -1;
}
// Switches the whole asset, whereas the Enable of PlayerActions or UIActions switches one map.
void NewInputSystem::Enable() {
    if (asset_) asset_->Enable();
}
void NewInputSystem::Disable() {
    if (asset_) asset_->Disable();
}

// Can run again, as it does when the destructor follows an explicit call: the second time the
// receiver lists are empty and the asset is gone, so it returns early.
void NewInputSystem::Dispose() {
    // Must come before the asset is released, because Disconnect reaches the actions through
    // stored pointers.
    Unbind();
    if (!asset_) return;
    asset_.reset();
    // The maps become null and the actions go to missing_, so later use of the accessors does not
    // touch the released asset.
    m_Player = m_UI = nullptr;
    for (InputAction** a : {&m_Player_Movement, &m_Player_RightStick, &m_Player_LeftClick, &m_Player_RightClick,
                            &m_Player_E_Button, &m_Player_R_Button, &m_Player_Crouch, &m_UI_Navigate, &m_UI_Submit,
                            &m_UI_Cancel, &m_UI_Point, &m_UI_Click, &m_UI_ScrollWheel, &m_UI_MiddleClick,
                            &m_UI_RightClick, &m_UI_TrackedDevicePosition, &m_UI_TrackedDeviceOrientation})
        *a = &missing_;
}

const InputControlScheme& NewInputSystem::GamepadScheme() {
    // Static because the function returns a reference, which has to outlive the call.
    static const InputControlScheme none;
    if (!asset_) return none;
    // The index is looked up on first use and kept; -1 stands for not yet known, so a search that
    // yields -1 is repeated on the next call.
    if (m_GamepadSchemeIndex == -1) m_GamepadSchemeIndex = asset_->FindControlSchemeIndex("Gamepad");
    if (m_GamepadSchemeIndex < 0 || m_GamepadSchemeIndex >= int(asset_->controlSchemes().size())) return none;
    return asset_->controlSchemes()[m_GamepadSchemeIndex];
}

void NewInputSystem::PlayerActions::Enable() const {
    if (Get()) Get()->Enable();
}
void NewInputSystem::PlayerActions::Disable() const {
    if (Get()) Get()->Disable();
}
// Without a map this reports false.
bool NewInputSystem::PlayerActions::enabled() const { return Get() && Get()->enabled(); }

// Ignores null and a receiver already in the list, which would otherwise get each event twice. The
// listeners capture the bare pointer, so a receiver must be removed before it is destroyed.
void NewInputSystem::PlayerActions::AddCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    if (!instance || std::any_of(list.begin(), list.end(), [&](auto& r) { return r.instance == instance; })) return;
    Registered<IPlayerActions> r{instance, {}};
    r.connections.push_back(Connect(Movement(), [instance](auto& c) { instance->OnMovement(c); }));
    r.connections.push_back(Connect(RightStick(), [instance](auto& c) { instance->OnRightStick(c); }));
    r.connections.push_back(Connect(LeftClick(), [instance](auto& c) { instance->OnLeftClick(c); }));
    r.connections.push_back(Connect(RightClick(), [instance](auto& c) { instance->OnRightClick(c); }));
    r.connections.push_back(Connect(E_Button(), [instance](auto& c) { instance->OnE_Button(c); }));
    r.connections.push_back(Connect(R_Button(), [instance](auto& c) { instance->OnR_Button(c); }));
    r.connections.push_back(Connect(Crouch(), [instance](auto& c) { instance->OnCrouch(c); }));
    // Stored last, with its full set of connections, so that RemoveCallbacks can undo every one of
    // them.
    list.push_back(std::move(r));
}

// A receiver that was not added is ignored. The listeners are disconnected before the entry is
// erased, since the entry holds the only record of their ids.
void NewInputSystem::PlayerActions::RemoveCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.instance == instance; });
    if (it == list.end()) return;
    Disconnect(it->connections);
    list.erase(it);
}

// Makes `instance` the sole receiver: with A and B registered, setting C removes A, then B, and
// adds C. Passing null just removes them all. The loop ends because each removal takes the front
// entry out of the list.
void NewInputSystem::PlayerActions::SetCallbacks(IPlayerActions* instance) const {
    auto& list = m_Wrapper->m_PlayerActionsCallbackInterfaces;
    while (!list.empty()) RemoveCallbacks(list.front().instance);
    AddCallbacks(instance);
}

void NewInputSystem::UIActions::Enable() const {
    if (Get()) Get()->Enable();
}
void NewInputSystem::UIActions::Disable() const {
    if (Get()) Get()->Disable();
}
bool NewInputSystem::UIActions::enabled() const { return Get() && Get()->enabled(); }

// Works like its Player counterpart but on a separate list, so one object can receive both maps,
// and removing it from one leaves the other connected.
void NewInputSystem::UIActions::AddCallbacks(IUIActions* instance) const {
    auto& list = m_Wrapper->m_UIActionsCallbackInterfaces;
    if (!instance || std::any_of(list.begin(), list.end(), [&](auto& r) { return r.instance == instance; })) return;
    Registered<IUIActions> r{instance, {}};
    r.connections.push_back(Connect(Navigate(), [instance](auto& c) { instance->OnNavigate(c); }));
    r.connections.push_back(Connect(Submit(), [instance](auto& c) { instance->OnSubmit(c); }));
    r.connections.push_back(Connect(Cancel(), [instance](auto& c) { instance->OnCancel(c); }));
    r.connections.push_back(Connect(Point(), [instance](auto& c) { instance->OnPoint(c); }));
    r.connections.push_back(Connect(Click(), [instance](auto& c) { instance->OnClick(c); }));
    r.connections.push_back(Connect(ScrollWheel(), [instance](auto& c) { instance->OnScrollWheel(c); }));
    r.connections.push_back(Connect(MiddleClick(), [instance](auto& c) { instance->OnMiddleClick(c); }));
    // This is the UI map's own RightClick, distinct from the Player action of the same name.
    r.connections.push_back(Connect(RightClick(), [instance](auto& c) { instance->OnRightClick(c); }));
    r.connections.push_back(Connect(TrackedDevicePosition(), [instance](auto& c) { instance->OnTrackedDevicePosition(c); }));
    r.connections.push_back(Connect(TrackedDeviceOrientation(), [instance](auto& c) { instance->OnTrackedDeviceOrientation(c); }));
    list.push_back(std::move(r));
}

void NewInputSystem::UIActions::RemoveCallbacks(IUIActions* instance) const {
    auto& list = m_Wrapper->m_UIActionsCallbackInterfaces;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.instance == instance; });
    if (it == list.end()) return;
    Disconnect(it->connections);
    list.erase(it);
}

// Replaces the UI receivers only; those of the Player map stay connected.
void NewInputSystem::UIActions::SetCallbacks(IUIActions* instance) const {
    auto& list = m_Wrapper->m_UIActionsCallbackInterfaces;
    while (!list.empty()) RemoveCallbacks(list.front().instance);
    AddCallbacks(instance);
}
