/*
 * Turns the state of an action's bindings into phases, values and events. Enable puts the action
 * on a static list, UpdateAll walks that list, and each Update calls Evaluate for the strongest
 * binding and compares the result with the stored state. Raise then sets the phase and invokes the
 * matching event. Callbacks may enable, disable or destroy actions, so the code looks at the
 * enabled flag or the list again after raising.
 */
#include "engine/input/InputAction.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/InputActionMap.h"

namespace {
// Holds raw pointers to the enabled actions in enabling order; Disable and the destructor must
// take an action out before it goes away.
std::vector<InputAction*>& Enabled() {
    static std::vector<InputAction*> v;
    return v;
}

// Two thresholds stop a control resting near the press point from flickering: readings of 0.6,
// 0.45 and 0.3 press, stay pressed and then release.
constexpr float kPressPoint = 0.5f;
constexpr float kReleasePoint = 0.375f;

// Compares exactly, so the smallest difference in any component counts as a change.
bool Same(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

InputAction::InputAction(std::string name, std::string id, InputActionType type)
    : name_(std::move(name)), id_(std::move(id)), type_(type) {}

// Only takes the action off the list; unlike Disable, it raises no Canceled.
InputAction::~InputAction() { std::erase(Enabled(), this); }

std::vector<const InputBinding*> InputAction::bindings() const {
    std::vector<const InputBinding*> out;
    if (!map_) return out;
    for (int i : bindings_) out.push_back(&map_->bindings()[i]);
    return out;
}

void InputAction::Enable() {
    if (enabled_) return;
    enabled_ = true;
    phase_ = InputActionPhase::Waiting;
    value_ = Vector4();
    actuation_ = 0;
    pressed_ = false;
    ignoreUntilReleased_ = false;
    suppressInitial_ = false;
    if (!initialStateCheck) {
        // Controls already actuated now are ignored until they change.
        float act = 0;
        std::string ctl;
        Vector4 v = Evaluate(act, ctl);
        if (type_ == InputActionType::Button) {
            // A button held now must first fall below the release point, so enabling an action in
            // the middle of a press does not fire it.
            ignoreUntilReleased_ = act >= kPressPoint;
        } else if (act > 0) {
            // The current value becomes the baseline that Update compares against. PassThrough
            // needs nothing more, since it raises only on a change; Value also needs the flag,
            // because it would otherwise start on any actuation.
            value_ = v;
            actuation_ = act;
            suppressInitial_ = true;
        }
    }
    Enabled().push_back(this);
}

void InputAction::Disable() {
    if (!enabled_) return;
    std::erase(Enabled(), this);
    // Listeners that saw Started get a matching Canceled with a zero value. It is raised before
    // the phase becomes Disabled, since Raise writes the phase itself.
    if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
        value_ = Vector4();
        Raise(InputActionPhase::Canceled, "");
    }
    enabled_ = false;
    phase_ = InputActionPhase::Disabled;
    value_ = Vector4();
    actuation_ = 0;
    pressed_ = false;
}

bool InputAction::WasPressedThisFrame() const { return pressedFrame_ == Time::frameCount(); }
bool InputAction::WasReleasedThisFrame() const { return releasedFrame_ == Time::frameCount(); }
bool InputAction::WasPerformedThisFrame() const { return performedFrame_ == Time::frameCount(); }

Vector4 InputAction::Evaluate(float& actuation, std::string& control) const {
    actuation = 0;
    control.clear();
    if (!map_) return Vector4();
    auto& all = map_->bindings();
    Vector4 best;
    // Starting below zero lets the first usable binding win even at rest. The comparison below is
    // strict, so on a tie the earlier binding is kept.
    float bestAct = -1;
    bool vectorAction = false;
    for (size_t k = 0; k < bindings_.size(); ++k) {
        const InputBinding& b = all[bindings_[k]];
        // Parts are read by the composite branch below and do not compete on their own.
        if (b.isPartOfComposite) continue;
        Vector4 v;
        InputControl::Type type = b.control.type;
        if (b.isComposite) {
            // Parts follow their composite directly.
            float up = 0, down = 0, left = 0, right = 0, neg = 0, pos = 0;
            bool anyPart = false;
            for (size_t p = k + 1; p < bindings_.size() && all[bindings_[p]].isPartOfComposite; ++p) {
                const InputBinding& part = all[bindings_[p]];
                if (!map_->BindingActive(part)) continue;
                anyPart = true;
                Vector4 pv = part.control.Read();
                for (auto& proc : part.processorList) pv = proc.Apply(pv);
                float a = InputControl::Actuation(pv, part.control.type);
                // Except in mode 2, vector parts are digital: 0.7 becomes 1 and 0.4 becomes 0.
                // Mode 2 keeps the analog amount.
                if (b.composite == InputBinding::Composite::Vector2D && b.compositeMode != 2) a = a >= kPressPoint ? 1.f : 0.f;
                float* slot = part.name == "up" ? &up : part.name == "down" ? &down : part.name == "left" ? &left
                            : part.name == "right" ? &right : part.name == "negative" ? &neg : &pos;
                *slot = std::max(*slot, a);
            }
            if (!anyPart) continue;
            if (b.composite == InputBinding::Composite::Vector2D) {
                Vector2 r(right - left, up - down);
                // Mode 0 keeps diagonals at unit length: up and right give (1, 1), which becomes
                // about (0.71, 0.71). Mode 1 leaves (1, 1) as it is.
                if (b.compositeMode == 0 && r.sqrMagnitude() > 1) r = r.normalized();
                v = Vector4(r.x, r.y, 0, 0);
                type = InputControl::Type::Vector2;
            } else {
                v = Vector4(pos - neg, 0, 0, 0);
                type = InputControl::Type::Axis;
            }
        } else {
            if (!map_->BindingActive(b)) continue;
            v = b.control.Read();
        }
        for (auto& proc : b.processorList) v = proc.Apply(v);
        float a = InputControl::Actuation(v, type);
        // One Vector2 candidate is enough to have the final actuation measured as a vector,
        // whichever binding wins.
        if (type == InputControl::Type::Vector2) vectorAction = true;
        if (a > bestAct) {
            bestAct = a;
            best = v;
            control = b.path;
        }
    }
    // The action's own processors run once, on the winner, after that binding's processors.
    // Actuation is measured again from the result, so they also affect whether the action counts
    // as pressed.
    for (auto& proc : processorList) best = proc.Apply(best);
    actuation = InputControl::Actuation(best, vectorAction ? InputControl::Type::Vector2 : InputControl::Type::Axis);
    return best;
}

void InputAction::Raise(InputActionPhase phase, const std::string& control) {
    phase_ = phase;
    CallbackContext ctx;
    ctx.action = this;
    ctx.phase = phase;
    // The context copies value_, so callers must store the value to be reported before raising.
    ctx.value = value_;
    ctx.time = Time::unscaledTime();
    ctx.control = control;
    if (phase == InputActionPhase::Performed) performedFrame_ = Time::frameCount();
    switch (phase) {
    case InputActionPhase::Started: started.Invoke(ctx); break;
    case InputActionPhase::Performed: performed.Invoke(ctx); break;
    case InputActionPhase::Canceled: canceled.Invoke(ctx); break;
    default: break;
    }
}

void InputAction::Update() {
    if (!enabled_) return;
    float act = 0;
    std::string ctl;
    Vector4 v = Evaluate(act, ctl);
    bool changed = !Same(v, value_);
    bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    switch (type_) {
    case InputActionType::Button: {
        value_ = v;
        actuation_ = act;
        // A pressed button stays pressed down to 0.375, while a released one needs 0.5.
        bool now = pressed_ ? act >= kReleasePoint : act >= kPressPoint;
        if (ignoreUntilReleased_) {
            if (act < kReleasePoint) ignoreUntilReleased_ = false;
            return;
        }
        if (!pressed_ && now) {
            pressed_ = true;
            pressedFrame_ = Time::frameCount();
            Raise(InputActionPhase::Started, ctl);
            // The Started callback may have disabled the action, and then Performed must not
            // follow.
            if (enabled_) Raise(InputActionPhase::Performed, ctl);
        } else if (pressed_ && !now) {
            pressed_ = false;
            releasedFrame_ = Time::frameCount();
            Raise(InputActionPhase::Canceled, ctl);
            if (enabled_) phase_ = InputActionPhase::Waiting;
        }
        break;
    }
    case InputActionType::Value: {
        if (suppressInitial_) {
            // Until the reading differs from the one stored at enable time, the action stays
            // silent.
            if (!changed) return;
            suppressInitial_ = false;
        }
        value_ = v;
        actuation_ = act;
        bool wasPressed = pressed_;
        pressed_ = wasPressed ? act >= kReleasePoint : act >= kPressPoint;
        if (!wasPressed && pressed_) pressedFrame_ = Time::frameCount();
        if (wasPressed && !pressed_) releasedFrame_ = Time::frameCount();
        // The first actuation raises both events in one update; later updates raise Performed only
        // if the value changed. An axis going 0, 0.2, 0.2, 0.5, 0 gives Started and Performed,
        // nothing, Performed, Canceled.
        if (act > 0 && !active) {
            Raise(InputActionPhase::Started, ctl);
            if (enabled_) Raise(InputActionPhase::Performed, ctl);
        } else if (act > 0 && changed) {
            Raise(InputActionPhase::Performed, ctl);
        } else if (act == 0 && active) {
            value_ = Vector4();
            Raise(InputActionPhase::Canceled, ctl);
            if (enabled_) phase_ = InputActionPhase::Waiting;
        }
        break;
    }
    case InputActionType::PassThrough: {
        actuation_ = act;
        bool wasPressed = pressed_;
        pressed_ = wasPressed ? act >= kReleasePoint : act >= kPressPoint;
        if (!wasPressed && pressed_) pressedFrame_ = Time::frameCount();
        if (wasPressed && !pressed_) releasedFrame_ = Time::frameCount();
        // Neither Started nor Canceled is raised here; a return to zero is one more Performed.
        if (changed) {
            value_ = v;
            Raise(InputActionPhase::Performed, ctl);
        }
        break;
    }
    }
}

void InputAction::UpdateAll() {
    // Callbacks can change the list, so the loop runs on a copy and looks each pointer up in the
    // live list before using it. An action disabled or destroyed earlier in the pass is thus
    // skipped without being dereferenced.
    auto actions = Enabled();
    for (InputAction* a : actions)
        if (std::find(Enabled().begin(), Enabled().end(), a) != Enabled().end()) a->Update();
}

size_t InputAction::enabledCount() { return Enabled().size(); }
