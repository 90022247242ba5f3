#pragma once
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit.h"

class Collider;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// World settings and queries. Layer masks are bit sets over the 32 layers. Queries use the poses
// of the last physics step (call SyncTransforms, or set autoSyncTransforms, to see transforms moved
// since) and read layers and trigger flags as they are now. Results come in a stable order.
class Physics {
public:
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // Makes the physics world step with every frame, first of the systems; called at start-up.
    static void AddToWorld();

    static inline Vector3 gravity{0.0f, -9.81f, 0.0f};
    // Whether queries hit triggers when they say UseGlobal.
    static inline bool queriesHitTriggers = true;
    // Whether every query first takes in transforms moved since the last step.
    static inline bool autoSyncTransforms = false;

    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it starts in are not hit.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // Colliders touching or inside the volume, in the order they were enabled.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                             const Quaternion& orientation = Quaternion::identity(), int layerMask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation = Quaternion::identity(),
                         int layerMask = AllLayers, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

    // The collision matrix: every pair of layers collides until told otherwise.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // The collision shape the simulation built for `c` (null before its first step): colliders
    // whose shapes come out the same once scaled (kind, size, mesh) share one.
    static const void* CollisionShapeOf(const Collider& c);
    // How many collision shapes are alive; a shape goes with the last collider that uses it.
    static int CollisionShapeCount();

    // Takes in transforms moved by code since the last step.
    static void SyncTransforms();
    // One physics step of `step` seconds outside the frame loop, with its contact callbacks.
    static void Simulate(float step);
};
