/*
 * Renders small scenes through the engine and judges them by the pixels read back and by the
 * render system's counters for the latest frame. A test usually builds a camera and objects in the
 * shared world, takes an Image from Frame(), then probes pixels with At and Near or counts a
 * colour. Tests of work shared between objects or kept between frames draw the same scene in a
 * second way and compare the two images. The Draw2D tests step the world, submit commands, render
 * and read the frame themselves, in that order. Counters are read before the next frame is drawn,
 * since they describe the latest one.
 */
#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/CommandBufferPool.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderingData.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/ScriptableRenderPass.h"
#include "engine/render/ScriptableRenderer.h"
#include "engine/render/ScriptableRendererFeature.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

const Color kBg(0, 0, 0.4f);

// Exact byte equality, alpha included and with no tolerance. Only the bytes are compared, not
// width and height, so it is meant for images of the same size.
bool Same(const Image& a, const Image& b) { return a.rgba == b.rgba; }

// Pixels of colour `c` in a column band [x0, x1).
int CountIn(const Image& img, Color c, int x0, int x1) {
    int n = 0;
    // Each Near result adds 0 or 1. Since x1 is excluded, the bands [0, w/2) and [w/2, w) split
    // the image without counting a column twice.
    for (int y = 0; y < img.height; ++y)
        for (int x = x0; x < x1; ++x) n += RenderFixture::Near(RenderFixture::At(img, x, y), c);
    return n;
}

}  // namespace

TEST_F(RenderFixture, UnlitBoxShowsItsColourInTheMiddleAndTheBackgroundAround) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(1, 0, 0)));
    Image img = Frame();
    Keep(img, "unlit_box");
    // An unlit material must give its own colour whatever the lights are, so the middle pixel is
    // compared with plain red. Pixel (2, 2) is near a corner, clear of the box.
    EXPECT_TRUE(Near(At(img, kWidth / 2, kHeight / 2), Color(1, 0, 0))) << At(img, kWidth / 2, kHeight / 2).ToHex();
    EXPECT_TRUE(Near(At(img, 2, 2), kBg));
}

TEST_F(RenderFixture, OnlyTheRendererOnLayerEightIsOutlined) {
    MakeCamera({0, 0, -6}, {0, 0, 0}, kBg);
    // Both boxes have the same size and colour and mirror each other about the middle column, so
    // the layer is the one thing that can make the left half differ from the right.
    MakeBox({-1.6f, 0, 0}, {1.4f, 1.4f, 1.4f}, Flat(Color(0.8f, 0.8f, 0.8f)), 8);
    MakeBox({1.6f, 0, 0}, {1.4f, 1.4f, 1.4f}, Flat(Color(0.8f, 0.8f, 0.8f)), 6);
    Image img = Frame();
    Keep(img, "outline");
    const Color outline(1, 0, 1);
    int left = CountIn(img, outline, 0, kWidth / 2), right = CountIn(img, outline, kWidth / 2, kWidth);
    // The number of outline pixels depends on rasterisation, so the left half gets a loose lower
    // bound, while a single outline pixel on the right is already a failure.
    EXPECT_GT(left, 100);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(RenderSystem::Get()->stats().outlined, 1);
    // The outline is around the object, not over it.
    EXPECT_TRUE(Near(At(img, kWidth / 2 - 52, kHeight / 2), Color(0.8f, 0.8f, 0.8f)));
}

TEST_F(RenderFixture, MovingAnObjectToLayerEightOutlinesItAndBackRemovesIt) {
    MakeCamera({0, 0, -6}, {0, 0, 0}, kBg);
    MeshRenderer* box = MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(0.5f, 0.5f, 0.5f)), 6);
    const Color outline(1, 0, 1);
    // Shows that the outline colour is absent from the plain scene, so the pixels counted after
    // the layer changes can come only from the outline.
    EXPECT_EQ(Count(Frame(), outline), 0);
    // The layer changes on a live object between two frames, so the renderer has to look at it
    // again and not rely on what it was when the box was made.
    box->gameObject().SetLayer(8);
    EXPECT_GT(Count(Frame(), outline), 100);
    box->gameObject().SetLayer(6);
    EXPECT_EQ(Count(Frame(), outline), 0);
}

TEST_F(RenderFixture, ABlendShapeWeightMovesTheSilhouette) {
    MakeCamera({0, 0, -6}, {0, 0, 0}, kBg);
    std::string err;
    // The target changes only the height, from 1 to 3. The depth stays 1, so the front face keeps
    // its distance from the camera and its height on screen grows in proportion to its real
    // height.
    auto mesh = MeshBuilder::FromRecipeText(R"({"shape": "box", "size": [1, 1, 1],
        "blendShapes": [{"name": "tall", "target": {"size": [1, 3, 1]}}]})", &err);
    ASSERT_NE(mesh, nullptr) << err;
    SceneObject* o = World::Get().CreateObject("Bun");
    auto* r = o->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = mesh;
    r->sharedMaterials = {Flat(Color(0, 1, 0))};
    // Measures the silhouette as the number of green pixels in the middle column, which is the
    // box's height in rows.
    auto greenRows = [&](const Image& img) {
        int rows = 0;
        for (int y = 0; y < img.height; ++y) rows += Near(At(img, kWidth / 2, y), Color(0, 1, 0));
        return rows;
    };
    int rest = greenRows(Frame());
    r->SetBlendShapeWeight(0, 100);
    Image full = Frame();
    Keep(full, "blendshape_full");
    r->SetBlendShapeWeight(0, 50);
    int half = greenRows(Frame());
    // The later checks divide by rest. More than ten rows keeps the divisor from being zero and
    // limits what one row of rounding does to the ratios.
    EXPECT_GT(rest, 10);
    // Weight 100 gives the whole target, height 3 against 1. Weight 50 goes halfway, 1 + 0.5 * (3
    // - 1) = 2, so the expected ratios are 3 and 2.
    EXPECT_NEAR(double(greenRows(full)) / rest, 3.0, 0.25);
    EXPECT_NEAR(double(half) / rest, 2.0, 0.2);
}

