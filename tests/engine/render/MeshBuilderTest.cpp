/*
 * Checks generated meshes as geometry: triangles must be closed off by valid indices, wound
 * outwards and of the stated size. Recipes in JSON go through the same builder and add parts,
 * colours, submeshes and blend shapes, with errors that name the place in the JSON. Recipes may
 * also be built ahead of loading and picked up later by file and position. The final test applies
 * blend shape weights through a SkinnedMeshRenderer, which deforms a mesh of its own and leaves
 * the shared one as it was.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/data/LoadContext.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

namespace {

// Every triangle of a closed convex shape around the origin faces away from the origin.
int InwardTriangles(const Mesh& m) {
    int bad = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // Triangles squeezed to a line or point, as can occur at a pole, have no direction to
        // judge. The cross product's length is twice the area, so this skips those where it is
        // below 1e-6.
        if (n.sqrMagnitude() < 1e-12f) continue;
        // For a convex shape around the origin, the triangle's centre is itself an outward
        // direction. An edge-on triangle, with a dot product of 0, counts as bad too.
        if (Vector3::Dot(n, (a + b + c) / 3.0f) <= 0) ++bad;
    }
    return bad;
}

// One shape with the full extent its bounds should have along x, y and z.
struct ShapeCase {
    const char* name;
    Mesh mesh;
    Vector3 size;
};

}  // namespace

TEST(MeshBuilder, ShapesAreClosedOutwardFacingAndOfTheirSize) {
    // Sizes follow from the arguments: the torus measures 2 * (1 + 0.25) = 2.5 across and 2 * 0.25
    // = 0.5 in height, and the capsule's 3 includes its round ends. The lathe profile starts and
    // ends at radius 0, which closes it at both ends.
    std::vector<ShapeCase> cases = {
        {"box", MeshBuilder::Box({1, 2, 3}), {1, 2, 3}},
        {"cylinder", MeshBuilder::Cylinder(0.5f, 2, 16), {1, 2, 1}},
        {"cone", MeshBuilder::Cone(1, 2, 16), {2, 2, 2}},
        {"sphere", MeshBuilder::Sphere(1, 16, 12), {2, 2, 2}},
        {"capsule", MeshBuilder::Capsule(0.5f, 3, 16, 4), {1, 3, 1}},
        {"torus", MeshBuilder::Torus(1, 0.25f, 24, 8), {2.5f, 0.5f, 2.5f}},
        {"lathe", MeshBuilder::Lathe({{0, -1}, {1, -1}, {1, 1}, {0, 1}}, 16, false), {2, 2, 2}},
        {"extrude", MeshBuilder::Extrude({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0.5f), {2, 2, 0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = c.mesh;
        ASSERT_GT(m.vertexCount(), 0);
        EXPECT_EQ(m.indices.size() % 3, 0u);
        EXPECT_EQ(m.normals.size(), m.vertices.size());
        EXPECT_EQ(m.uv.size(), m.vertices.size());
        // Fatal on purpose, since InwardTriangles below uses these indices to read vertices
        // unchecked.
        for (auto i : m.indices) ASSERT_LT(i, uint32_t(m.vertexCount()));
        for (auto& n : m.normals) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-3f);
        // A torus is not convex: the triangles around its hole rightly face the origin. It has a
        // test of its own below.
        if (std::string(c.name) != "torus") {
            EXPECT_EQ(InwardTriangles(m), 0);
        }
        Vector3 s = m.bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 0.05f);
        EXPECT_NEAR(s.y, c.size.y, 0.05f);
        EXPECT_NEAR(s.z, c.size.z, 0.05f);
    }
}

TEST(MeshBuilder, TorusFacesAwayFromItsTube) {
    Mesh m = MeshBuilder::Torus(1, 0.25f, 24, 8);
    int bad = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        Vector3 centre = (a + b + c) / 3.0f;
        // The nearest point on the circle through the middle of the tube. Normalizing is enough
        // because that circle has radius 1; another major radius would need scaling by it. From
        // there to the triangle's centre is the outward direction.
        Vector3 ring = Vector3(centre.x, 0, centre.z).normalized();
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), centre - ring) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0);
}

TEST(MeshBuilder, RecipesPlaceColourAndSlotTheirParts) {
    std::string err;
    auto m = MeshBuilder::FromRecipeText(R"({"shape": "group", "parts": [
        {"shape": "cylinder", "radius": 0.5, "height": 0.05, "color": "#FFFFFF"},
        {"shape": "sphere", "radius": 0.15, "position": [0, 0.05, 0], "scale": [1, 0.4, 1], "color": "#FFC000", "submesh": 1}]})",
                                         &err);
    ASSERT_NE(m, nullptr) << err;
    ASSERT_EQ(m->subMeshCount(), 2);
    EXPECT_GT(m->subMeshes[0].indexCount, 0);
    EXPECT_GT(m->subMeshes[1].indexCount, 0);
    // Submeshes lie back to back in one index list, so the second begins where the first ends.
    EXPECT_EQ(m->subMeshes[1].indexStart, m->subMeshes[0].indexCount);
    ASSERT_EQ(m->colors.size(), m->vertices.size());
    // The yolk's vertices are yellow and sit on top of the white.
    for (int k = m->subMeshes[1].indexStart; k < m->subMeshes[1].indexStart + m->subMeshes[1].indexCount; ++k) {
        uint32_t v = m->indices[size_t(k)];
        EXPECT_NEAR(m->colors[v].b, 0.0f, 1e-3f);
        // The sphere's lowest point is 0.05 - 0.15 * 0.4 = -0.01, less a small tolerance.
        EXPECT_GT(m->vertices[v].y, 0.05f - 0.15f * 0.4f - 1e-3f);
    }
    // A part is scaled about its own origin and then moved: 0.05 + 0.15 * 0.4 = 0.11. Moving first
    // would give (0.05 + 0.15) * 0.4 = 0.08.
    EXPECT_NEAR(m->bounds().max().y, 0.05f + 0.06f, 1e-3f);
}

TEST(MeshBuilder, BlendShapesFromTargetsAndFromSelectionsMergeByName) {
    std::string err;
    auto m = MeshBuilder::FromRecipeText(R"({"shape": "group", "parts": [
        {"shape": "cylinder", "radius": 0.5, "height": 0.2, "position": [0, -0.2, 0]},
        {"shape": "lathe", "profile": [[0.5, 0], [0.45, 0.2], [0, 0.3]], "position": [0, 0.1, 0],
         "blendShapes": [{"name": "wide", "target": {"profile": [[0.7, 0], [0.6, 0.2], [0, 0.3]]}}]}],
        "blendShapes": [{"name": "lift", "select": {"axis": "y", "above": 0}, "offset": [0, 0.5, 0]}]})",
                                         &err);
    ASSERT_NE(m, nullptr) << err;
    ASSERT_EQ(m->blendShapeCount(), 2);
    // Shapes of the parts come before those of the group, so "wide" is 0 and "lift" is 1. An
    // unknown name gives -1.
    EXPECT_EQ(m->GetBlendShapeIndex("wide"), 0);
    EXPECT_EQ(m->GetBlendShapeIndex("lift"), 1);
    EXPECT_EQ(m->GetBlendShapeIndex("nothing"), -1);
    const BlendShape& lift = m->blendShapes[1];
    for (int v = 0; v < m->vertexCount(); ++v) {
        // The selection goes by the vertex's place in the finished group, after the parts were
        // moved, and a vertex exactly at 0 is not above it.
        float expected = m->vertices[size_t(v)].y > 0 ? 0.5f : 0.0f;
        EXPECT_NEAR(lift.deltaVertices[size_t(v)].y, expected, 1e-4f);
    }
    // The bottom part has no "wide" shape: it does not move.
    Mesh bottom = MeshBuilder::Cylinder(0.5f, 0.2f, 12);
    // The first part's vertices come first in the merged mesh, so a cylinder built alone tells how
    // far to look. Parts without the shape still get entries, all zero, which keeps the deltas
    // parallel to the vertices.
    for (int v = 0; v < bottom.vertexCount(); ++v) EXPECT_EQ(m->blendShapes[0].deltaVertices[size_t(v)], Vector3::zero);
    // The bounds hold the shapes' extremes, so moved vertices are never culled away.
    EXPECT_NEAR(m->bounds().max().y, 0.4f + 0.5f, 1e-3f);
}

namespace {
// The sizes are asserted before the loops index both meshes. A fatal failure here leaves this
// helper but not the test that called it. Positions and normals must match exactly, with no
// tolerance, while texture coordinates and colours are compared by count.
void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        EXPECT_EQ(a.vertices[i], b.vertices[i]) << i;
        EXPECT_EQ(a.normals[i], b.normals[i]) << i;
    }
    EXPECT_EQ(a.indices, b.indices);
    EXPECT_EQ(a.uv.size(), b.uv.size());
    EXPECT_EQ(a.colors.size(), b.colors.size());
    ASSERT_EQ(a.subMeshCount(), b.subMeshCount());
    for (int s = 0; s < a.subMeshCount(); ++s) EXPECT_EQ(a.subMeshes[size_t(s)].indexCount, b.subMeshes[size_t(s)].indexCount);
    ASSERT_EQ(a.blendShapes.size(), b.blendShapes.size());
}
}  // namespace

// Recipes built ahead from a file's text reach the loader that meets the same recipe at the same
// place; a place whose recipe changed since, or work never done, builds in place as before.
TEST(MeshBuilder, RecipesBuiltAheadAreTakenOnlyWhereTheSameRecipeStands) {
    const std::string file = "/prepared/Scene.json";
    const std::string text = R"({"objects": [
        {"components": [{"type": "MeshFilter", "mesh": {"shape": "cylinder", "radius": 0.3, "height": 0.2, "segments": 9}}]},
        {"components": [{"type": "MeshFilter", "mesh": {"shape": "group", "parts": [
            {"shape": "box", "size": [1, 2, 3], "color": "#FF0000"},
            {"shape": "sphere", "radius": 0.2, "position": [0, 1, 0], "submesh": 1}],
            "blendShapes": [{"name": "Squash", "scale": [1, 0.5, 1]}]}}]}]})";
    struct Case {
        const char* name;
        bool runWork;
        const char* changedTo;  // the recipe the loader finds at the first place, when it changed
    };
    const Case cases[] = {
        {"built ahead and unchanged", true, nullptr},
        {"the recipe changed since", true, R"({"shape": "cylinder", "radius": 0.6, "height": 0.2, "segments": 5})"},
        {"never built ahead", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns the work as a callable instead of doing it, so the caller chooses when it runs.
        // The third case never calls it, and loading must still succeed.
        auto work = MeshBuilder::PrepareRecipes(file, text);
        ASSERT_TRUE(work);
        if (c.runWork) work();
        nlohmann::json doc = nlohmann::json::parse(text);
        // Only the first object's recipe is replaced; the second still matches what was prepared,
        // so one run covers a changed and an unchanged place.
        if (c.changedTo) doc["objects"][0]["components"][0]["mesh"] = nlohmann::json::parse(c.changedTo);
        for (int object = 0; object < 2; ++object) {
            const nlohmann::json& recipe = doc["objects"][object]["components"][0]["mesh"];
            // Both contexts have the same tokens but different files. Nothing was prepared for the
            // second file, so its mesh is built on the spot and serves as the reference.
            LoadContext loader, elsewhere;
            loader.file = file;
            loader.tokens = {"objects", std::to_string(object), "components", "0", "mesh"};
            elsewhere.file = "/elsewhere/Scene.json";
            elsewhere.tokens = loader.tokens;
            auto taken = MeshBuilder::FromRecipe(recipe, loader);
            auto inPlace = MeshBuilder::FromRecipe(recipe, elsewhere);
            ASSERT_TRUE(taken && inPlace) << loader.error << elsewhere.error;
            // Wherever the mesh came from, it must equal the one built in place. In the changed
            // case, a mesh left from the old recipe would have 9 segments instead of 5 and differ
            // here.
            ExpectSameMesh(*taken, *inPlace);
        }
    }
}

TEST(MeshBuilder, BadRecipesNameTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The pointer leads to the offending key, as in /parts/1/size for the second part of a group.
    // A target with another segment count cannot be matched vertex by vertex with its base, and
    // three points on one line enclose no area.
    for (Case c : {
             Case{R"({"shape": "blob"})", "(recipe): /shape: unknown shape \"blob\""},
             Case{R"({"shape": "box", "radius": 1})", "(recipe): /radius: unknown key of a box"},
             Case{R"({"shape": "sphere", "segments": 2})", "(recipe): /segments: must be between 3 and 256"},
             Case{R"({"shape": "group", "parts": [{"shape": "box"}, {"shape": "box", "size": [1, 2]}]})",
                  "(recipe): /parts/1/size: expected [x, y, z]"},
             Case{R"({"shape": "cylinder", "blendShapes": [{"name": "x", "target": {"segments": 20}}]})",
                  "(recipe): /blendShapes/0/target: the target has"},
             Case{R"({"shape": "lathe", "profile": [[0, 0]]})", "(recipe): /profile: needs at least 2 points"},
             Case{R"({"shape": "extrude", "outline": [[0, 0], [1, 0], [2, 0]]})", "(recipe): /outline: the outline encloses no area"},
         }) {
        std::string err;
        EXPECT_EQ(MeshBuilder::FromRecipeText(c.json, &err), nullptr) << c.json;
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
    }
}

TEST(MeshBuilder, ExtrusionOfAConcaveOutlineCoversItsAreaOnce) {
    // An L: area 3 of unit squares.
    Mesh m = MeshBuilder::Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.2f);
    float capArea = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        Vector3 n = Vector3::Cross(b - a, c - a);
        // Counts the cap facing -z and leaves out the other cap and the side walls, whose normals
        // have no z part. Overlapping triangles would push the sum above 3, and filling in the
        // notch would make it 3.5.
        if (std::fabs(n.z) > 0.99f * n.magnitude() && n.z < 0) capArea += n.magnitude() * 0.5f;
    }
    EXPECT_NEAR(capArea, 3.0f, 1e-4f);
}

TEST(SkinnedMeshRenderer, WeightsMoveVerticesByAHundredth) {
    EngineScope scope;
    auto mesh = MeshBuilder::FromRecipeText(R"({"shape": "box", "blendShapes": [{"name": "up", "select": {"axis": "y", "above": 0}, "offset": [0, 2, 0]}]})");
    ASSERT_NE(mesh, nullptr);
    auto* r = World::Get().CreateObject("Bun")->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    // With all weights at 0 no copy is made: the renderer hands out the shared mesh itself.
    EXPECT_EQ(r->deformedMesh(), mesh.get());
    r->SetBlendShapeWeight(0, 25);
    const Mesh* d = r->deformedMesh();
    ASSERT_NE(d, mesh.get());
    for (int v = 0; v < d->vertexCount(); ++v) {
        float base = mesh->vertices[size_t(v)].y;
        // Weights run in hundredths: 25 of an offset of 2 moves a vertex by 0.5. The base is read
        // from the shared mesh afterwards, so this also shows that it was not deformed.
        EXPECT_NEAR(d->vertices[size_t(v)].y, base + (base > 0 ? 0.5f : 0.0f), 1e-5f);
    }
    uint32_t version = d->version();
    r->SetBlendShapeWeight(0, 25);
    // Setting the same weight again keeps the version, so an unchanged mesh does not look new to
    // whoever compares versions.
    EXPECT_EQ(r->deformedMesh()->version(), version);
    r->SetBlendShapeWeight(0, 30);
    EXPECT_NE(r->deformedMesh()->version(), version);
    r->SetBlendShapeWeight(5, 100);
    // The box has a single shape, so index 5 is out of range: the write is ignored, the read gives
    // 0 and the weight at index 0 stays.
    EXPECT_EQ(r->GetBlendShapeWeight(5), 0.0f);
    EXPECT_EQ(r->GetBlendShapeWeight(0), 30.0f);
}
