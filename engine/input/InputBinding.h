#pragma once
#include <string>
#include <vector>

#include "engine/input/InputControl.h"

// One entry of a map's binding list, as the asset stores it, plus what loading resolved.
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    std::string groups;  // ';'-separated binding groups, stored as written
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;

    enum class Composite { None, Vector2D, Axis1D };
    Composite composite = Composite::None;   // for composites: the kind their path names
    int compositeMode = 0;                   // 2DVector: 0 digital normalized, 1 digital, 2 analog
    InputControl control;                    // plain bindings and composite parts
    std::vector<InputProcessor> processorList;
    std::vector<InputInteraction> interactionList;

    // True when `group` is one of this binding's groups.
    bool InGroup(const std::string& group) const;
    // Whether this binding matches a mask: every non-empty field of `mask` must agree
    // (groups: the mask's group is one of ours).
    bool Matches(const InputBinding& mask) const;

    static InputBinding MaskByGroup(const std::string& group) {
        InputBinding b;
        b.groups = group;
        return b;
    }
};

struct InputControlScheme {
    struct DeviceRequirement {
        std::string controlPath;
        bool isOptional = false;
        bool isOR = false;
    };
    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> deviceRequirements;
};

// Devices an asset may be limited to.
enum class InputDeviceKind { Keyboard, Mouse, Gamepad, Touchscreen };