TEST_F(RenderFixture, RenderScaleDrawsBigPixelsAtWindowSize) {
    MakeCamera({0, 0, -4}, {0, 0, 0}, kBg);
    SceneObject* o = World::Get().CreateObject("Spinning");
    o->transform().SetRotation(Quaternion::Euler(20, 35, 10));
    auto* r = o->AddComponent<MeshRenderer>();
    // A turned, lit sphere has shades that vary over its surface and a curved edge, so at full
    // scale neighbouring pixels differ and the block test has something to find.
    r->mesh = std::make_shared<Mesh>(MeshBuilder::Sphere(1.5f, 16, 12));
    r->sharedMaterials = {Material::Create("Retro/Lit")};
    World::Get().CreateObject("Sun")->AddComponent<Light>()->type = LightType::Directional;
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f);
    // Tells whether the image is made of n by n blocks of one colour. For each block, k runs over
    // its pixels, k % n across and k / n down, and compares three bytes, without alpha, to the
    // top-left pixel. The window's width and height must be multiples of n, or the last blocks
    // would reach past the image.
    auto blocksOf = [&](int n) {
        Image img = Frame();
        bool all = true;
        for (int y = 0; y < kHeight; y += n)
            for (int x = 0; x < kWidth; x += n)
                for (int k = 0; k < n * n; ++k)
                    all = all && std::memcmp(img.pixel(x + k % n, y + k / n), img.pixel(x, y), 3) == 0;
        return all;
    };
    // At a scale of 0.25 one scene pixel covers 1 / 0.25 = 4 window pixels each way, hence blocks
    // of 4.
    RenderPipelineSettings::active().SetRenderScale(0.25f);
    EXPECT_TRUE(blocksOf(4));
    Camera* cam = Camera::main();
    EXPECT_EQ(cam->scaledPixelWidth(), kWidth / 4);
    RenderPipelineSettings::active().SetRenderScale(1.0f);
    // The counter-check: at full scale not even 2 by 2 blocks are uniform, so the first result was
    // not owed to a flat or empty picture.
    EXPECT_FALSE(blocksOf(2));
}

TEST_F(RenderFixture, LightsSwitchedAtRunTimeChangeTheNextFrame) {
    // With no lamp burning, a white wall shows just this ambient light, which is where the 0.1
    // expected below comes from.
    RenderSettings::ambientLight = Color(0.1f, 0.1f, 0.1f);
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    // A finely divided wall: light is computed at vertices.
    SceneObject* wall = World::Get().CreateObject("Wall");
    auto* wr = wall->AddComponent<MeshRenderer>();
    // The rotation stands the plane upright, so that it faces the camera and the lamps on the
    // negative z side.
    wr->mesh = MeshBuilder::FromRecipeText(R"({"shape": "plane", "size": [3, 3], "subdivisions": 12, "rotation": [-90, 0, 0]})");
    wr->sharedMaterials = {Flat(Color(1, 1, 1), "Retro/Lit")};
    struct Case {
        LightType type;
        Vector3 pos, target;
    };
    for (Case c : {Case{LightType::Point, {0, 0, -1.5f}, {0, 0, 0}}, Case{LightType::Spot, {0, 0, -2}, {0, 0, 0}},
                   Case{LightType::Directional, {0, 0, -3}, {0, 0, 0}}}) {
        SceneObject* lo = World::Get().CreateObject("Lamp");
        lo->transform().SetPosition(c.pos);
        lo->transform().LookAt(c.target);
        auto* l = lo->AddComponent<Light>();
        l->type = c.type;
        l->intensity = 2;
        l->range = 6;
        l->spotAngle = 60;
        // The red channel is enough to measure brightness, as the wall is white. The same pixel is
        // read with the lamp on and then with its component disabled, with nothing else changed in
        // between.
        float lit = At(Frame(), kWidth / 2, kHeight / 2).r;
        l->SetEnabled(false);
        float off = At(Frame(), kWidth / 2, kHeight / 2).r;
        // The loop adds a new lamp to the same world each time round, so the old one is put out of
        // the scene before the next kind is tried.
        lo->SetActive(false);
        EXPECT_GT(lit, 0.6f) << int(c.type);
        EXPECT_NEAR(off, 0.1f, 0.03f) << int(c.type);
    }
}

TEST_F(RenderFixture, CopiesOfOneMeshAreDrawnTogetherAndLookAsIfDrawnOneByOne) {
    RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f);
    MakeCamera({0, 0, -8}, {0, 0, 0}, kBg);
    SceneObject* lamp = World::Get().CreateObject("Lamp");
    lamp->transform().SetPosition({1, 1, -3});
    auto* l = lamp->AddComponent<Light>();
    l->type = LightType::Point;
    l->intensity = 1.5f;
    l->range = 30;
    auto lit = Flat(Color(0.9f, 0.6f, 0.3f), "Retro/Lit");
    // One mesh object is given to all twelve boxes. Sharing this object, together with the
    // material, is what lets them be drawn in one call.
    auto shared = std::make_shared<Mesh>(MeshBuilder::Box({0.6f, 0.6f, 0.6f}));
    std::vector<MeshRenderer*> boxes;
    for (int i = 0; i < 12; ++i) {
        // Four columns and three rows: i % 4 gives x from -2.4 to 2.4 and i / 4 gives y from -1.2
        // to 1.2. For example, i = 5 lands at (-0.8, 0).
        MeshRenderer* r = MakeBox({-2.4f + 1.6f * float(i % 4), -1.2f + 1.2f * float(i / 4), 0}, {1, 1, 1}, lit);
        r->mesh = shared;
        // A different rotation for each box means that a joined draw which mixed up or repeated
        // the transforms would change the picture.
        r->transform().SetRotation(Quaternion::Euler(20.0f * float(i), 35.0f * float(i), 0));
        boxes.push_back(r);
    }
    // Mirrored, it turns its winding round and cannot join the others.
    boxes[5]->transform().SetLocalScale({-1, 1, 1});
    Image together = Frame();
    // Taken before the next Frame(), which replaces the counters.
    const int drawsTogether = RenderSystem::Get()->stats().drawCalls;
    EXPECT_EQ(RenderSystem::Get()->stats().renderers, 12);
    // Each box now gets its own copy of the same geometry. The picture should stay as it was, but
    // no two boxes share a mesh object any more, so each needs its own draw.
    for (MeshRenderer* r : boxes) r->mesh = std::make_shared<Mesh>(*shared);
    Image apart = Frame();
    const int drawsApart = RenderSystem::Get()->stats().drawCalls;
    Keep(together, "instanced_boxes");
    // Eleven copies in one draw and the mirrored one on its own, against twelve draws.
    EXPECT_EQ(drawsApart - drawsTogether, 10);
    // The tolerance of 1.5 / 255 forgives a rounding difference of one step in 255, as the two
    // ways of drawing may compute positions and light slightly differently.
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) differ += !Near(At(together, x, y), At(apart, x, y), 1.5f / 255.0f);
    EXPECT_EQ(differ, 0);
    // Two equally empty images would also have no differing pixels. At least 12 * 150 = 1800
    // pixels must therefore not be background.
    EXPECT_GT(kWidth * kHeight - Count(together, kBg), 12 * 150) << "every box is drawn";
}

