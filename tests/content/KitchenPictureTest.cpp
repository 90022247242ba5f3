#include <cstdlib>
#include <filesystem>
#include <set>

#include "ShippedScene.h"
#include "engine/core/Image.h"
#include "engine/input/Window.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"

namespace {

// The test kitchen drawn as a player sees it, through the game's own render pipeline. The
// pictures are kept under the test artefacts for a person to look at.
class KitchenPicture : public ShippedScene {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!Window::Get()) {
            WindowSettings s;
            s.width = 960;
            s.height = 540;
            s.hidden = true;
            s.vsync = false;
            ASSERT_NE(Window::Create(s), nullptr);
        }
        ASSERT_NE(RenderSystem::Init(), nullptr);
        Load("TestKitchen");
    }

    void TearDown() override {
        ShippedScene::TearDown();
        RenderSystem::Shutdown();
    }

    Image Shot(const std::string& name) {
        Frame();
        Image img;
        EXPECT_TRUE(RenderSystem::Get()->ReadFrame(img));
        std::filesystem::path dir = std::filesystem::path(NG_TEST_ARTIFACTS) / "content";
        std::filesystem::create_directories(dir);
        std::string err;
        EXPECT_TRUE(PngFile::Save(img, (dir / (name + ".png")).string(), &err)) << err;
        return img;
    }

    static size_t Colours(const Image& img) {
        std::set<uint32_t> seen;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2) {
                const uint8_t* p = img.pixel(x, y);
                seen.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        return seen.size();
    }
};

TEST_F(KitchenPicture, TheCounterWithItsStationsAndTheIngredientsAreDrawnAndPointedItemsOutlined) {
    LookAt(Find("Kitchen/MainCounter/LookAt")->transform().position());
    Image counter = Shot("kitchen-start");
    EXPECT_GT(RenderSystem::Get()->stats().renderers, 5);
    EXPECT_GT(Colours(counter), 40u) << "the counter view is nearly one colour";

    StandAt(-1.45f, 0.0f, -90);
    LookAt(Find("Loose/BurgerBun")->transform().position());
    Frame(2);
    Image bun = Shot("kitchen-ingredients");
    EXPECT_GE(RenderSystem::Get()->stats().outlined, 1) << "the bun pointed at is not outlined";
    EXPECT_GT(Colours(bun), 40u);

    StandAt(1.45f, 0.0f, 90);
    LookAt(Find("Loose/Plate")->transform().position());
    Shot("kitchen-tools");

    StandAt(0.0f, 0.5f, 0);
    LookAt(Find("Stations/CraftingStation")->transform().position());
    Shot("kitchen-stations");
}

}  // namespace
