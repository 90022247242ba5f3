/*
 * Renders real frames through the retro effects and judges them by the pixels read back. Each test
 * builds a small scene, adds effects to the one shared profile and compares the frame with a plain
 * render, or counts its blocks, colours or changes between neighbours. All three features stay in
 * the pipeline throughout, so an effect missing from the profile has to leave the picture alone.
 * Exact image equality is used wherever nothing may change.
 */
#include <cstring>
#include <set>

#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"
#include "engine/render/Volume.h"
#include "game/render/DitheringRenderFeature.h"
#include "game/render/FogRenderFeature.h"
#include "game/render/PixelationRenderFeature.h"
#include "tests/engine/render/RenderFixture.h"

namespace {

// A wall of colourful noise filling the view, boxes near and far, and the three effects in the
// pipeline, driven by one global volume.
class RetroPixels : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip raised in the base set-up only returns from that function, so this one has to
        // stop as well.
        if (IsSkipped()) return;
        auto& p = RenderPipelineSettings::active();
        p.AddFeature<PSX::FogRenderFeature>();
        p.AddFeature<PSX::DitheringRenderFeature>();
        p.AddFeature<PSX::PixelationRenderFeature>();
        camera = MakeCamera({0, 0, 0}, {0, 0, 1});
        profile = std::make_shared<VolumeProfile>();
        World::Get().CreateObject("Volume")->AddComponent<Volume>()->sharedProfile = profile;
    }

    void Wall(float z = 60) {
        auto m = Material::Create("Retro/Unlit");
        m->SetMainTexture(std::make_shared<Texture>(TextureGenerator::Noise(64, Color(0.1f, 0.2f, 0.9f), Color(1, 0.8f, 0.1f), 16, 2, 7)));
        // A box 2z wide at distance z reaches 45 degrees to each side, which is what lets it fill
        // the view at whatever distance is passed.
        MakeBox({0, 0, z}, {z * 2, z * 2, 1}, m);
    }

    Image Plain() {
        // Remembers the setting instead of simply switching it back on, so a test that has
        // post-processing off keeps it off.
        bool post = camera->renderPostProcessing;
        camera->renderPostProcessing = false;
        Image img = Frame();
        camera->renderPostProcessing = post;
        return img;
    }

    static std::set<uint32_t> Colours(const Image& img) {
        std::set<uint32_t> s;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const uint8_t* p = img.pixel(x, y);
                // Packs red, green and blue into one integer and leaves alpha out, so (1, 2, 3)
                // becomes 1 + 512 + 196608 = 197121.
                s.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
            }
        return s;
    }
    static float Brightness(Color c) { return (c.r + c.g + c.b) / 3; }

    Camera* camera = nullptr;
    std::shared_ptr<VolumeProfile> profile;
};

bool SameImage(const Image& a, const Image& b) { return a.width == b.width && a.height == b.height && a.rgba == b.rgba; }

}  // namespace

TEST_F(RetroPixels, PixelationGridMatchesTheSetting) {
    Wall();
    // Passing true marks the parameters as overridden, so assigning value is enough; otherwise the
    // stack would keep the defaults.
    auto* pix = profile->Add<PSX::Pixelation>(true);
    pix->colorPrecision.value = 256;
    struct Case {
        float cellsX, cellsY;
        int block;
    };
    for (Case c : {Case{32, 24, 8}, Case{64, 48, 4}, Case{16, 12, 16}}) {
        pix->widthPixelation.value = c.cellsX;
        pix->heightPixelation.value = c.cellsY;
        Image img = Frame();
        Keep(img, "pixelation_" + std::to_string(c.block));
        // mixedBlocks counts pixels that differ from the first pixel of their block; edges counts
        // blocks whose right-hand neighbour starts with another colour.
        int mixedBlocks = 0, edges = 0;
        for (int by = 0; by < kHeight; by += c.block)
            for (int bx = 0; bx < kWidth; bx += c.block) {
                const uint8_t* first = img.pixel(bx, by);
                for (int y = by; y < by + c.block; ++y)
                    for (int x = bx; x < bx + c.block; ++x)
                        if (std::memcmp(img.pixel(x, y), first, 3) != 0) ++mixedBlocks;
                if (bx + c.block < kWidth && std::memcmp(img.pixel(bx + c.block, by), first, 3) != 0) ++edges;
            }
        // With 8-pixel blocks there are 32 by 24 of them, and edges must pass 384. Cells twice as
        // wide would give at most 15 changes in each of 24 rows, 360, and fail.
        EXPECT_EQ(mixedBlocks, 0) << "cells of " << c.block << " pixels";
        // Neighbouring cells differ, so the grid is not coarser than asked.
        EXPECT_GT(edges, (kWidth / c.block) * (kHeight / c.block) / 2) << "cells of " << c.block << " pixels";
    }
}

TEST_F(RetroPixels, DistinctColoursFallWithColourPrecision) {
    Wall();
    auto* pix = profile->Add<PSX::Pixelation>(true);
    size_t before = SIZE_MAX;
    for (float precision : {16.0f, 4.0f, 2.0f, 1.0f}) {
        pix->colorPrecision.value = precision;
        Image img = Frame();
        Keep(img, "precision_" + std::to_string(int(precision)));
        size_t n = Colours(img).size();
        EXPECT_LT(n, before) << "precision " << precision;
        // Precision p leaves levels 0 to p in each channel, so at most (p + 1) cubed colours: 125
        // at 4, 27 at 2, 8 at 1.
        EXPECT_LE(n, size_t((precision + 1) * (precision + 1) * (precision + 1))) << "precision " << precision;
        before = n;
    }
}