TEST_F(RenderFixture, TheSkyTurnsWithItsRotation) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0.5f, 1}, kBg);
    cam->clearFlags = CameraClearFlags::Skybox;
    auto sky = Material::Create("Skybox/Retro");
    ASSERT_NE(sky, nullptr);
    // A dense field of stars gives the sky detail, so that turning it visibly moves something.
    sky->SetFloat("_StarDensity", 0.3f);
    RenderSettings::skybox = sky;
    Image a = Frame();
    Keep(a, "sky");
    // An unchanged sky must repeat exactly from frame to frame. Without this, the difference found
    // after turning it could come from something else, such as time.
    EXPECT_TRUE(Same(a, Frame()));
    sky->SetFloat("_Rotation", 90);
    EXPECT_FALSE(Same(a, Frame()));
    sky->SetFloat("_Rotation", 360);
    Image full = Frame();
    // A full turn should bring the sky back, but the rounding of the angle can shift the edges of
    // stars. Differences of up to 8 in a byte are ignored, and fewer than one byte in a hundred
    // may differ by more.
    int differing = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) differing += std::abs(int(a.rgba[i]) - int(full.rgba[i])) > 8;
    EXPECT_LT(differing, int(a.rgba.size() / 100));
}

TEST_F(RenderFixture, DecalsProjectOntoTheFloorInDrawOrder) {
    // The target is a hair off the point straight below. Looking exactly down would make the view
    // direction parallel to the up axis and leave the camera's roll undefined. The floor's top is
    // at y = -0.05 + 0.1 / 2 = 0, where the marks lie.
    MakeCamera({0, 5, 0}, {0, 0, 0.01f}, kBg);
    MakeBox({0, -0.05f, 0}, {10, 0.1f, 10}, Flat(Color(0.5f, 0.5f, 0.5f)));
    auto mark = [&](Vector3 pos, Color c, float order) {
        SceneObject* o = World::Get().CreateObject("Mark");
        o->transform().SetPosition(pos);
        o->transform().SetRotation(Quaternion::Euler(90, 0, 0));  // project downwards
        auto* d = o->AddComponent<DecalProjector>();
        d->material = Material::Create("Decal/Retro");
        d->material->SetColor(c);
        d->material->SetFloat("_DrawOrder", order);
        d->size = {1, 1, 1};
        d->pivot = {0, 0, 0};
        return d;
    };
    // Red is created first but has the higher draw order, so it can end on top only if _DrawOrder
    // decides and not the order of creation.
    mark({0.3f, 0, 0}, Color(1, 0, 0), 50);
    mark({-0.3f, 0, 0}, Color(0, 1, 0), 49);
    Image img = Frame();
    Keep(img, "decals");
    // Marks one unit wide at x = 0.3 and -0.3 cover -0.2 to 0.8 and -0.8 to 0.2. They overlap at
    // 0, green is alone at -0.6, and the floor is bare at 2.
    Vector3 overlap = Camera::main()->WorldToScreenPoint({0, 0, 0});
    Vector3 greenOnly = Camera::main()->WorldToScreenPoint({-0.6f, 0, 0});
    Vector3 outside = Camera::main()->WorldToScreenPoint({2, 0, 0});
    // WorldToScreenPoint counts y from the bottom while image rows run from the top, so the row
    // has to be flipped before it is looked up.
    auto px = [&](Vector3 s) { return At(img, int(s.x), kHeight - 1 - int(s.y)); };
    EXPECT_TRUE(Near(px(overlap), Color(1, 0, 0))) << px(overlap).ToHex();
    EXPECT_TRUE(Near(px(greenOnly), Color(0, 1, 0))) << px(greenOnly).ToHex();
    EXPECT_TRUE(Near(px(outside), Color(0.5f, 0.5f, 0.5f))) << px(outside).ToHex();
    EXPECT_EQ(RenderSystem::Get()->stats().decals, 2);
}

TEST_F(RenderFixture, ManyMarksAndAMarkAroundTheCameraAllLand) {
    MakeCamera({0, 2, -2}, {0, 0, 1}, kBg);
    MakeBox({0, -0.05f, 0}, {20, 0.1f, 20}, Flat(Color(0.5f, 0.5f, 0.5f)));
    // One material serves all the small marks, so the 900 of them differ only in their place.
    auto red = Material::Create("Decal/Retro");
    red->SetColor(Color(1, 0, 0));
    // A grid of small marks, each in its own place on the floor.
    std::vector<Vector3> spots;
    // Centres are 0.2 apart and marks are 0.1 wide, which leaves a strip of floor 0.1 wide between
    // neighbours.
    for (int z = 0; z < 30; ++z)
        for (int x = 0; x < 30; ++x) spots.push_back({-3 + x * 0.2f, 0, 0.5f + z * 0.2f});
    for (Vector3 p : spots) {
        SceneObject* o = World::Get().CreateObject("Mark");
        o->transform().SetPosition(p);
        o->transform().SetRotation(Quaternion::Euler(90, 0, 0));
        auto* d = o->AddComponent<DecalProjector>();
        d->material = red;
        d->size = {0.1f, 0.1f, 0.2f};
        d->pivot = {0, 0, 0};
    }
    Image img = Frame();
    Keep(img, "decal_grid");
    int inView = 0, near = 0, hit = 0;
    for (Vector3 p : spots) {
        Vector3 s = Camera::main()->WorldToScreenPoint(p);
        // Leaves out marks whose centre is off the screen or within a pixel of its edge. The whole
        // grid lies in front of the camera, so the projected points are meaningful.
        if (s.x < 1 || s.y < 1 || s.x > kWidth - 1 || s.y > kHeight - 1) continue;
        ++inView;
        if (p.z > 3) continue;  // farther marks are a pixel or two across
        ++near;
        hit += Near(At(img, int(s.x), kHeight - 1 - int(s.y)), Color(1, 0, 0));
    }
    // A lower bound and not an equality, because a mark whose centre is outside the view can still
    // reach into it and be drawn.
    EXPECT_GE(RenderSystem::Get()->stats().decals, inView);
    EXPECT_LT(RenderSystem::Get()->stats().decals, int(spots.size()));  // the rest lie outside the view
    EXPECT_EQ(hit, near);
    // Between the marks the floor shows.
    Vector3 gap = Camera::main()->WorldToScreenPoint({-2.9f, 0, 0.6f});
    EXPECT_TRUE(Near(At(img, int(gap.x), kHeight - 1 - int(gap.y)), Color(0.5f, 0.5f, 0.5f)));

    // A big mark whose box holds the camera is drawn as a box, from inside.
    auto green = Material::Create("Decal/Retro");
    green->SetColor(Color(0, 1, 0));
    green->SetFloat("_DrawOrder", 1);
    SceneObject* o = World::Get().CreateObject("Flood");
    o->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto* flood = o->AddComponent<DecalProjector>();
    flood->material = green;
    // Turned by 90 degrees, the depth of 6 runs vertically and reaches 3 above the floor. The
    // camera at height 2 is therefore inside the box.
    flood->size = {30, 30, 6};
    flood->pivot = {0, 0, 0};
    img = Frame();
    EXPECT_TRUE(Near(At(img, kWidth / 2, kHeight - 10), Color(0, 1, 0)));
    // The small marks are still in the scene, so the big one must come on top of their count.
    EXPECT_GE(RenderSystem::Get()->stats().decals, inView + 1);
}

