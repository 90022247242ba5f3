/*
 * Wraps one input-action asset and keeps a direct pointer to each of its maps and actions, so game
 * code reaches an action through a typed accessor instead of a name lookup. The Player and UI
 * members are thin views that hold only the wrapper's address and read its private pointers
 * through it. Listeners are registered per map, and the ids of their connections are stored beside
 * them so that they can be taken off again. The action pointers have to be in place before an
 * accessor is used, because the accessors dereference them without a test.
 */
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputActionAsset.h"

// The game's input-action asset exposed by name: the maps "Player" and "UI" with one accessor
// per action, listener interfaces for their callbacks, and the asset's own collection operations.
// A missing or incomplete asset is reported once on the log; the accessors then hand out an
// action that never fires, so callers need no checks.
class NewInputSystem {
public:
    static constexpr const char* kAssetPath = "input/NewInputSystem.inputactions";

    NewInputSystem();
    NewInputSystem(const std::string& json, const std::string& file);
    ~NewInputSystem();
    // Copying is barred because Player and UI hold the address of this very object and the asset
    // has a single owner. Deleting the copy operations also suppresses the implicit moves, so the
    // wrapper stays where it was built.
    NewInputSystem(const NewInputSystem&) = delete;
    NewInputSystem& operator=(const NewInputSystem&) = delete;

    // Lends the pointer and keeps ownership; null when there is no asset.
    InputActionAsset* asset() const { return asset_.get(); }
    // Tests only that an asset exists, which does not prove that each action was found in it.
    bool valid() const { return asset_ != nullptr; }
    const std::string& error() const { return error_; }

    // Collection operations, forwarded to the asset.
    std::optional<InputBinding> bindingMask() const;
    void SetBindingMask(std::optional<InputBinding> mask);
    // An empty optional and an empty list are different values: the first carries no list at all,
    // the second a list without devices.
    std::optional<std::vector<InputDeviceKind>> devices() const;
    void SetDevices(std::optional<std::vector<InputDeviceKind>> devices);
    std::vector<InputControlScheme> controlSchemes() const;
    bool Contains(const InputAction* action) const;
    std::vector<InputAction*> actions() const;
    std::vector<const InputBinding*> bindings() const;
    InputAction* FindAction(const std::string& actionNameOrId, bool throwIfNotFound = false) const;
    int FindBinding(const InputBinding& bindingMask, InputAction*& action) const;
    void Enable();
    void Disable();
    void Dispose();

    // The control scheme "Gamepad"; its index is looked up on first use.
    const InputControlScheme& GamepadScheme();
    // Reads the cached value and starts no lookup, so it gives -1 until an index has been stored.
    int gamepadSchemeIndex() const { return m_GamepadSchemeIndex; }

    // The methods are pure virtual, so a listener has to implement all seven, with empty bodies
    // for the actions it does not care about.
    class IPlayerActions {
    public:
        virtual ~IPlayerActions() = default;
        virtual void OnMovement(const InputAction::CallbackContext& context) = 0;
        virtual void OnRightStick(const InputAction::CallbackContext& context) = 0;
        virtual void OnLeftClick(const InputAction::CallbackContext& context) = 0;
        virtual void OnRightClick(const InputAction::CallbackContext& context) = 0;
        virtual void OnE_Button(const InputAction::CallbackContext& context) = 0;
        virtual void OnR_Button(const InputAction::CallbackContext& context) = 0;
        virtual void OnCrouch(const InputAction::CallbackContext& context) = 0;
    };
    class IUIActions {
    public:
        virtual ~IUIActions() = default;
        virtual void OnNavigate(const InputAction::CallbackContext& context) = 0;
        virtual void OnSubmit(const InputAction::CallbackContext& context) = 0;
        virtual void OnCancel(const InputAction::CallbackContext& context) = 0;
        virtual void OnPoint(const InputAction::CallbackContext& context) = 0;
        virtual void OnClick(const InputAction::CallbackContext& context) = 0;
        virtual void OnScrollWheel(const InputAction::CallbackContext& context) = 0;
        virtual void OnMiddleClick(const InputAction::CallbackContext& context) = 0;
        virtual void OnRightClick(const InputAction::CallbackContext& context) = 0;
        virtual void OnTrackedDevicePosition(const InputAction::CallbackContext& context) = 0;
        virtual void OnTrackedDeviceOrientation(const InputAction::CallbackContext& context) = 0;
    };

