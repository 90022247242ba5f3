/*
 * Shared ground for the physics tests: a fixture that builds objects and steps the world, a
 * behaviour that records contacts, and a cylinder mesh generator. A test creates colliders with
 * the helpers, attaches a ContactLog where it wants to listen, advances time, and then reads the
 * log. Simulated time moves only when a test steps it, so results do not hang on the wall clock.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

// Writes down every contact callback its object receives, with the physics time it came at.
class ContactLog : public Behaviour {
public:
    struct Entry {
        std::string kind;
        // Not owned: it points at a collider in the world and must not be followed once that is
        // gone.
        Collider* other;
        double time;
    };
    std::vector<Entry> entries;
    std::vector<Collision> collisions;

    void OnTriggerEnter(Collider* c) override { entries.push_back({"enter", c, Time::fixedTime()}); }
    void OnTriggerStay(Collider* c) override { entries.push_back({"stay", c, Time::fixedTime()}); }
    void OnTriggerExit(Collider* c) override { entries.push_back({"exit", c, Time::fixedTime()}); }
    void OnCollisionEnter(const Collision& c) override {
        entries.push_back({"collision", c.collider, Time::fixedTime()});
        // Stored by value, as the reference is only given for the callback. The same event also
        // goes into entries, so both lists keep the order of arrival.
        collisions.push_back(c);
    }
    // Matches the whole word: "enter", "stay" and "exit" are trigger events, "collision" is a
    // solid contact. An unknown kind gives 0.
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Physics settings and the layer matrix at their defaults, around every test.
    EngineScope scope;

    // The position is set after the parent and is in world space, so a child is placed by where it
    // should be in the scene, not by its offset.
    SceneObject* Object(const std::string& name, const Vector3& pos, Transform* parent = nullptr) {
        SceneObject* o = World::Get().CreateObject(name, parent);
        o->transform().SetPosition(pos);
        return o;
    }
    BoxCollider* Box(const std::string& name, const Vector3& pos, const Vector3& size, Transform* parent = nullptr) {
        auto* b = Object(name, pos, parent)->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    // A static floor whose top is at y = 0.
    BoxCollider* Floor(float half = 10) { return Box("Floor", Vector3(0, -0.5f, 0), Vector3(2 * half, 1, 2 * half)); }
    Rigidbody* Body(Collider* c, float mass = 1) {
        auto* rb = c->gameObject().AddComponent<Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    // Frames of one physics step each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(0.02);
    }
    // Rounds to the nearest whole number of frames: 0.5 s at 0.02 gives 25. Without the 0.5, a
    // quotient a hair under 25 would be cut to 24.
    void Seconds(float s, double frame = 0.02) {
        int n = int(s / frame + 0.5);
        for (int i = 0; i < n; ++i) World::Get().Step(frame);
    }
};

// An upright cylinder as a triangle list (for convex mesh colliders).
inline void CylinderMesh(float radius, float height, int sides, std::vector<Vector3>& v, std::vector<uint32_t>& idx) {
    v.clear();
    idx.clear();
    for (int i = 0; i < sides; ++i) {
        float a = 2 * Mathf::PI * float(i) / float(sides);
        // Vertices go in pairs, so side i has its bottom corner at 2i and its top corner at 2i +
        // 1. The indices below rely on this.
        v.emplace_back(radius * std::cos(a), -height / 2, radius * std::sin(a));
        v.emplace_back(radius * std::cos(a), height / 2, radius * std::sin(a));
    }
    for (int i = 0; i < sides; ++i) {
        // The modulo closes the ring: with 12 sides, side 11 joins vertices 22 and 23 to 0 and 1.
        uint32_t a = uint32_t(2 * i), b = uint32_t(2 * ((i + 1) % sides));
        idx.insert(idx.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    // Each cap is a fan from its first corner, sides - 2 triangles in all, so 10 for 12 sides. The
    // top fan runs the other way round, so that both caps face outwards. Fewer than 3 sides give
    // no caps.
    for (int i = 1; i + 1 < sides; ++i) {
        idx.insert(idx.end(), {0, uint32_t(2 * i), uint32_t(2 * (i + 1))});
        idx.insert(idx.end(), {1, uint32_t(2 * (i + 1) + 1), uint32_t(2 * i + 1)});
    }
}
