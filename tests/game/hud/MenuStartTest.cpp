/*
 * These checks open the main menu the way the scene does at start, then make sure that a hurried
 * second press does not start a second run and that the recipe book cannot open behind the menu.
 * OpenMenu rebuilds the scene for each case, so preferences, log and buttons begin afresh. Results
 * are read from log lines and stored preferences once the start has had time to finish.
 */
#include <functional>

#include "HudScene.h"
#include "game/ui/MainMenu.h"

namespace {
// The main menu with its Endless button, opened as the scene's start opens it.
class MenuStartTest : public HudScene {
protected:
    Button* endless = nullptr;

    // A fresh diner with empty preferences, up to the open menu.
    void OpenMenu() {
        PlayerPrefs::DeleteAll();
        Build();
        log.clear();
        endless = MenuButton("Endless", W / 2.0f, 400, mainMenu);
        endless->GetComponent<ButtonHelper>()->mainButton = true;
        endless->onClick.AddListener([] { MainMenu::instance->StartEndlessMode(); });
        World::Get().CreateObject("Menu")->AddComponent<MainMenu>();
        // Opening takes some frames, so this waits for up to 60 and the assertion below reports a
        // menu that never opened.
        for (int i = 0; i < 60 && !MainMenu::instance->menuOpen(); ++i) Frame();
        ASSERT_TRUE(MainMenu::instance->menuOpen());
        ASSERT_TRUE(mainMenu->activeSelf());
    }
    int FirstCustomersSent() const {
        int n = 0;
        // The scene has no customer queue, so each attempt to send the first customer leaves this
        // message. Counting the lines counts the attempts, with each match adding 1.
        for (const auto& line : log) n += line.find("no customer queue to send the first customer") != std::string::npos;
        return n;
    }
};
}  // namespace

TEST_F(MenuStartTest, PressingAStartButtonTwiceQuicklyStartsOneRun) {
    struct Case {
        const char* name;
        bool gamepad;
        std::function<void(MenuStartTest&)> press;
    } cases[] = {
        {"gamepad south on the selected button", true, [](MenuStartTest& t) { t.Pad(GamepadButton::South); }},
        {"left mouse button", false, [](MenuStartTest& t) {
             InputDevices::InjectMousePosition({W / 2.0f, 400});
             t.Mouse(0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMenu();
        if (c.gamepad) {
            Pad(GamepadButton::West);  // the menu takes up the gamepad and selects its main button
            ASSERT_EQ(events->currentSelectedGameObject(), &endless->gameObject());
        }
        c.press(*this);
        ASSERT_TRUE(mainMenu->activeSelf()) << "the second press lands while the first start fades the menu out";
        c.press(*this);
        // Runs 300 frames so that the fade and whatever a second start would set off have happened
        // before anything is counted.
        for (int i = 0; i < 60 * 5; ++i) Frame();
        EXPECT_EQ(Count("NewDayStarted"), 1);
        EXPECT_EQ(FirstCustomersSent(), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("FirstAdShowed", 0), 1);
        EXPECT_FALSE(PlayerPrefs::HasKey("endlessModeInterstitialCounter")) << "the advertisement step ran once";
    }
}

TEST_F(MenuStartTest, TheRecipeBookStaysShutBehindTheMainMenu) {
    OpenMenu();
    ASSERT_TRUE(PlayerController::blockGlobal);
    ui->OpenCookBook();
    EXPECT_FALSE(ui->isCookBookOpen());
    // Closing a book that never opened must not release the player, whom the menu is still
    // holding.
    ui->CloseCookBook();
    Frame();
    EXPECT_TRUE(PlayerController::blockGlobal) << "the player stays held while the menu shows";
    EXPECT_TRUE(mainMenu->activeSelf());
}