// The tiled decal pass keeps each pixel's sum of marks while the marks and the view stay. Each
// case changes one thing under a still camera; the frame after it must be the frame drawn afresh
// (the camera turned away for a frame and back, so nothing kept is taken), and must differ from
// the frame before where the change is one that shows.
TEST_F(RenderFixture, DecalsKeptFromTheLastFrameShowWhatADrawAfreshShows) {
    struct Case {
        const char* name;
        // Whether the change must be visible. It guards against a case that passes because its
        // edit did nothing, and for the unchanged scene it demands an identical picture.
        bool shows;
        // Edits the scene after two frames have been drawn. The pattern is the texture shared by
        // all eight marks; each mark has its own material, so a case can alter one alone.
        std::function<void(std::vector<DecalProjector*>& marks, MeshRenderer& floor, MeshRenderer& box, Texture& pattern)> change;
    };
    const Case cases[] = {
        {"nothing changes", false, [](auto&, auto&, auto&, auto&) {}},
        {"a mark drawn over another", true,
         [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) {
             // The copy is shifted so that it partly overlaps mark 0 and takes the material of
             // mark 1, whose colour differs, so the place where they overlap changes.
             SceneObject* o = World::Get().Instantiate(marks[0]->gameObject());
             o->transform().SetPosition(marks[0]->transform().position() + Vector3(0.3f, 0, 0.2f));
             o->GetComponent<DecalProjector>()->material = marks[1]->material;
         }},
        {"a mark removed", true,
         [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) { World::Get().DestroyImmediate(&marks[2]->gameObject()); }},
        {"a mark faded", true, [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) { marks[3]->fadeFactor = 0.4f; }},
        {"a mark recoloured", true,
         [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) { marks[4]->material->SetColor(Color(0.1f, 0.9f, 0.2f)); }},
        {"a mark put under its neighbours", true,
         [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) { marks[1]->material->SetFloat("_DrawOrder", -1); }},
        {"a mark switched off", true,
         [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) { marks[5]->gameObject().SetActive(false); }},
        {"a mark grown", true, [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) { marks[6]->size = {1, 1, 1}; }},
        {"a box moved over marks", true,
         [](std::vector<DecalProjector*>&, MeshRenderer&, MeshRenderer& box, Texture&) { box.transform().SetPosition({-0.9f, 0.4f, 0.2f}); }},
        {"the floor raised under the marks", true,
         [](std::vector<DecalProjector*>&, MeshRenderer& floor, MeshRenderer&, Texture&) { floor.transform().SetPosition({0, 0.2f, 0}); }},
        {"the marks given another pattern", true,
         [](std::vector<DecalProjector*>& marks, MeshRenderer&, MeshRenderer&, Texture&) {
             auto stripes = std::make_shared<Texture>(TextureGenerator::Noise(16, Color(0.2f, 1, 1, 0.3f), Color(1, 1, 0.2f, 1), 4, 2, 9));
             for (DecalProjector* d : marks) d->material->SetMainTexture(stripes);
         }},
        {"the marks' pattern repainted", true,
         [](std::vector<DecalProjector*>&, MeshRenderer&, MeshRenderer&, Texture& pattern) {
             // Clears the red byte of each four-byte pixel in place. The marks keep the same
             // Texture object, so Touch() is what announces that its contents are new.
             for (size_t i = 0; i < pattern.image.rgba.size(); i += 4) pattern.image.rgba[i] = 0;
             pattern.image.Touch();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty world, so the edit of one cannot reach the next.
        World::Get().Reset();
        Camera* cam = MakeCamera({0, 5, 0}, {0, 0, 0.01f}, kBg);
        // The marks' boxes are 1 deep and centred on y = 0, so they reach 0.5 up and down. The
        // case that raises the floor by 0.2 therefore still has marks landing on it.
        MeshRenderer* floor = MakeBox({0, -0.05f, 0}, {10, 0.1f, 10}, Flat(Color(0.5f, 0.5f, 0.5f)));
        // Taller than the marks' boxes reach: no mark lands on its top.
        MeshRenderer* box = MakeBox({1.6f, 0.4f, -0.6f}, {0.8f, 0.8f, 0.8f}, Flat(Color(0.2f, 0.3f, 0.9f)));
        // Its alpha runs between 0.2 and 1, so lower marks show through upper ones and the sum in
        // a pixel depends on which marks are there and in what order.
        auto pattern = std::make_shared<Texture>(TextureGenerator::Noise(16, Color(1, 1, 1, 0.2f), Color(1, 1, 1, 1), 2, 1, 5));
        std::vector<DecalProjector*> marks;
        for (int i = 0; i < 8; ++i) {
            SceneObject* o = World::Get().CreateObject("Mark");
            // Marks 0.7 wide stand 0.4 apart, so neighbours overlap. Odd and even ones also differ
            // in colour, which makes a wrong order visible.
            o->transform().SetPosition({-1.4f + 0.4f * float(i), 0, (i % 2 ? 0.3f : -0.2f)});
            o->transform().SetRotation(Quaternion::Euler(90, 20.0f * float(i), 0));
            auto* d = o->AddComponent<DecalProjector>();
            d->material = Material::Create("Decal/Retro");
            d->material->SetColor(i % 2 ? Color(1, 0.2f, 0.1f) : Color(0.9f, 0.8f, 0.1f));
            d->material->SetMainTexture(pattern);
            d->size = {0.7f, 0.7f, 1};
            d->pivot = {0, 0, 0};
            marks.push_back(d);
        }
        // The first frame fills what the decal pass keeps, and the second is the one that can make
        // use of it. The picture to compare with is the second.
        Frame();
        Image before = Frame();
        c.change(marks, *floor, *box, *pattern);
        Image after = Frame();
        // Moving the camera changes the view, and a frame must be drawn there for the kept sums to
        // be dropped. Once it is back in place, the marks have to be summed again from nothing.
        cam->transform().SetPosition({0.5f, 5, 0});
        Frame();
        cam->transform().SetPosition({0, 5, 0});
        Image afresh = Frame();
        EXPECT_TRUE(Same(after, afresh));
        // Reads as: the picture changed exactly when the case says it should.
        EXPECT_EQ(!Same(before, after), c.shows);
        // The image is saved only on a mismatch, under the name of the case, to have something to
        // look at.
        if (!Same(after, afresh)) Keep(after, std::string("decals_kept_") + c.name);
    }
}

// Two cameras of different sizes draw the same marks in turn: each shows what it shows alone.
TEST_F(RenderFixture, TwoCamerasOfDifferentSizesShowTheSameMarksAsEachAlone) {
    Camera* whole = MakeCamera({0, 5, 0}, {0, 0, 0.01f}, kBg);
    Camera* corner = MakeCamera({0.4f, 3, -0.5f}, {0, 0, 0}, kBg);
    corner->gameObject().tag = "Untagged";
    // The greater depth draws this camera after the full one, so its quarter lies on top of the
    // larger picture.
    corner->depth = 1;
    // The rectangle is measured from the bottom left, so this is the upper right quarter of the
    // window. In image rows, which run from the top, that is y < kHeight / 2, as tested in region
    // below.
    corner->rect = Vector4(0.5f, 0.5f, 0.5f, 0.5f);
    MakeBox({0, -0.05f, 0}, {10, 0.1f, 10}, Flat(Color(0.5f, 0.5f, 0.5f)));
    auto pattern = std::make_shared<Texture>(TextureGenerator::Noise(16, Color(1, 1, 1, 0.2f), Color(1, 1, 1, 1), 2, 1, 5));
    std::vector<Vector3> spots;
    for (int i = 0; i < 6; ++i) {
        SceneObject* o = World::Get().CreateObject("Mark");
        spots.push_back({-1.0f + 0.4f * float(i), 0, 0.1f * float(i % 3)});
        o->transform().SetPosition(spots.back());
        o->transform().SetRotation(Quaternion::Euler(90, 30.0f * float(i), 0));
        auto* d = o->AddComponent<DecalProjector>();
        d->material = Material::Create("Decal/Retro");
        d->material->SetColor(Color(1, 0.3f, 0.1f));
        d->material->SetMainTexture(pattern);
        d->size = {0.7f, 0.7f, 1};
        d->pivot = {0, 0, 0};
    }
    // Gathers all four bytes of the pixels inside the corner, or of those outside it, in row
    // order, so that two frames can be compared exactly in that area alone.
    auto region = [](const Image& img, bool inCorner) {
        std::vector<uint8_t> out;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x >= kWidth / 2 && y < kHeight / 2) == inCorner) out.insert(out.end(), img.pixel(x, y), img.pixel(x, y) + 4);
        return out;
    };
    // Repeated frames make the two cameras take turns several times, so marks kept for one size of
    // view have the chance to leak into the other before the picture is taken.
    Frame();
    Frame();
    Image both = Frame();
    // With one camera off, a frame passes before the picture is taken, so what is compared is no
    // longer the first frame after the switch.
    corner->SetEnabled(false);
    Frame();
    Image wholeAlone = Frame();
    corner->SetEnabled(true);
    whole->SetEnabled(false);
    Frame();
    Image cornerAlone = Frame();
    // Checks that the marks are really seen: at each centre the colour must differ from the bare
    // grey floor. Otherwise the comparisons below could agree on pictures without marks.
    for (Vector3 p : spots) {
        Vector3 at = whole->WorldToScreenPoint(p);
        Color c = At(wholeAlone, int(at.x), kHeight - 1 - int(at.y));
        EXPECT_FALSE(Near(c, Color(0.5f, 0.5f, 0.5f))) << "no mark at " << p.x << ", " << p.z << ": " << c.ToHex();
    }
    // Outside the corner the full camera is alone in both pictures. Inside it, the shared frame
    // has to match the corner camera's own picture, because that one is drawn last.
    EXPECT_EQ(region(both, false), region(wholeAlone, false));
    EXPECT_EQ(region(both, true), region(cornerAlone, true));
    EXPECT_NE(region(both, true), region(wholeAlone, true)) << "the corner camera drew nothing of its own";
}

