#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registered.h"
#include "game/core/TriggerObject.h"

class Animator;
class AudioObject;
class AudioSource;
class Material;
class ParticleSystem;
class Renderer;
class SceneObject;

// The body of the deep fryer; the baskets point at it.
class Fryer : public Behaviour {};

// A basket of the deep fryer: takes one raw portion (fries, onion rings or nuggets), lowers it
// into the oil, fries it and, unless relaxing, burns it when it stays in too long. Pressed once
// it is lifted; done food then waits for a fries container, burned food is thrown out.
class FryerBasket : public TriggerObject, public Registered<FryerBasket> {
public:
    // The food shown in the basket: 0 fries, 1 onion rings, 2 nuggets.
    std::vector<Ref<SceneObject>> fryerBasketObjects;
    Ref<Animator> basketAnimator;
    Ref<SceneObject> greenLight;
    Ref<SceneObject> redLight;
    std::shared_ptr<Material> frozenFries, friedFries, burnedFries;
    std::shared_ptr<Material> frozenOnionRings, friedOnionRings, burnedOnionRings;
    // 0-2 fried, 3-5 raw, 6-8 burned, each group in the order of the three nugget models.
    std::vector<std::shared_ptr<Material>> chickenNuggetMats;
    Ref<ParticleSystem> oilSteam;
    Ref<Renderer> oilMesh;
    Ref<AudioObject> deepFryerSound;
    // Plays all the time; heard only while its volume is up.
    Ref<AudioSource> fryLoop;
    Ref<AudioObject> trashAudioObject;
    Ref<Fryer> fryerMain;
    bool burned = false;

    void OnTriggerOrCollision(GrabObject* tempGrabObj) override;
    void PressVirtual() override;

    void PlayBasketAnimNormal(int grabID);
    void PlayBasketAnimReverse();
    void SomethingFriedDelay();
    // Index of the first active basket object, or -1.
    int GetFryerObjectIndex() const;
    void EmptyFryerBasket();
    void PlayDeepFrySound();
    void StartFryLoopSound();
    void StopFryLoopSound();
    void ResetMaterials();
    void UpdateMaterials(bool toFried);
    static int getNuggetID(const std::string& nuggetName);
    bool canCollectFriedItems() const { return somethingFried; }
    // A fry task was started and has not been stopped by a lift (it stays so once done).
    bool isFrying() const { return static_cast<bool>(tempCor); }

private:
    Task fryCorutine();
    Task fadeOutFrySound();
    void SetMeshColliderConvex(bool convex);
    // The material a renderer of basket object `index` wears: 0 raw, 1 fried, 2 burned.
    std::shared_ptr<Material> LookFor(int index, const std::string& rendererName, int stage) const;

    bool somethingFried = false;
    int currentID = 0;
    TaskHandle tempCor;
    TaskHandle stopLoopSoundCor;
};
