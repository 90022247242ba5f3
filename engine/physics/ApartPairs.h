#pragma once
// A rule for Bullet's near callback, shared by the physics world and by the raw Bullet reference
// that the physics benchmarks (bench/physics) measure the world against.
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>

// The broad phase keeps pairs whose padded boxes overlap, so most of the pairs among loose items
// a hand apart are not near at all. Two convex shapes whose own boxes (which already reach past
// the contact threshold) are apart and whose manifold is empty would get no point from the narrow
// phase, and lose none: such a pair may be passed over. A pair's first pass is never skipped, so
// that its algorithm and manifold are made when they always were and the solver sees contacts in
// the same order.
bool ApartAndEmpty(const btBroadphasePair& pair);