TEST_F(RenderFixture, ParticlesAreDrawnWhileTheyLive) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    SceneObject* o = World::Get().CreateObject("Burst");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    // With no steady emission, the burst at time 0 is the only source of particles. Zero speed and
    // a point shape keep its three particles in the middle of the view.
    ps->rateOverTime = 0;
    ps->startSpeed = 0;
    ps->startSize = 1.5f;
    ps->startLifetime = 0.5f;
    ps->startColor = Color(1, 1, 0);
    ps->shape = ParticleShape::Point;
    ps->looping = false;
    ps->bursts = {ParticleBurst{0, 3, 1, 0}};
    // Clears the system before starting it, so that it plays from the beginning with the values
    // just set.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    Image img = Frame();
    Keep(img, "particles");
    EXPECT_TRUE(Near(At(img, kWidth / 2, kHeight / 2), Color(1, 1, 0))) << At(img, kWidth / 2, kHeight / 2).ToHex();
    EXPECT_EQ(RenderSystem::Get()->stats().particles, 3);
    // Forty steps of 1/60 s make about 0.67 s, past the lifetime of 0.5 s, so no particle should
    // be left.
    for (int i = 0; i < 40; ++i) World::Get().Step(1.0 / 60.0);
    EXPECT_EQ(Count(Frame(), Color(1, 1, 0)), 0);
}

