/*
 * Decides which objects count as live and builds the keys that sort them.
 */
#include "engine/scene/Registered.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

bool registered::IsLive(const SceneObject& o) {
    World& w = World::Get();
    return o.activeInHierarchy() && (o.scene() == &w.activeScene() || o.scene() == &w.persistentScene());
}

std::vector<int> registered::HierarchyKey(const SceneObject& o) {
    std::vector<int> key;
    for (const SceneObject* s = &o; s; s = s->parentObject()) key.push_back(s->transform().GetSiblingIndex());
    key.push_back(o.scene() == &World::Get().activeScene() ? 0 : 1);
    // Sibling index 2 under a root at index 1 of the active scene collects 2, 1, 0, reversed to 0,
    // 1, 2.
    std::reverse(key.begin(), key.end());
    return key;
}