    // A view without state of its own: copies are cheap and equal, but none may be used after the
    // wrapper is gone.
    class PlayerActions {
    public:
        explicit PlayerActions(NewInputSystem* wrapper) : m_Wrapper(wrapper) {}
        InputAction& Movement() const { return *m_Wrapper->m_Player_Movement; }
        InputAction& RightStick() const { return *m_Wrapper->m_Player_RightStick; }
        InputAction& LeftClick() const { return *m_Wrapper->m_Player_LeftClick; }
        InputAction& RightClick() const { return *m_Wrapper->m_Player_RightClick; }
        InputAction& E_Button() const { return *m_Wrapper->m_Player_E_Button; }
        InputAction& R_Button() const { return *m_Wrapper->m_Player_R_Button; }
        InputAction& Crouch() const { return *m_Wrapper->m_Player_Crouch; }
        // Unlike the action accessors this can return null, since the map pointer starts as null
        // and the fallback object is an action, not a map. Test it before use.
        InputActionMap* Get() const { return m_Wrapper->m_Player; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        void AddCallbacks(IPlayerActions* instance) const;
        void RemoveCallbacks(IPlayerActions* instance) const;
        void SetCallbacks(IPlayerActions* instance) const;

    private:
        NewInputSystem* m_Wrapper;
    };

    class UIActions {
    public:
        explicit UIActions(NewInputSystem* wrapper) : m_Wrapper(wrapper) {}
        InputAction& Navigate() const { return *m_Wrapper->m_UI_Navigate; }
        InputAction& Submit() const { return *m_Wrapper->m_UI_Submit; }
        InputAction& Cancel() const { return *m_Wrapper->m_UI_Cancel; }
        InputAction& Point() const { return *m_Wrapper->m_UI_Point; }
        InputAction& Click() const { return *m_Wrapper->m_UI_Click; }
        InputAction& ScrollWheel() const { return *m_Wrapper->m_UI_ScrollWheel; }
        InputAction& MiddleClick() const { return *m_Wrapper->m_UI_MiddleClick; }
        InputAction& RightClick() const { return *m_Wrapper->m_UI_RightClick; }
        InputAction& TrackedDevicePosition() const { return *m_Wrapper->m_UI_TrackedDevicePosition; }
        InputAction& TrackedDeviceOrientation() const { return *m_Wrapper->m_UI_TrackedDeviceOrientation; }
        InputActionMap* Get() const { return m_Wrapper->m_UI; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;
        void AddCallbacks(IUIActions* instance) const;
        void RemoveCallbacks(IUIActions* instance) const;
        void SetCallbacks(IUIActions* instance) const;

    private:
        NewInputSystem* m_Wrapper;
    };

    // Both views are built before the asset and the pointers declared further down. That works
    // because their constructors only store the address and do not follow it.
    PlayerActions Player{this};
    UIActions UI{this};

private:
    // Listener ids of one action's started, performed and canceled events.
    struct Connection {
        // Kept with the ids because Disconnect receives nothing but these records and needs the
        // action to find the events the ids belong to.
        InputAction* action;
        std::array<int, 3> ids;
    };
    // Ties a listener to the connections made for it. The raw pointer does not keep the listener
    // alive, so the listener has to outlive its registration.
    template <class I> struct Registered {
        I* instance;
        std::vector<Connection> connections;
    };

    void Bind(const std::string& file);
    void Unbind();
    // One function serves all three events of the action, so a listener tells started, performed
    // and canceled apart by the context it is given.
    static Connection Connect(InputAction& action, std::function<void(const InputAction::CallbackContext&)> fn);
    static void Disconnect(std::vector<Connection>& connections);

    // Sole owner of the asset. Members are destroyed in reverse order, so the asset outlasts the
    // listener lists below.
    std::unique_ptr<InputActionAsset> asset_;
    std::string error_;
    // The fallback that accessors can refer to when an action is absent. As a member it lives as
    // long as the wrapper, so a reference to it stays valid for that time.
    InputAction missing_{"", "", InputActionType::Button};

    InputActionMap* m_Player = nullptr;
    // These have no initialiser, unlike the map pointers. Each constructor path has to point every
    // one of them at an action or at missing_.
    InputAction *m_Player_Movement, *m_Player_RightStick, *m_Player_LeftClick, *m_Player_RightClick,
        *m_Player_E_Button, *m_Player_R_Button, *m_Player_Crouch;
    std::vector<Registered<IPlayerActions>> m_PlayerActionsCallbackInterfaces;

    InputActionMap* m_UI = nullptr;
    InputAction *m_UI_Navigate, *m_UI_Submit, *m_UI_Cancel, *m_UI_Point, *m_UI_Click, *m_UI_ScrollWheel,
        *m_UI_MiddleClick, *m_UI_RightClick, *m_UI_TrackedDevicePosition, *m_UI_TrackedDeviceOrientation;
    std::vector<Registered<IUIActions>> m_UIActionsCallbackInterfaces;

    // -1 means not looked up yet.
    int m_GamepadSchemeIndex = -1;
};