TEST_F(RenderFixture, ScreenCommandsDrawInPixelsFromTheTopLeftAndClip) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    Image tex = TextureGenerator::Solid(4, Color(1, 1, 1));
    // Setting green to 0 in a white pixel leaves red and blue, which is magenta. Marking a single
    // corner shows which way up the texture is drawn.
    tex.pixel(0, 0)[1] = 0;  // the top-left texel is magenta
    // Builds a rectangle from two triangles that share the diagonal from top left to bottom right,
    // with texture coordinates from 0 to 1 and v growing downwards like y.
    auto quad = [](float x, float y, float w, float h, uint32_t rgba) {
        DrawCmd2D c;
        Vertex2D a{x, y, 0, 0, rgba}, b{x + w, y, 1, 0, rgba}, d{x + w, y + h, 1, 1, rgba}, e{x, y + h, 0, 1, rgba};
        c.vertices = {a, b, d, a, d, e};
        return c;
    };
    World::Get().Step(1.0 / 60.0);
    // In the packed colour the lowest byte is red and the highest alpha, so 0xff0000ff is opaque
    // red and 0xff00ff00 opaque green.
    DrawCmd2D red = quad(10, 20, 30, 40, 0xff0000ffu);
    Draw2D::Submit(red);
    DrawCmd2D clipped = quad(100, 100, 50, 50, 0xff00ff00u);
    clipped.clip = true;
    clipped.clipX = 100, clipped.clipY = 100, clipped.clipW = 10, clipped.clipH = 10;
    Draw2D::Submit(clipped);
    DrawCmd2D textured = quad(200, 10, 40, 40, 0xffffffffu);
    // The command keeps a pointer to the image, so the image has to live until Render() has run.
    textured.texture = &tex;
    Draw2D::Submit(textured);
    RenderSystem::Get()->Render();
    Image img;
    ASSERT_TRUE(RenderSystem::Get()->ReadFrame(img));
    Keep(img, "screen_2d");
    // The red rectangle covers x 10 to 39 and y 20 to 59. Its first and last pixels are probed,
    // then points just outside both corners, so a shift of a pixel or two shows.
    EXPECT_TRUE(Near(At(img, 10, 20), Color(1, 0, 0)));
    EXPECT_TRUE(Near(At(img, 39, 59), Color(1, 0, 0)));
    EXPECT_TRUE(Near(At(img, 41, 61), kBg));
    EXPECT_TRUE(Near(At(img, 9, 19), kBg));
    // Clipping to 10 by 10 leaves exactly 100 green pixels of the 50 by 50 rectangle.
    EXPECT_EQ(CountIn(img, Color(0, 1, 0), 90, 160), 100);
    // Four texels over 40 pixels make 10 pixels each. Pixel (202, 12) falls in texel (0, 0), and
    // (235, 45) in texel (3, 3), which is still white.
    EXPECT_TRUE(Near(At(img, 202, 12), Color(1, 0, 1)));
    EXPECT_TRUE(Near(At(img, 235, 45), Color(1, 1, 1)));
    // Drawing uses up the submitted commands, so they are not repeated in the next frame.
    EXPECT_TRUE(Draw2D::cmds().empty());
}

// A picture on screen changed after its first frame: the next frame shows every changed row,
// whether it was touched whole or a band of rows at a time, once or several times in between.
TEST_F(RenderFixture, AScreenPictureChangedAfterItsFirstFrameShowsItsNewRows) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    struct Change {
        int row;
        bool whole;  // Touch() instead of TouchRows for this row
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
    };
    // The mixed cases go both ways round: a band after a whole touch must not narrow it, and a
    // whole touch after a band must not lose the band. Two separate bands check that the second
    // does not replace the first.
    const Case cases[] = {
        {"whole picture", {{1, true}}},
        {"one band", {{5, false}}},
        {"two bands before the next frame", {{1, false}, {6, false}}},
        {"a band after a whole touch", {{2, true}, {7, false}}},
        {"a whole touch after a band", {{7, false}, {2, true}}},
    };
    constexpr int kRows = 8, kTexel = 10;
    const Color before(1, 1, 1), after(1, 0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image tex = TextureGenerator::Solid(kRows, before);
        // Draws the picture from the same Image object each time, so a change to its pixels can be
        // noticed only through the touch calls. The vertices give no colour, and the checks rely
        // on the default leaving the texture untinted.
        auto show = [&] {
            World::Get().Step(1.0 / 60.0);
            DrawCmd2D q;
            const float s = float(kRows * kTexel);
            q.vertices = {{0, 0, 0, 0}, {s, 0, 1, 0}, {s, s, 1, 1}, {0, 0, 0, 0}, {s, s, 1, 1}, {0, s, 0, 1}};
            q.texture = &tex;
            Draw2D::Submit(q);
            RenderSystem::Get()->Render();
            Image img;
            EXPECT_TRUE(RenderSystem::Get()->ReadFrame(img));
            return img;
        };
        // This first frame shows the picture unchanged. Without it, the later frame would be the
        // first use of the image and would prove nothing about updates.
        show();
        for (const Change& ch : c.changes) {
            // Turns one row from white to magenta. The touch comes after the write, and for a band
            // it names the range from row up to but not including row + 1.
            for (int x = 0; x < kRows; ++x) tex.pixel(x, ch.row)[1] = 0;
            if (ch.whole) tex.Touch();
            else tex.TouchRows(ch.row, ch.row + 1);
        }
        Image img = show();
        for (int row = 0; row < kRows; ++row) {
            const bool changed = std::any_of(c.changes.begin(), c.changes.end(), [&](const Change& ch) { return ch.row == row; });
            // Samples the middle of the row on screen: row 5 covers y 50 to 59 and is read at 55,
            // away from its borders.
            const Color seen = At(img, kTexel * kRows / 2, row * kTexel + kTexel / 2);
            EXPECT_TRUE(Near(seen, changed ? after : before)) << "row " << row << ": " << seen.ToHex();
        }
    }
}

