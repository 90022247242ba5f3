#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "game/core/Reactions.h"

class SceneObject;

// Hands reaction ids to the scene's reaction objects. Senders never know who answers; the
// answers are wired in the scene.
class ReactionController : public Behaviour, public Reactions {
public:
    using ReactionEvent = Event<std::string>;

    static inline ReactionController* instance = nullptr;

    // The registered reaction objects listen here.
    ReactionEvent reactionEvent;
    // Root of the scene's fixed reaction objects.
    Ref<SceneObject> reactionObjectHolder;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Passes the id to every registered reaction object in registration order. No action runs
    // inside this call: every answer waits at least until a later frame.
    void InvokeReaction(const std::string& reactionId) override { reactionEvent.Invoke(reactionId); }
    SceneObject* reactionRoot() const override { return reactionObjectHolder.get(); }
};
