/*
 * Checks the path from shader files to what a renderer draws with: shaders declare properties and
 * render state, materials start from those defaults, renderers share a material or take their own
 * copy, and scene JSON names or inlines all of it. The ContentDir tests point the content folder
 * at a temporary one that links to the real shaders, write asset files into it and run a
 * SceneBuilder over JSON text, so files must be written before Build is called. The last test
 * covers the texture recipes directly on their pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/SceneBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

TEST(Shader, ReadsPropertiesDefaultsAndRenderStateFromTheFile) {
    Shader* s = Shader::Find("Retro/LitTransparent");
    ASSERT_NE(s, nullptr);
    // Queue and state are checked together: a transparent shader blends by alpha and leaves depth
    // unwritten, so that surfaces behind it can still be drawn.
    EXPECT_EQ(s->renderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(s->state().blend, BlendMode::Alpha);
    EXPECT_FALSE(s->state().zwrite);
    const ShaderProperty* base = s->FindProperty(Shader::PropertyToID("_BaseColor"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, ShaderPropertyType::Vector);
    EXPECT_EQ(base->defaultValue, Vector4(1, 1, 1, 1));
    const ShaderProperty* tex = s->FindProperty(Shader::PropertyToID("_MainTex"));
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->type, ShaderPropertyType::Texture);
    // Engine uniforms from the shared include are not material properties.
    for (auto& p : s->properties()) EXPECT_EQ(p.name[0], '_');
    EXPECT_EQ(Shader::Find("Retro/Lit")->renderQueue(), RenderQueue::Geometry);
    // An unknown name yields null rather than a fallback shader, which is why the other tests
    // assert the pointer before using it.
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);
}

TEST(Shader, TheThreeEffectShadersDeclareWhatTheirPassesSet) {
    struct Case {
        const char* shader;
        std::vector<const char*> props;
    };
    for (const Case& c : {Case{"PostEffect/Dithering", {"_MainTex", "_PatternIndex", "_DitherThreshold", "_DitherStrength", "_DitherScale"}},
                          Case{"PostEffect/Fog", {"_MainTex", "_FogDensity", "_FogDistance", "_FogColor", "_FogNear", "_FogFar",
                                                  "_FogAltScale", "_FogThinning", "_NoiseScale", "_NoiseStrength"}},
                          Case{"PostEffect/Pixelation", {"_MainTex", "_WidthPixelation", "_HeightPixelation", "_ColorPrecision"}}}) {
        Shader* s = Shader::Find(c.shader);
        ASSERT_NE(s, nullptr) << c.shader;
        // A failure prints both the shader and the property, since one loop covers many pairs.
        for (const char* p : c.props) EXPECT_TRUE(s->HasProperty(Shader::PropertyToID(p))) << c.shader << " " << p;
    }
    // HasProperty says nothing about the type, so the integer uniform has its type checked apart;
    // declaring it as a float would pass the loop above.
    EXPECT_EQ(Shader::Find("PostEffect/Dithering")->FindProperty(Shader::PropertyToID("_PatternIndex"))->type, ShaderPropertyType::Int);
    EXPECT_TRUE(Shader::Find("Retro/Liquid")->HasProperty(Shader::PropertyToID("_WaveHeight")));
}

TEST(Shader, BadSourceIsRefusedWithFileAndLine) {
    struct Case {
        const char* source;
        const char* error;
    };
    for (Case c : {Case{"#pragma blend sometimes\n#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n", "(bad):1: blend is off"},
                   Case{"uniform float _X = sin(1.0);\n#ifdef VERTEX\n#endif\n#ifdef FRAGMENT\n#endif\n", "(bad):1: the initializer of _X"},
                   Case{"#ifdef VERTEX\n#endif\n", "(bad):1: a shader has both stages"},
                   Case{"\n#include \"Missing.glsl\"\n", "(bad):2: cannot include \"Missing.glsl\""},
                   Case{"#include \"../../../../etc/passwd\"\n", "(bad):1: cannot include \"../../../../etc/passwd\": includes stay inside"},
                   Case{"#include \"/etc/passwd\"\n", "(bad):1: cannot include \"/etc/passwd\": includes stay inside"}}) {
        std::string err;
        EXPECT_EQ(Shader::FromSource("bad", c.source, &err), nullptr);
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test: the wording after the expected part may change freely.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
    }
}

TEST(Material, StartsWithTheShaderDefaultsAndCopiesAreIndependent) {
    auto m = Material::Create("Retro/Lit");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->color(), Color(1, 1, 1, 1));
    EXPECT_TRUE(m->HasProperty("_SnapResolution"));
    // The shader does not declare _DrawOrder. Setting it stores the value on the material itself,
    // and from then on HasProperty reports it, so a material can carry values its shader never
    // reads.
    EXPECT_FALSE(m->HasProperty("_DrawOrder"));
    m->SetFloat("_DrawOrder", 49);
    EXPECT_TRUE(m->HasProperty("_DrawOrder"));
    m->SetColor(Color::red);
    Material copy(*m);
    // A copy takes over the values but gets an id of its own, so anything keyed by id keeps the
    // two apart.
    EXPECT_NE(copy.id(), m->id());
    EXPECT_EQ(copy.color(), Color::red);
    EXPECT_EQ(copy.GetFloat("_DrawOrder"), 49);
    copy.SetColor(Color::blue);
    copy.SetFloat("_DrawOrder", 50);
    // The original keeps red and 49 after the copy went to blue and 50: neither declared nor added
    // properties are stored in common.
    EXPECT_EQ(m->color(), Color::red);
    EXPECT_EQ(m->GetFloat("_DrawOrder"), 49);
    // Reading a float that was neither declared nor set gives 0 and is no error.
    EXPECT_EQ(m->GetFloat("_Unknown"), 0.0f);
    auto tex = Texture::white();
    m->SetMainTexture(tex);
    EXPECT_EQ(m->mainTexture(), tex);
    // The copy was made before the texture was set, so it still has none.
    EXPECT_EQ(copy.mainTexture(), nullptr);
    EXPECT_EQ(Material::Create("No/Such/Shader"), nullptr);
}

TEST(Material, ARendererCopiesItsMaterialOnFirstUseAndLeavesTheSharedOneAlone) {
    EngineScope scope;
    auto shared = Material::Create("Retro/Lit");
    auto* a = World::Get().CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = World::Get().CreateObject("B")->AddComponent<MeshRenderer>();
    a->sharedMaterials = {shared};
    b->sharedMaterials = {shared};
    // The first call to material() makes the copy; the second returns the same one, so changes
    // made through it last.
    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);
    own->SetColor(Color::green);
    EXPECT_EQ(shared->color(), Color::white);
    // b never asked for its own material, so it still points at the shared one and a's green does
    // not reach it.
    EXPECT_EQ(b->sharedMaterial(), shared);
    auto burned = Material::Create("Retro/Unlit");
    a->SetMaterial(burned);
    // A material handed over with SetMaterial already counts as the renderer's own, so material()
    // returns it without another copy.
    EXPECT_EQ(a->material(), burned);
    a->SetSharedMaterial(shared);
    // Going back to a shared material ends that ownership: the next material() call copies again
    // instead of exposing the shared one to edits.
    EXPECT_NE(a->material(), shared);
}

namespace {

// A content folder of our own, with the real shaders in it.
class ContentDir : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        namespace fs = std::filesystem;
        // Process id and test name make the folder unique, so test processes running side by side
        // do not write into or delete each other's files.
        dir_ = fs::temp_directory_path() / ("ng_render_content_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "materials");
        fs::create_directories(dir_ / "meshes");
        fs::create_directories(dir_ / "textures");
        // Content::Dir() has to be read before SetDir below replaces it; in the other order the
        // link would point at itself.
        fs::create_symlink(fs::path(Content::Dir()) / "shaders", dir_ / "shaders");
        Content::SetDir(dir_.string());
    }
    // remove_all deletes the symbolic link without following it, so the real shaders stay.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next call. The folder in rel must be one that SetUp created.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    // Runs the load to its end in one go. A failed load is not reported here: callers look at
    // failed() and error() before they take the scene.
    std::unique_ptr<SceneBuilder> Build(const std::string& json) {
        auto b = SceneBuilder::FromText("scene.json", json, "scene", 0);
        b->RunToEnd();
        return b;
    }

    std::filesystem::path dir_;
};

}  // namespace

TEST_F(ContentDir, MeshRenderersComeFromRecipesAndNamedOrInlineMaterials) {
    Write("materials/Wood.json", R"({"shader": "Retro/Lit", "properties": {
        "_BaseColor": [0.8, 0.6, 0.4], "_MainTex": {"recipe": "wood", "size": 16, "planks": 2}, "_SnapResolution": 120}})");
    Write("meshes/Counter.json", R"({"shape": "box", "size": [3, 1, 0.8]})");
    auto b = Build(R"({"objects": [
        {"name": "Counter", "components": [{"type": "MeshRenderer", "mesh": "Counter", "materials": ["Wood", "Wood"]}]},
        {"name": "Cup", "components": [{"type": "MeshRenderer",
            "mesh": {"shape": "lathe", "profile": [[0.3, 0], [0.35, 0.6]]},
            "materials": [{"shader": "Retro/Unlit", "properties": {"_BaseColor": "#FF000080"}}]}]}]})");
    ASSERT_FALSE(b->failed()) << b->error();
    World::Get().ReplaceActiveSceneNow(b->TakeScene());
    auto* counter = World::Get().activeScene().Find("Counter")->GetComponent<MeshRenderer>();
    auto* cup = World::Get().activeScene().Find("Cup")->GetComponent<MeshRenderer>();
    ASSERT_TRUE(counter && cup);
    EXPECT_NEAR(counter->mesh->bounds().size().x, 3.0f, 1e-4f);
    ASSERT_EQ(counter->sharedMaterials.size(), 2u);
    // Naming "Wood" twice gives one material object, and Material::Load returns that same object,
    // so these compare pointers and not contents.
    EXPECT_EQ(counter->sharedMaterials[0], counter->sharedMaterials[1]);
    EXPECT_EQ(counter->sharedMaterials[0], Material::Load("Wood"));
    EXPECT_EQ(counter->sharedMaterials[0]->GetFloat("_SnapResolution"), 120);
    auto tex = counter->sharedMaterials[0]->mainTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 16);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_EQ(cup->sharedMaterial()->color(), Color(1, 0, 0, 128 / 255.0f));
    // A copy of the object shares its mesh and materials.
    SceneObject* copy = World::Get().Instantiate(counter->gameObject());
    auto* cr = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(cr->mesh, counter->mesh);
    EXPECT_EQ(cr->sharedMaterial(), counter->sharedMaterial());
}

TEST_F(ContentDir, ContentErrorsNameTheFileAndThePointer) {
    Write("materials/Typo.json", R"({"shader": "Retro/Lit", "properties": {"_BaseColour": "#FFFFFF"}})");
    struct Case {
        const char* scene;
        const char* error;
    };
    // An error inside a named asset is reported against that asset's own file; the other errors
    // point into the scene. The pointer counts array entries from 0, so the first material of the
    // first component is /objects/0/components/0/materials/0.
    for (Case c : {
             Case{R"({"objects": [{"components": [{"type": "MeshRenderer", "materials": ["Typo"]}]}]})",
                  "/materials/Typo.json: /properties/_BaseColour: shader \"Retro/Lit\" has no property \"_BaseColour\""},
             Case{R"({"objects": [{"components": [{"type": "MeshRenderer", "materials": ["Nothing"]}]}]})",
                  "scene.json: /objects/0/components/0/materials/0: no materials asset \"Nothing\""},
             Case{R"({"objects": [{"components": [{"type": "MeshRenderer", "materials": [{"shader": "Retro/Nope"}]}]}]})",
                  "scene.json: /objects/0/components/0/materials/0/shader: no shader \"Retro/Nope\""},
             Case{R"({"objects": [{"components": [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": "big"}}]}]})",
                  "scene.json: /objects/0/components/0/mesh/size: expected [x, y, z]"},
             Case{R"({"objects": [{"components": [{"type": "MeshRenderer", "materials": [{"shader": "Retro/Lit",
                  "properties": {"_MainTex": {"recipe": "marble"}}}]}]}]})",
                  "scene.json: /objects/0/components/0/materials/0/properties/_MainTex/recipe: unknown texture recipe \"marble\""},
         }) {
        auto b = Build(c.scene);
        EXPECT_TRUE(b->failed());
        // A search anywhere in the text, because the material's path begins with the temporary
        // folder, which differs from run to run.
        EXPECT_NE(b->error().find(c.error), std::string::npos) << b->error();
    }
}

TEST(TextureGenerator, RecipesAreRepeatableAndLookTheirPart) {
    Image a = TextureGenerator::Wood(32, Color(0.6f, 0.4f, 0.2f), Color(0.3f, 0.2f, 0.1f), 4, 0.3f, 5);
    Image b = TextureGenerator::Wood(32, Color(0.6f, 0.4f, 0.2f), Color(0.3f, 0.2f, 0.1f), 4, 0.3f, 5);
    EXPECT_EQ(a.rgba, b.rgba);
    // The last argument alone changes, from 5 to 6, and that must be enough to alter the pixels.
    EXPECT_NE(a.rgba, TextureGenerator::Wood(32, Color(0.6f, 0.4f, 0.2f), Color(0.3f, 0.2f, 0.1f), 4, 0.3f, 6).rgba);
    // 32 pixels over 4 tiles make tiles 8 wide, with red grout one pixel wide at columns 0, 8, 16
    // and 24. Row 3 runs through the inside of a tile row. Red at 255 rules out a black tile and
    // green at 0 rules out a white one.
    Image tiles = TextureGenerator::Tiles(32, 4, Color::white, Color::black, Color(1, 0, 0), 1, 1);
    for (int i = 0; i < 32; i += 8) {
        EXPECT_EQ(tiles.pixel(i, 3)[0], 255);  // grout column
        EXPECT_EQ(tiles.pixel(i, 3)[1], 0);
    }
    // Column 3 lies in the first tile and column 11 in the second. The limits leave room for
    // slight variation in a tile's shade.
    EXPECT_GT(tiles.pixel(3, 3)[1], 200);  // a white tile
    EXPECT_LT(tiles.pixel(11, 3)[1], 30);  // its black neighbour
    Image label = TextureGenerator::Label(64, 16, "KETCHUP", Color::red, Color::white, 1);
    // Letters are red on white, so a pixel with no green is ink. The text has 7 letters, and the
    // total must exceed 8 pixels a letter on average.
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) ink += label.pixel(x, y)[1] == 0;
    EXPECT_GT(ink, 7 * 8);
    EXPECT_EQ(label.pixel(0, 0)[1], 255);
    Image noise = TextureGenerator::Noise(32, Color::black, Color::white, 4, 1, 3);
    // Tiles seamlessly: the first column continues the last.
    int jump = 0;
    // Takes the largest step in red across the wrap from column 31 to column 0. A visible seam
    // between black and white could reach 255.
    for (int y = 0; y < 32; ++y) jump = std::max(jump, std::abs(int(noise.pixel(0, y)[0]) - int(noise.pixel(31, y)[0])));
    EXPECT_LT(jump, 40);
}
