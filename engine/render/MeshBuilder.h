#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

class LoadContext;

// Low-poly meshes from recipes: the shapes the diner is made of. Every shape is centred on the
// origin with Y up; the content recipe (docs/content.md) adds placement, colour, material slot
// and blend shapes, and groups shapes into one mesh.
class MeshBuilder {
public:
    static Mesh Box(Vector3 size = Vector3::one);
    // Faces up (+Y).
    static Mesh Plane(Vector2 size = Vector2::one, int subdivisions = 1);
    // Faces -Z, towards a camera looking along +Z.
    static Mesh Quad(Vector2 size = Vector2::one);
    static Mesh Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 12, bool caps = true);
    // Apex at the top.
    static Mesh Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    static Mesh Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // `height` includes both half spheres.
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int rings = 4);
    // Lies in the XZ plane around Y.
    static Mesh Torus(float radius = 0.5f, float tube = 0.15f, int segments = 16, int sides = 8);
    // Turns a profile of (radius, height) points, listed bottom to top, around Y.
    static Mesh Lathe(const std::vector<Vector2>& profile, int segments = 12, bool smooth = true, bool caps = true);
    // Pushes a simple polygon in the XY plane along Z, centred on z = 0.
    static Mesh Extrude(const std::vector<Vector2>& outline, float depth = 0.1f);

    // A recipe object from content; null (and the context's error set) when it is wrong.
    static std::shared_ptr<Mesh> FromRecipe(const nlohmann::json& recipe, LoadContext& ctx);
    // The recipes of a file read ahead (ContentPrefetch's preparer): the work of building them from
    // its text, which FromRecipe takes when it meets the same recipe in the same file at the same
    // JSON pointer; a recipe not built yet when it is met is built there as before.
    static std::function<void()> PrepareRecipes(const std::string& file, const std::string& text);
    // The same from JSON text, for code and tests.
    static std::shared_ptr<Mesh> FromRecipeText(const std::string& json, std::string* error = nullptr);
};
