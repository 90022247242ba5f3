/*
 * Resolves a template name to a root object kept in a process-wide cache, building it through
 * SceneBuilder on the first request. A load checks the name, then the set of names being built,
 * and only then takes the prefetched document or reads the file. That set outlives a single call
 * because building a template can lead back into Get for a nested one.
 */
#include "engine/data/TemplateLibrary.h"

#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/data/Content.h"
#include "engine/data/ContentPrefetch.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/World.h"

namespace {
std::unordered_map<std::string, Ref<SceneObject>>& cache() {
    static std::unordered_map<std::string, Ref<SceneObject>> c;
    return c;
}
std::set<std::string>& loading() {
    static std::set<std::string> l;
    return l;
}
}  // namespace

SceneObject* TemplateLibrary::Get(const std::string& name, std::string* error) {
    auto it = cache().find(name);
    if (it != cache().end() && it->second) return it->second.get();
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        if (error) *error = "bad template name \"" + name + "\"";
        return nullptr;
    }
    // If A contains B and B contains A, the set holds both when A is asked for again, so the load
    // fails here instead of recursing without end.
    if (loading().count(name)) {
        if (error) *error = "template \"" + name + "\" contains itself";
        return nullptr;
    }
    // Each template inside a template is built by a nested load; a long chain would exhaust the stack.
    constexpr size_t kMaxNesting = 32;
    if (loading().size() >= kMaxNesting) {
        if (error) *error = "template \"" + name + "\" is nested inside more than " + std::to_string(kMaxNesting) + " templates";
        return nullptr;
    }
    std::string path = Content::Path("templates/" + name + ".json"), text, readError;
    nlohmann::json readAhead;
    const bool ahead = ContentPrefetch::Take(path, readAhead);
    if (!ahead && !Content::ReadFile(path, text, &readError)) {
        if (error) *error = "no template \"" + name + "\": " + readError;
        return nullptr;
    }
    loading().insert(name);
    Scene& holder = World::Get().templateScene();
    auto builder = ahead ? SceneBuilder::ForTemplate(path, &holder, std::move(readAhead)) : SceneBuilder::ForTemplate(path, &holder, text);
    bool ok = builder->RunToEnd();
    // The name must leave the set on failure too, or the next Get would report that the template
    // contains itself.
    loading().erase(name);
    if (!ok) {
        if (error) *error = builder->error();
        // A half-built template is of no use to anyone.
        if (builder->templateRoot()) holder.DetachRoot(builder->templateRoot());
        return nullptr;
    }
    SceneObject* root = builder->templateRoot();
    cache()[name] = root;
    return root;
}

void TemplateLibrary::Clear() { cache().clear(); }
