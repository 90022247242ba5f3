/*
 * Lays out the benchmark's items from a fixed random seed, so every call with the same `pile`
 * value gives the same positions and rotations to whichever physics world is built from them.
 */
#include "CounterScene.h"

#include "engine/core/Random.h"
#include "engine/render/MeshBuilder.h"

CounterScene CounterScene::Make(bool pile) {
    CounterScene s;
    s.counterSize = Vector3(10, 0.9f, pile ? 1.2f : 2.0f);
    // The sides alone: the collider's hull is the same with or without the caps.
    Mesh cylinder = MeshBuilder::Cylinder(s.cylinderRadius, s.cylinderHeight, 12, false);
    s.cylinderVertices = std::move(cylinder.vertices);
    s.cylinderIndices = std::move(cylinder.indices);
    Random::InitState(3);
    for (int i = 0; i < kItems; ++i) {
        Vector3 at;
        if (pile) {
            // Each layer has five rows of 50: item 307 is in layer 1 with k = 57, so column 7 of
            // row 1.
            int layer = i / 250, k = i % 250;
            at = Vector3(-4.8f + float(k % 50) * 0.196f, 1.0f + 0.15f * float(layer), -0.45f + float(k / 50) * 0.22f);
        } else {
            at = Vector3(-4.9f + float(i % 50) * 0.2f, 1.0f, -0.9f + float(i / 50) * 0.2f);
        }
        at += Vector3(Random::Range(-0.03f, 0.03f), Random::Range(0.0f, 0.2f), Random::Range(-0.03f, 0.03f));
        Quaternion rot = Quaternion::Euler(Random::Range(0.0f, 30.0f), Random::Range(0.0f, 360.0f), 0);
        s.items.push_back({at, rot, i % 2 == 1});
    }
    return s;
}
