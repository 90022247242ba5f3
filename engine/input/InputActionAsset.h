#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputActionMap.h"

// An input-action asset: maps of actions with their bindings and the control schemes, read from
// the JSON form ("name", "maps": [{"name", "id", "actions": [...], "bindings": [...]}],
// "controlSchemes": [...]). Loading checks everything it can: a malformed asset is refused with
// "<file>: <JSON pointer>: <what>".
class InputActionAsset {
public:
    static std::unique_ptr<InputActionAsset> FromJson(const std::string& text, const std::string& file, std::string* error);
    // A path relative to the content folder.
    static std::unique_ptr<InputActionAsset> Load(const std::string& contentPath, std::string* error);
    ~InputActionAsset();

    const std::string& name() const { return name_; }
    const std::string& file() const { return file_; }
    const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
    const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }
    InputActionMap* FindActionMap(const std::string& nameOrId) const;
    // "Action", "Map/Action" or an id. When not found: null, and with `throwIfNotFound` a log line.
    InputAction* FindAction(const std::string& nameOrId, bool throwIfNotFound = false) const;
    // Index of the first binding of any action that matches `mask`, with its action; -1 if none.
    int FindBinding(const InputBinding& mask, InputAction*& action) const;
    int FindControlSchemeIndex(const std::string& name) const;
    bool Contains(const InputAction* action) const;
    std::vector<InputAction*> actions() const;
    std::vector<const InputBinding*> bindings() const;

    // Only bindings in this group take part (unset: all).
    std::optional<InputBinding> bindingMask;
    // Only these kinds of device feed the bindings (unset: all).
    std::optional<std::vector<InputDeviceKind>> devices;

    void Enable();
    void Disable();

private:
    InputActionAsset() = default;
    std::string name_, file_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> schemes_;
};
