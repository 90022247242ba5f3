#pragma once
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/data/LoadContext.h"

class Scene;
class SceneObject;

// Builds a scene (or a template) from its JSON one object at a time, so that a background load
// can spread the work over frames. Nothing it builds runs until the scene is activated.
class SceneBuilder {
public:
    ~SceneBuilder();

    // A scene file: {"objects": [...]}.
    static std::unique_ptr<SceneBuilder> ForScene(const std::string& file, const std::string& name, int buildIndex);
    // A template file: one object, built into `holder` (a scene that never runs). `text` is the
    // file's content when the caller has already read it.
    static std::unique_ptr<SceneBuilder> ForTemplate(const std::string& file, Scene* holder, const std::string& text = "");
    // A template whose file was read and parsed ahead (ContentPrefetch).
    static std::unique_ptr<SceneBuilder> ForTemplate(const std::string& file, Scene* holder, nlohmann::json&& doc);
    // Builds from text already in memory (tests).
    static std::unique_ptr<SceneBuilder> FromText(const std::string& file, const std::string& text, const std::string& name,
                                                  int buildIndex);

    // Does one unit of work; false once finished or failed.
    bool Step();
    bool RunToEnd();
    bool done() const { return done_; }
    bool failed() const { return ctx_.failed(); }
    const std::string& error() const { return ctx_.error; }
    float progress() const { return total_ == 0 ? 0.0f : float(doneUnits_) / float(total_ + 1); }

    std::unique_ptr<Scene> TakeScene();
    SceneObject* templateRoot() const { return templateRoot_; }

private:
    SceneBuilder();
    bool Parse();
    bool BuildObject(const nlohmann::json& j, SceneObject* parent, const std::string& pointer);
    bool ReadObjectProperties(const nlohmann::json& j, SceneObject& obj, bool instance);
    bool ReadComponent(const nlohmann::json& j, SceneObject& obj, bool instance);
    bool Resolve();
    SceneObject* ResolvePath(const std::string& path) const;
    static size_t CountObjects(const nlohmann::json& j);

    struct Work {
        const nlohmann::json* json;
        SceneObject* parent;
        std::string pointer;
    };

    LoadContext ctx_;
    std::string text_;
    std::unique_ptr<nlohmann::json> doc_;
    bool parsed_ = false, resolved_ = false, done_ = false;
    bool haveDoc_ = false;  // doc_ came parsed: Parse only checks its shape
    bool isTemplate_ = false;
    std::unique_ptr<Scene> scene_;
    Scene* target_ = nullptr;
    SceneObject* templateRoot_ = nullptr;
    std::deque<Work> queue_;
    size_t total_ = 0, doneUnits_ = 0;
};
