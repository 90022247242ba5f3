/*
 * Checks three things the shipped diner displays outside the cooking: a menu label, a console
 * readout and the sky's rotation. Each test loads the scene afresh, finds the object that is
 * displayed and compares its live value with its source. Visibility is tested through the whole
 * hierarchy, so a label counts as hidden when a parent is switched off.
 */
#include <regex>
#include <string>

#include "ShippedScene.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/TextGraphic.h"
#include "game/console/Console.h"
#include "game/ui/MainMenu.h"

namespace {

// What the shipped diner shows beside play: the version on the main menu, the frame rate in the
// developer console, and the night sky turning over the lot.
class DinerReadouts : public ShippedScene {
protected:
    // A wrong path is reported here by name, while an object without text only gives null, so
    // callers assert on the result.
    TextGraphic* TextAt(const std::string& path) {
        SceneObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<TextGraphic>() : nullptr;
    }
    // Holds the key for one frame and releases it for another, so that a second call counts as a
    // new press.
    void Key(KeyCode k) {
        InputDevices::InjectKey(k, true);
        Frame();
        InputDevices::InjectKey(k, false);
        Frame();
    }
};

TEST_F(DinerReadouts, TheMainMenuShowsTheVersionAndPlayPutsItAway) {
    Load("Diner");
    TextGraphic* version = TextAt("DinerUI/Canvas/MainMenu/Version");
    ASSERT_NE(version, nullptr);
    // Without this an empty version would pass, as the label would only have to read "v".
    ASSERT_FALSE(Application::version().empty());
    EXPECT_EQ(version->text, "v" + Application::version());
    EXPECT_TRUE(version->gameObject().activeInHierarchy()) << "the menu is up at the start";

    MainMenu::RequestStart(GameModes::Endless);
    Seconds(3);
    // Withdrawn once the menu has had its three seconds to go, so the request does not outlast the
    // test.
    MainMenu::CancelRequestedStart();
    EXPECT_FALSE(version->gameObject().activeInHierarchy()) << "the label leaves with the menu";
}

TEST_F(DinerReadouts, TheConsoleReadsTheFrameRateOnlyWhileItIsOpen) {
    Load("Diner");
    ASSERT_NE(Console::instance, nullptr);
    TextGraphic* fps = TextAt("DevConsole/Window/Title/Fps");
    ASSERT_NE(fps, nullptr);
    EXPECT_FALSE(fps->gameObject().activeInHierarchy()) << "no readout over ordinary play";

    Key(KeyCode::F8);
    ASSERT_TRUE(Console::instance->isOpen());
    EXPECT_TRUE(fps->gameObject().activeInHierarchy());
    Seconds(2);
    std::smatch m;
    // The whole text has to match, not a part of it. The match points into fps->text, so no frame
    // may run before m[1] has been read.
    ASSERT_TRUE(std::regex_match(fps->text, m, std::regex("([0-9]+) FPS"))) << fps->text;
    // Two seconds of 60 frames a second have brought the smoothed reading down to 60, from above.
    EXPECT_GE(std::stoi(m[1].str()), 60);
    EXPECT_LE(std::stoi(m[1].str()), 61);

    Key(KeyCode::F8);
    EXPECT_FALSE(Console::instance->isOpen());
    EXPECT_FALSE(fps->gameObject().activeInHierarchy());
}

TEST_F(DinerReadouts, TheSkyOverTheLotTurnsFourDegreesASecondOfGameTime) {
    Load("Diner");
    Material* sky = RenderSettings::skybox.get();
    ASSERT_NE(sky, nullptr) << "the diner has no sky";
    ASSERT_NE(Find("Outside/Sky"), nullptr);
    const float before = sky->GetFloat("_Rotation");
    // The real elapsed time is used instead of a flat 5, as Seconds advances in frames. Five
    // seconds give about 20 degrees, and the plain difference assumes the angle does not wrap in
    // between.
    const double t0 = Time::time();
    Seconds(5);
    const double turned = sky->GetFloat("_Rotation") - before;
    EXPECT_NEAR(turned, 4 * (Time::time() - t0), 0.2) << "the sky the renderer draws is the one that turns";
}

}  // namespace
