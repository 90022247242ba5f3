#pragma once
// Private to engine/physics: the hooks by which Bullet hands the world its pairs and contact points.
#include <memory>

#include "engine/physics/PhysicsWorld.h"

// Friction and restitution of a pair, and the tagging of new contact points with their colliders.
void InstallContactCallbacks();
// Keeps pairs the layers rule out, triggers and fixed-against-fixed out of the broad phase.
std::unique_ptr<btOverlapFilterCallback> MakeOverlapFilter();
// The dynamics world that records the velocities bodies bring into contact and builds islands
// from touching bodies only.
std::unique_ptr<btDiscreteDynamicsWorld> MakeDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                                                           btCollisionConfiguration* c);
// Checks a pair's layers again before its narrow phase.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
