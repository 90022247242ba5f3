#pragma once
#include <string>

class SceneObject;

// Templates from content/templates/<name>.json, loaded once into the world's template scene
// (which never runs) and copied by Instantiate.
class TemplateLibrary {
public:
    // The template's root object, loading it on first use; null with `error` set when it cannot.
    static SceneObject* Get(const std::string& name, std::string* error = nullptr);
    static void Clear();
};
