#pragma once
#include <string>

class SceneObject;

// Reaction ids are answered by the reaction controller of the story, above the kitchen and the
// game flow; everything below raises them through this. The controller points `current` at
// itself while it exists; without one a reaction goes unanswered.
class Reactions {
public:
    static inline Reactions* current = nullptr;

    virtual void InvokeReaction(const std::string& reactionId) = 0;
    // Root of the scene's fixed reaction objects (null without one).
    virtual SceneObject* reactionRoot() const = 0;

protected:
    ~Reactions() = default;
};

// Raises `reactionId` with the current controller, if there is one.
inline void SendReaction(const std::string& reactionId) {
    if (Reactions::current) Reactions::current->InvokeReaction(reactionId);
}