TEST_F(RetroPixels, FogBrightensDistantPixelsTowardsTheFogColour) {
    auto dark = Flat(Color(0.3f, 0.05f, 0.05f));
    MakeBox({-1.2f, 0, 4}, {1, 1, 1}, dark);
    MakeBox({6, 0, 40}, {8, 8, 8}, dark);
    Image plain = Plain();
    auto* fog = profile->Add<PSX::Fog>(true);
    fog->fogColor.value = Color(1, 1, 1, 1);
    fog->noiseStrength.value = 0;
    Image fogged = Frame();
    Keep(fogged, "fog");
    // Both points lie on the front faces of the boxes: 4 - 0.5 = 3.5 and 40 - 4 = 36.
    Vector3 nearPx = camera->WorldToScreenPoint({-1.2f, 0, 3.5f}), farPx = camera->WorldToScreenPoint({6, 0, 36});
    // Screen points count y from the bottom and image rows from the top, hence the flip.
    auto px = [&](const Image& img, Vector3 s) { return At(img, int(s.x), kHeight - 1 - int(s.y)); };
    Color nearPlain = px(plain, nearPx), nearFog = px(fogged, nearPx), farPlain = px(plain, farPx), farFog = px(fogged, farPx);
    ASSERT_TRUE(Near(nearPlain, Color(0.3f, 0.05f, 0.05f), 0.03f)) << nearPlain.ToHex();
    ASSERT_TRUE(Near(farPlain, Color(0.3f, 0.05f, 0.05f), 0.03f)) << farPlain.ToHex();
    EXPECT_GT(Brightness(farFog), Brightness(farPlain) + 0.5f) << farFog.ToHex();
    EXPECT_GT(Brightness(farFog), Brightness(nearFog) + 0.4f);
    EXPECT_GE(Brightness(nearFog), Brightness(nearPlain));
    EXPECT_LT(Brightness(nearFog), Brightness(nearPlain) + 0.3f) << nearFog.ToHex();
    EXPECT_GT(farFog.b, farPlain.b + 0.5f);  // towards white, not just brighter red
}

TEST_F(RetroPixels, TransparentFogColourLeavesTheImageAsItWas) {
    MakeBox({0, 0, 10}, {4, 4, 4}, Flat(Color(0.3f, 0.6f, 0.2f)));
    Image plain = Plain();
    auto* fog = profile->Add<PSX::Fog>(true);
    fog->fogColor.value = Color(0, 0, 0, 0);
    EXPECT_TRUE(SameImage(Frame(), plain));
}

TEST_F(RetroPixels, DitheringCutsChannelsToItsStepsAndMixesNeighbours) {
    auto m = Material::Create("Retro/Unlit");
    m->SetMainTexture(std::make_shared<Texture>(TextureGenerator::Gradient(64, Color::black, Color::white), FilterMode::Bilinear));
    MakeBox({0, 0, 30}, {60, 60, 1}, m);
    auto* d = profile->Add<PSX::Dithering>(true);
    d->ditherThreshold.value = 4;
    d->ditherScale.value = 1;
    d->patternIndex.value = 1;
    Image img = Frame();
    Keep(img, "dithering");
    std::set<int> reds;
    int alternations = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x + 1 < kWidth; ++x) {
            reds.insert(img.pixel(x, y)[0]);
            alternations += img.pixel(x, y)[0] != img.pixel(x + 1, y)[0];
        }
    // A threshold of 4 allows levels 0 to 4, so five reds. In plain bands they would change at
    // most four times along a row, while the alternation check asks for more than eight a row on
    // average.
    EXPECT_LE(reds.size(), 5u);
    EXPECT_GE(reds.size(), 3u);
    // A smooth gradient across a row turns into a pattern, not bands with one edge per step.
    EXPECT_GT(alternations, kHeight * 8);
    d->patternIndex.value = 3;
    EXPECT_FALSE(SameImage(Frame(), img));
}

TEST_F(RetroPixels, WithPostProcessingOffTheCameraShowsTheSceneUntouched) {
    Wall();
    profile->Add<PSX::Pixelation>(true)->widthPixelation.value = 16;
    profile->Add<PSX::Dithering>(true)->ditherThreshold.value = 2;
    profile->Add<PSX::Fog>(true);
    Image plain = Plain();
    camera->renderPostProcessing = false;
    EXPECT_TRUE(SameImage(Frame(), plain));
    camera->renderPostProcessing = true;
    // With the effects back on the picture must change, which shows that the match above was not
    // due to effects that do nothing.
    EXPECT_FALSE(SameImage(Frame(), plain));
}

TEST_F(RetroPixels, AProfileWithOnlyInvisibleFogLeavesPixelsAndColoursAlone) {
    Wall();
    Image plain = Plain();
    // White would show clearly against the noise, so only the zero alpha can keep the picture
    // unchanged.
    profile->Add<PSX::Fog>(true)->fogColor.value = Color(1, 1, 1, 0);
    EXPECT_TRUE(SameImage(Frame(), plain));
}
