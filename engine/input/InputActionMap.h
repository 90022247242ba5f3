#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputAction.h"

class InputActionAsset;

class InputActionMap {
public:
    InputActionMap(std::string name, std::string id) : name_(std::move(name)), id_(std::move(id)) {}
    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset* asset() const { return asset_; }

    const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    // By name (case-insensitive) or id; null when there is none.
    InputAction* FindAction(const std::string& nameOrId) const;

    bool enabled() const;
    void Enable();
    void Disable();

    // Whether a binding takes part under the asset's binding mask and device list.
    bool BindingActive(const InputBinding& b) const;

private:
    friend class InputActionAsset;
    std::string name_, id_;
    InputActionAsset* asset_ = nullptr;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputBinding> bindings_;
};
