#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/render/AssetField.h"

class LoadContext;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    std::string parameter;
    Mode mode = Mode::If;
    float threshold = 0;
};

// From `from` (empty: any state) to `to` when every condition holds and, with an exit time, once
// the state has played that fraction of its clip; the change cross-fades over `duration` seconds.
struct AnimatorTransition {
    std::string from;
    std::string to;
    float duration = 0.1f;
    bool hasExitTime = false;
    float exitTime = 1;
    std::vector<AnimatorCondition> conditions;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    std::string speedParameter;  // a float parameter that multiplies the speed, when set
};

// The states an animator moves between and the parameters that choose them.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // the first state when empty

    const AnimatorState* FindState(const std::string& state) const;
    const AnimatorParameter* FindParameter(const std::string& parameter) const;

    // docs/content.md: {"parameters", "defaultState", "states", "transitions"}.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, LoadContext& ctx);
    // content/animators/<name>.json, loaded once.
    static std::shared_ptr<AnimatorController> Load(const std::string& name, std::string* error = nullptr);
};

NG_DECLARE_ASSET_FIELD(AnimatorController);
