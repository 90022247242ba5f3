#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputBinding.h"
#include "engine/scene/Event.h"

class InputActionMap;

enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// A named action fed by bindings. Button actions start and perform when pressed (actuation 0.5)
// and cancel when released (below 0.375); Value actions start when actuated, perform on every
// change and cancel on returning to zero; PassThrough actions perform on every change.
class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        Vector4 value;
        double time = 0;
        std::string control;  // path of the binding that drove it

        bool started() const { return phase == InputActionPhase::Started; }
        bool performed() const { return phase == InputActionPhase::Performed; }
        bool canceled() const { return phase == InputActionPhase::Canceled; }
        bool ReadValueAsButton() const { return value.x >= 0.5f; }
        template <class T> T ReadValue() const { return Convert<T>(value); }
    };

    InputAction(std::string name, std::string id, InputActionType type);
    ~InputAction();
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    std::string expectedControlType;
    std::string processors;
    std::string interactions;
    bool initialStateCheck = false;
    std::vector<InputProcessor> processorList;
    std::vector<InputInteraction> interactionList;

    InputActionMap* actionMap() const { return map_; }
    // Indices into the map's binding list, composites followed by their parts.
    const std::vector<int>& bindingIndices() const { return bindings_; }
    std::vector<const InputBinding*> bindings() const;

    bool enabled() const { return enabled_; }
    void Enable();
    void Disable();
    InputActionPhase phase() const { return phase_; }

    template <class T> T ReadValue() const { return Convert<T>(value_); }
    float magnitude() const { return actuation_; }
    bool IsPressed() const { return pressed_; }
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;
    bool triggered() const { return WasPerformedThisFrame(); }

    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

    // Reads the bindings now and raises what changed (the input system calls it per event).
    void Update();
    // Every enabled action, in enabling order.
    static void UpdateAll();
    static size_t enabledCount();

private:
    friend class InputActionMap;
    friend class InputActionAsset;
    template <class T> static T Convert(const Vector4& v) {
        if constexpr (std::is_same_v<T, float>) return v.x;
        else if constexpr (std::is_same_v<T, bool>) return v.x >= 0.5f;
        else if constexpr (std::is_same_v<T, Vector2>) return Vector2(v.x, v.y);
        else if constexpr (std::is_same_v<T, Vector3>) return Vector3(v.x, v.y, v.z);
        else if constexpr (std::is_same_v<T, Quaternion>) return Quaternion(v.x, v.y, v.z, v.w);
        else static_assert(sizeof(T) == 0, "actions hold float, bool, Vector2, Vector3 or Quaternion values");
    }
    // The strongest binding's processed value, and its path.
    Vector4 Evaluate(float& actuation, std::string& control) const;
    void Raise(InputActionPhase phase, const std::string& control);

    std::string name_, id_;
    InputActionType type_;
    InputActionMap* map_ = nullptr;
    std::vector<int> bindings_;
    bool enabled_ = false;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    Vector4 value_;
    float actuation_ = 0;
    bool pressed_ = false;
    bool ignoreUntilReleased_ = false;  // held at enable time without an initial state check
    bool suppressInitial_ = false;      // the same for values: ignored until they change
    uint64_t pressedFrame_ = ~0ull, releasedFrame_ = ~0ull, performedFrame_ = ~0ull;
};
