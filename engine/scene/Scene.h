#pragma once
#include <memory>
#include <string>
#include <vector>

class SceneObject;

// A tree of scene objects. A live scene runs its behaviours; the template library is a scene
// that never does.
class Scene {
public:
    Scene(std::string name, int buildIndex, bool live);
    ~Scene();

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool live() const { return live_; }

    // Takes ownership of a root object.
    SceneObject* AddRoot(std::unique_ptr<SceneObject> obj);
    std::unique_ptr<SceneObject> DetachRoot(SceneObject* obj);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    SceneObject* Find(const std::string& path) const;
    size_t ObjectCount() const;

private:
    friend class World;
    std::string name_;
    int buildIndex_;
    bool live_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};