TEST_F(RenderFixture, WorldCommandsAreDrawnInTheSceneAndHiddenBehindWhatIsInFront) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    // The box's front face is at z = -1.5, nearer to the camera than the quad at z = 0, and it
    // stands before the left part of the quad.
    MakeBox({-1.5f, 0, -1}, {1, 1, 1}, Flat(Color(0, 0, 1)));
    World::Get().Step(1.0 / 60.0);
    DrawCmd2D c;
    c.worldSpace = true;
    c.world = Matrix4x4::TRS({0, 0, 0}, Quaternion::identity(), {1, 1, 1});
    Vertex2D a{-2, -1, 0, 0, 0xff00ffffu}, b{2, -1, 0, 0, 0xff00ffffu}, d{2, 1, 0, 0, 0xff00ffffu}, e{-2, 1, 0, 0, 0xff00ffffu};
    c.vertices = {a, b, d, a, d, e};
    Draw2D::Submit(c);
    RenderSystem::Get()->Render();
    Image img;
    ASSERT_TRUE(RenderSystem::Get()->ReadFrame(img));
    Keep(img, "world_2d");
    // At x = 1 nothing stands before the quad, so its yellow shows. The second point is the centre
    // of the box, where the blue must win although the quad extends behind it.
    Vector3 mid = Camera::main()->WorldToScreenPoint({1, 0, 0});
    Vector3 behind = Camera::main()->WorldToScreenPoint({-1.5f, 0, -1});
    EXPECT_TRUE(Near(At(img, int(mid.x), kHeight - 1 - int(mid.y)), Color(1, 1, 0)));
    EXPECT_TRUE(Near(At(img, int(behind.x), kHeight - 1 - int(behind.y)), Color(0, 0, 1)));
}

TEST_F(RenderFixture, TheCullingMaskHidesLayersFromTheCamera) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(1, 0, 0)), 5);
    // Clears bit 5 and leaves the others set, so the camera draws all layers but the box's. The
    // value -1 further down has all bits set.
    cam->cullingMask = ~(1 << 5);
    EXPECT_TRUE(Near(At(Frame(), kWidth / 2, kHeight / 2), kBg));
    cam->cullingMask = -1;
    EXPECT_TRUE(Near(At(Frame(), kWidth / 2, kHeight / 2), Color(1, 0, 0)));
}

TEST_F(RenderFixture, ADisabledRendererOrInactiveObjectIsNotDrawn) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    MeshRenderer* r = MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(1, 0, 0)));
    r->SetEnabled(false);
    EXPECT_TRUE(Near(At(Frame(), kWidth / 2, kHeight / 2), kBg));
    // The renderer is switched on again before its object is made inactive, so each of the two
    // switches is tested on its own.
    r->SetEnabled(true);
    r->gameObject().SetActive(false);
    EXPECT_TRUE(Near(At(Frame(), kWidth / 2, kHeight / 2), kBg));
    r->gameObject().SetActive(true);
    EXPECT_TRUE(Near(At(Frame(), kWidth / 2, kHeight / 2), Color(1, 0, 0)));
}

namespace {

// Turns the camera's image into its negative, through the pipeline's own command lists.
class InvertPass : public ScriptableRenderPass {
public:
    // Only the fragment stage is written here, so the included file has to supply the vertex stage
    // and the v_UV that is read.
    InvertPass() : material(Shader::FromSource("Test/Invert", R"(
#include "Fullscreen.glsl"
uniform sampler2D _MainTex;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0 - texture(_MainTex, v_UV).rgb, 1.0); }
#endif
)")) {
        renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
    }
    void Execute(ScriptableRenderContext& context, RenderingData& data) override {
        // A camera with post-processing off keeps its image as it is. The test of this pass uses
        // that to compare the two.
        if (!data.cameraData.postProcessEnabled) return;
        CommandBuffer* cmd = CommandBufferPool::Get("Invert");
        int tmp = Shader::PropertyToID("_InvertTemp");
        cmd->GetTemporaryRT(tmp, data.cameraData.pixelWidth, data.cameraData.pixelHeight);
        // The image is copied aside first because a shader cannot reliably read the target it is
        // writing. The second blit reads the copy and writes the negative back to the camera's
        // target.
        cmd->Blit(RenderTargetIdentifier::CameraTarget(), tmp);
        cmd->Blit(tmp, RenderTargetIdentifier::CameraTarget(), &material);
        context.ExecuteCommandBuffer(cmd);
        // The list goes back to the pool only after the context has been given it, and must not be
        // used here afterwards.
        CommandBufferPool::Release(cmd);
    }
    // The command list gets the address of this member, so the pass has to outlive the work
    // recorded in Execute.
    Material material;
};

class InvertFeature : public ScriptableRendererFeature {
public:
    // Must run before AddRenderPasses, which hands out the pass made here. Calling it again would
    // destroy the earlier pass.
    void Create() override { pass = std::make_unique<InvertPass>(); }
    // The renderer receives a plain pointer. The feature remains the owner and has to live as long
    // as the pass is queued.
    void AddRenderPasses(ScriptableRenderer& r, RenderingData&) override { r.EnqueuePass(pass.get()); }
    std::unique_ptr<InvertPass> pass;
};

}  // namespace

TEST_F(RenderFixture, ACustomPassBeforePostProcessingSeesTheWholeSceneAndWritesTheCameraImage) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, Color(0, 0, 0));
    MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(1, 0.25f, 0)));
    auto glass = Material::Create("Retro/UnlitTransparent");
    // Half blue over black gives a blue of 0.5, which the pass turns into 1 - 0.5 = 0.5. Blended
    // after the pass, over white, the blue would stay at 1, so the limit of 0.75 below tells the
    // two orders apart.
    glass->SetColor(Color(0, 0, 1, 0.5f));
    MakeBox({1.5f, 0, -1}, {1, 1, 1}, glass);
    RenderPipelineSettings::active().AddFeature<InvertFeature>();
    Image img = Frame();
    Keep(img, "custom_pass");
    // The negative of the black background is white, and that of the box's (1, 0.25, 0) is (0,
    // 0.75, 1).
    EXPECT_TRUE(Near(At(img, 2, 2), Color(1, 1, 1)));
    EXPECT_TRUE(Near(At(img, kWidth / 2, kHeight / 2), Color(0, 0.75f, 1)));
    Vector3 g = cam->WorldToScreenPoint({1.7f, 0, -1.5f});
    Color glassPx = At(img, int(g.x), kHeight - 1 - int(g.y));
    EXPECT_LT(glassPx.b, 0.75f) << glassPx.ToHex();  // the transparent box was drawn before the pass
    // The list must hold exactly one entry, the name under which the pass took its command buffer,
    // so it ran once.
    EXPECT_EQ(RenderSystem::Get()->stats().commandBuffers, std::vector<std::string>{"Invert"});
    // With this off the pass returns before recording a command, and the background is black
    // again.
    cam->renderPostProcessing = false;
    EXPECT_TRUE(Near(At(Frame(), 2, 2), Color(0, 0, 0)));
}

