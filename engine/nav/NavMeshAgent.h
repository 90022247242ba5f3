#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

// Walks its object over the navigation mesh to a destination: follows the corners of the
// shortest path, speeds up and brakes with `acceleration`, stops `stoppingDistance` short of the
// goal, and turns towards its motion at `angularSpeed`.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    // Degrees per second.
    float angularSpeed = 120;
    float acceleration = 8;
    float stoppingDistance = 0;
    bool autoBraking = true;
    bool updateRotation = true;
    bool isStopped = false;

    // Plans a path from where the agent stands; false when the mesh offers none.
    bool SetDestination(const Vector3& target);
    // Puts the agent on the mesh at `position` at once, forgetting its path.
    bool Warp(const Vector3& position);
    void ResetPath();

    Vector3 destination() const { return destination_; }
    Vector3 velocity() const { return velocity_; }
    bool hasPath() const { return !corners_.empty(); }
    // Paths are found at once, so one is never pending.
    bool pathPending() const { return false; }
    // Along the path still to walk; 0 once arrived or without a path.
    float remainingDistance() const;
    const std::vector<Vector3>& pathCorners() const { return corners_; }

    void Update() override;

private:
    std::vector<Vector3> corners_;
    Vector3 destination_;
    Vector3 velocity_;
    float speed_ = 0;
};
