/*
 * Tests the intro that loads the game scene in the background and shows how far it has come. One
 * test feeds progress values straight to IntroSceneController. The others write a small content
 * folder, open an intro scene from it and step the world until the diner becomes the active scene,
 * recording the bar and the percentage on the way. The folder and the build list have to be in
 * place before a scene is loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/data/Content.h"
#include "engine/data/SceneManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/IntroSceneController.h"
#include "tests/support/GameScope.h"

namespace {

// A progress of 0.9 already fills the bar, so the share is progress / 0.9, held between 0 and 1:
// 0.18 gives 0.2, 0.45 gives 0.5, and -0.1 gives 0.
TEST(IntroProgress, ShowsTheLoadAsAShareOfTheWholeRoundedHalfToEven) {
    GameScope scope;
    SceneObject* bar = World::Get().CreateObject("Bar");
    auto* slider = bar->AddComponent<Slider>();
    auto* text = World::Get().CreateObject("Percent")->AddComponent<Text>();
    auto* intro = World::Get().CreateObject("Intro")->AddComponent<IntroSceneController>();
    intro->loadingSlider = slider;
    intro->progressText = text;
    struct Case {
        float progress;
        float bar;
        const char* percent;
    };
    const Case cases[] = {
        {0, 0, "0%"}, {0.18f, 0.2f, "20%"}, {0.45f, 0.5f, "50%"}, {0.9f, 1, "100%"}, {1, 1, "100%"}, {-0.1f, 0, "0%"},
    };
    for (const Case& c : cases) {
        intro->ShowProgress(c.progress);
        EXPECT_NEAR(slider->value(), c.bar, 1e-6) << c.progress;
        EXPECT_EQ(text->text, c.percent) << c.progress;
    }
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties and go to the even
    // neighbours 12 and 38. 62.6 is no tie and simply rounds up to 63.
    EXPECT_EQ(IntroSceneController::PercentText(0.125f), "12%");
    EXPECT_EQ(IntroSceneController::PercentText(0.375f), "38%");
    EXPECT_EQ(IntroSceneController::PercentText(0.626f), "63%");
}

// A build whose first scene is an intro and whose second is a game scene big enough to load
// over several frames.
class IntroLoad : public ::testing::Test {
protected:
    GameScope scope;
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = std::filesystem::path(NG_TEST_ARTIFACTS) / ("intro-content" + std::string("-") + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        // Each temporary stream is destroyed at the end of its statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(root / "scenes" / "build.json") << R"({"scenes": ["Intro", "Diner", "Bare"]})";
        std::ofstream(root / "scenes" / "Intro.json") << R"({"objects": [
          {"name": "Bar", "components": [{"type": "Slider"}]},
          {"name": "Percent", "components": [{"type": "Text", "text": "0%"}]},
          {"name": "Loader", "components": [{"type": "IntroSceneController",
             "loadingSlider": {"ref": "Bar", "component": "Slider"},
             "progressText": {"ref": "Percent", "component": "Text"}}]}]})";
        std::ofstream(root / "scenes" / "Bare.json") << R"({"objects": [
          {"name": "Loader", "components": [{"type": "IntroSceneController"}]}]})";
        std::string diner = R"({"objects": [)";
        for (int i = 0; i < 60; ++i) diner += std::string(i ? "," : "") + R"({"name": "Table )" + std::to_string(i) + "\"}";
        std::ofstream(root / "scenes" / "Diner.json") << diner + "]}";
        Content::SetDir(root.string());
        std::string error;
        ASSERT_TRUE(SceneManager::LoadBuildList(&error)) << error;
        // At 4 objects a frame the 60 tables need about 15 frames, enough for the percentage to be
        // seen moving.
        SceneManager::objectsPerFrame = 4;
    }
    // Steps until the diner has replaced the intro; the frames it took, or -1.
    int LoadFrom(const std::string& intro, std::vector<std::string>* shown = nullptr, std::vector<float>* bar = nullptr) {
        std::string error;
        EXPECT_TRUE(SceneManager::LoadSceneNow(intro, &error)) << error;
        // The limit of 199 steps turns a load that never finishes into -1 instead of an endless
        // loop.
        for (int frame = 1; frame < 200; ++frame) {
            World::Get().Step(1.0 / 60);
            if (SceneManager::GetActiveScene().name() == "Diner") return frame;
            auto* text = World::Get().FindObjectOfType<Text>();
            auto* slider = World::Get().FindObjectOfType<Slider>();
            // Text is recorded only when it changes, while the bar is recorded every frame. This
            // is why the test below can ask for strictly rising percentages but only for a bar
            // that never falls.
            if (shown && text && (shown->empty() || shown->back() != text->text)) shown->push_back(text->text);
            if (bar && slider) bar->push_back(slider->value());
        }
        return -1;
    }

    std::filesystem::path root;
    std::string original;
};

TEST_F(IntroLoad, TheBarAndPercentageFollowTheBackgroundLoadUntilTheGameSceneTakesOver) {
    std::vector<std::string> shown;
    std::vector<float> bar;
    ASSERT_GT(LoadFrom("Intro", &shown, &bar), 0);
    EXPECT_EQ(World::Get().FindObjectOfType<IntroSceneController>(), nullptr);
    // The tables are numbered from 0, so Table 59 is the last one written and stands for a
    // complete scene.
    EXPECT_NE(SceneManager::GetActiveScene().Find("Table 59"), nullptr);

    ASSERT_GE(shown.size(), 5u) << "the percentage moves while the diner loads";
    int last = -1;
    for (const std::string& s : shown) {
        ASSERT_EQ(s.back(), '%') << s;
        const int percent = std::stoi(s);
        EXPECT_GT(percent, last) << s;
        last = percent;
    }
    EXPECT_GE(last, 90) << "nearly all of the diner was built before it took over";
    for (size_t i = 1; i < bar.size(); ++i) EXPECT_GE(bar[i], bar[i - 1]);
    // The text is rounded to a whole percent, so it may differ from the bar by up to half a point.
    EXPECT_NEAR(bar.back() * 100, last, 0.5f) << "bar and percentage show the same share";
}

TEST_F(IntroLoad, WithoutABarOrAPercentageTheLoadStillRuns) { EXPECT_GT(LoadFrom("Bare"), 0); }

TEST_F(IntroLoad, ABrokenGameSceneStopsTheStartWithTheLoadersLine) {
    // Replaces the diner written by SetUp. 1e400 is well-formed JSON but lies beyond the range of
    // a double, so the parser rejects the number.
    std::ofstream(root / "scenes" / "Diner.json") << "{\"objects\": [{\"name\": \"Table\", \"layer\": 1e400}]}";
    EXPECT_EQ(LoadFrom("Intro"), -1);
    const std::string line = Application::startError();
    // Copied first and then cleared, because the error is kept in the application's state and
    // would still be there for later tests.
    Application::state().startError.clear();
    EXPECT_EQ(line.rfind((root / "scenes" / "Diner.json").string() + ": /: bad JSON at line 1", 0), 0u) << line;
    EXPECT_NE(line.find("1e400"), std::string::npos) << line;
}

}  // namespace
