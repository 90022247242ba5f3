/*
 * Builds the error screen over a world that already holds an object, then checks that the old
 * object is gone, that the error line is shown word for word, and that the Quit button is selected
 * and asks the application to quit when pressed.
 */
#include <gtest/gtest.h>

#include "app/ErrorScreen.h"
#include "engine/core/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextGraphic.h"
#include "tests/support/EngineScope.h"

namespace {

TEST(ErrorScreen, ShowsTheLineAndItsQuitButtonQuits) {
    EngineScope scope;
    World::Get().CreateObject("Left over from the failed start");
    const std::string line = "/content/scenes/Diner.json: /: bad JSON at line 2, column 31: number overflow parsing '1e400'";
    ErrorScreen::Build(line);
    EXPECT_EQ(World::Get().activeScene().Find("Left over from the failed start"), nullptr);

    bool shown = false;
    for (TextGraphic* t : World::Get().FindObjectsOfType<TextGraphic>()) shown = shown || t->text == line;
    EXPECT_TRUE(shown) << "the error line is on the screen as it was logged";

    auto* quit = World::Get().activeScene().Find("Error Screen/Quit");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(quit->GetComponent<Button>(), nullptr);
    ASSERT_NE(EventSystem::current(), nullptr);
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), quit) << "Enter or a pad's button quits at once";

    // A frame passes before the press, which shows that the request comes from the button and not
    // from building or stepping the screen.
    World::Get().Step(1.0 / 60);
    EXPECT_FALSE(Application::quitRequested());
    quit->GetComponent<Button>()->Press();
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
