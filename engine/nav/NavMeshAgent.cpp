/*
 * Turns a destination into a list of corners and walks the object along it, frame by frame.
 * SetDestination fills the list, Update eats it from the front, and an empty list means there is
 * no path, which is what remainingDistance and hasPath read. Speed carries over between frames, so
 * a new path set in mid-walk does not start from rest.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Transform.h"

NG_TYPE(NavMeshAgent, Behaviour) {
    t.Field("speed", &NavMeshAgent::speed);
    t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
    t.Field("acceleration", &NavMeshAgent::acceleration);
    t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    t.Field("autoBraking", &NavMeshAgent::autoBraking);
    t.Field("updateRotation", &NavMeshAgent::updateRotation);
    t.Field("isStopped", &NavMeshAgent::isStopped);
    t.Method("ResetPath", &NavMeshAgent::ResetPath);
}

namespace {
constexpr float kArrived = 1e-3f;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    destination_ = target;
    std::vector<Vector3> corners;
    if (!NavMesh::CalculatePath(transform().position(), target, corners)) {
        corners_.clear();
        return false;
    }
    // The first corner is where the agent stands.
    corners.erase(corners.begin());
    corners_ = std::move(corners);
    return true;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    ResetPath();
    velocity_ = Vector3::zero;
    speed_ = 0;
    Vector3 onMesh;
    // When no mesh lies within 4 units the object stays put, but its path and speed are already
    // gone.
    if (!NavMesh::SamplePosition(position, onMesh, 4)) return false;
    transform().SetPosition(onMesh);
    return true;
}

void NavMeshAgent::ResetPath() { corners_.clear(); }

float NavMeshAgent::remainingDistance() const {
    if (corners_.empty()) return 0;
    Vector3 at = transform().position();
    float d = 0;
    for (const Vector3& c : corners_) {
        d += Vector3::Distance(at, c);
        at = c;
    }
    return d;
}

void NavMeshAgent::Update() {
    float dt = Time::deltaTime();
    if (dt <= 0) return;
    float remaining = remainingDistance();
    if (corners_.empty() || isStopped || remaining <= std::max(stoppingDistance, kArrived)) {
        // Arriving drops the path; isStopped keeps it, so the walk resumes once the flag is
        // cleared.
        if (!corners_.empty() && !isStopped) corners_.clear();
        velocity_ = Vector3::zero;
        speed_ = 0;
        return;
    }

    // Speed up towards `speed`, and brake so as to come to rest where the walk ends.
    float target = speed;
    // From v² = 2·a·d, the highest speed that can still brake in the distance left. With
    // acceleration 8, 0.25 units left allow 2 units per second, and a speed of 3.5 starts to fall
    // about 0.77 units before the stop.
    if (autoBraking && acceleration > 0)
        target = std::min(target, std::sqrt(2 * acceleration * std::max(remaining - stoppingDistance, 0.0f)));
    speed_ = acceleration > 0 ? (speed_ < target ? std::min(target, speed_ + acceleration * dt) : target) : target;
    float step = std::min(speed_ * dt, remaining - stoppingDistance);

    Vector3 start = transform().position();
    Vector3 at = start;
    while (step > 0 && !corners_.empty()) {
        Vector3 to = corners_.front();
        float d = Vector3::Distance(at, to);
        if (d <= step) {
            at = to;
            step -= d;
            corners_.erase(corners_.begin());
        } else {
            at = at + (to - at) * (step / d);
            step = 0;
        }
    }
    // A step past a corner ends on the next leg, so the straight line from start may cut across;
    // the slide keeps the result on the mesh.
    at = NavMesh::MoveAlongSurface(start, at);
    transform().SetPosition(at);
    velocity_ = (at - start) / dt;

    Vector3 flat(velocity_.x, 0, velocity_.z);
    if (updateRotation && flat.magnitude() > 1e-4f) {
        Quaternion facing = Quaternion::LookRotation(flat.normalized());
        transform().SetRotation(Quaternion::RotateTowards(transform().rotation(), facing, angularSpeed * dt));
    }
    if (corners_.empty() || remainingDistance() <= std::max(stoppingDistance, kArrived)) {
        corners_.clear();
        speed_ = 0;
    }
}