TEST_F(RenderFixture, AScreenshotIsThePngOfTheFrameShown) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, kBg);
    MakeBox({0, 0, 0}, {2, 2, 2}, Flat(Color(1, 0.5f, 0)));
    Image shown = Frame();
    std::string path = std::string(NG_TEST_ARTIFACTS) + "/render/screenshot.png";
    std::filesystem::create_directories(std::string(NG_TEST_ARTIFACTS) + "/render");
    // No frame is drawn between Frame() and this call, so the file and the image in memory should
    // show the same picture.
    ASSERT_TRUE(Renderer::SaveScreenshot(path));
    Image back;
    std::string err;
    ASSERT_TRUE(PngFile::Load(path, back, &err)) << err;
    EXPECT_EQ(back.width, kWidth);
    EXPECT_EQ(back.height, kHeight);
    // PNG loses nothing, so the bytes must match exactly after being written and read back.
    EXPECT_TRUE(Same(back, shown));
}

TEST_F(RenderFixture, EveryShippedShaderCompiles) {
    namespace fs = std::filesystem;
    fs::path root = fs::path(NG_CONTENT_DIR) / "shaders";
    std::vector<std::string> errors;
    // Gathers messages logged as errors while the shaders are prepared, so that a complaint in the
    // log fails the test even where Prepare returns true.
    int id = Debug::AddListener([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    int compiled = 0;
    for (auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".glsl") continue;
        // A shader's name is its path below the root, without extension and with forward slashes:
        // Retro/Lit.glsl becomes Retro/Lit.
        std::string name = fs::relative(e.path(), root).replace_extension().generic_string();
        std::string text;
        ASSERT_TRUE(Content::ReadFile(e.path().string(), text, nullptr));
        // A file lacking either stage is taken for a piece, unless it has an include that may
        // bring in the missing one.
        if (text.find("#ifdef FRAGMENT") == std::string::npos || text.find("#ifdef VERTEX") == std::string::npos) {
            // Pieces for including, unless they include a whole shader.
            if (text.find("#include") == std::string::npos) continue;
        }
        Shader* s = Shader::Find(name);
        // Files that have no shader under their name are passed over and not counted.
        if (!s) continue;
        EXPECT_TRUE(RenderSystem::Get()->Prepare(*s)) << name;
        ++compiled;
    }
    Debug::RemoveListener(id);
    // Guards against a loop that found or accepted almost nothing and would then report no errors.
    EXPECT_GE(compiled, 14);
    // The message is evaluated only when the check fails, that is when the list is not empty, so
    // front() is valid there.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RenderFixture, ACameraOverPartOfTheWindowLeavesTheRestCleared) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0}, Color(1, 0, 0));
    // Fills the whole window with red first. If the left half were not cleared later, this red
    // would still be seen there.
    Frame();
    // Over the right half only: the left half is the window's clear, not what was drawn before.
    cam->rect = Vector4(0.5f, 0, 0.5f, 1);
    Frame();
    Image img = Frame();
    // The two probes are in the middle of the left and right halves, far from the border between
    // them at kWidth / 2.
    EXPECT_TRUE(Near(At(img, kWidth / 4, kHeight / 2), Color::black)) << At(img, kWidth / 4, kHeight / 2).ToHex();
    EXPECT_TRUE(Near(At(img, kWidth * 3 / 4, kHeight / 2), Color(1, 0, 0))) << At(img, kWidth * 3 / 4, kHeight / 2).ToHex();
}

TEST_F(RenderFixture, PassTimingNamesThePassesOfTheFrameInOrderOnlyWhileOn) {
    MakeCamera({0, 5, 0}, {0, 0, 0.01f}, kBg);
    MakeBox({0, -0.05f, 0}, {10, 0.1f, 10}, Flat(Color(0.5f, 0.5f, 0.5f)));
    // Layer 8 gives the outline pass something to draw, and the mark below does the same for the
    // decal pass.
    MakeBox({0, 0.5f, 0}, {1, 1, 1}, Flat(Color(0, 1, 0)), 8);
    SceneObject* o = World::Get().CreateObject("Mark");
    o->transform().SetRotation(Quaternion::Euler(90, 0, 0));
    auto* d = o->AddComponent<DecalProjector>();
    d->material = Material::Create("Decal/Retro");
    Frame();
    EXPECT_TRUE(RenderSystem::Get()->passTimes().empty()) << "timed while off";
    RenderSystem::Get()->SetPassTiming(true);
    for (int i = 0; i < 6; ++i) Frame();
    std::vector<std::string> names;
    for (const PassTime& p : RenderSystem::Get()->passTimes()) {
        names.push_back(p.name);
        EXPECT_GE(p.wallMs, 0) << p.name;
        EXPECT_GE(p.gpuMs, 0) << p.name;
    }
    const std::vector<std::string> want = {"camera clear", "opaque", "sky", "outline", "decals", "transparent", "upscale", "world 2D", "screen 2D"};
    // Looks for the wanted names in order but allows others between them: the index moves on only
    // when the next wanted name turns up. If "opaque" came before "camera clear", the index would
    // stop at 1 unless a later "opaque" followed.
    size_t at = 0;
    for (const std::string& n : names)
        if (at < want.size() && n == want[at]) ++at;
    EXPECT_EQ(at, want.size()) << "passes timed: " << ::testing::PrintToString(names);
    // Switching off must also drop the old times, so the list has to be empty after the next
    // frame.
    RenderSystem::Get()->SetPassTiming(false);
    Frame();
    EXPECT_TRUE(RenderSystem::Get()->passTimes().empty());
}
