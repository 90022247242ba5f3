/*
 * Builds a small diner scene from JSON text, drives its interface with injected mouse, touch,
 * keyboard and gamepad input, and checks what is shown, stored and handed back to the player. The
 * fixture opens the scene and lets one frame pass; the tests then walk through menus with the
 * input helpers, and time moves on only when a helper runs frames. Screens are named by paths
 * below the placed interface object. Much of the state is reached through static instances that a
 * rebuilt scene replaces, so controllers must be fetched and dialogs or listeners added after the
 * rebuild. The preference store outlives a rebuild, which lets a test store a value and see how a
 * fresh scene reads it.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/loc/Localization.h"
#include "engine/loc/LocalizeStringEvent.h"
#include "engine/platform/Cursor.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"
#include "game/core/PhoneButton.h"
#include "game/core/PhoneController.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"
#include "game/flow/GameManager.h"
#include "game/flow/TimerController.h"
#include "game/flow/WhiteBoard.h"
#include "game/story/DialogController.h"
#include "game/story/Phone.h"
#include "game/ui/ButtonHelper.h"
#include "game/ui/LanguageController.h"
#include "game/ui/LeaderboardController.h"
#include "game/ui/LeaderboardSlot.h"
#include "game/ui/LocalizeString.h"
#include "game/ui/FeedbackPopup.h"
#include "game/ui/MainMenu.h"
#include "game/ui/OrderTicket.h"
#include "game/ui/PauseMenu.h"
#include "game/ui/SettingsBar.h"
#include "game/ui/UIController.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneText.h"

namespace {

// The interface template placed as the diner places it: after the player's controls, beside a
// player, a game manager with the menu viewpoint and the counter, the sound desk, reactions and
// an empty customer queue.
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "Points", "children": [
    {"name": "MainMenuPos", "position": [-3, 1, -2], "rotation": [0, 160, 0]},
    {"name": "StartingPos", "position": [1, 1, 2], "rotation": [0, 90, 0]}]},
  {"name": "GameManager", "components": [{"type": "GameManager", "gameMode": "Story",
      "startingPos": {"ref": "Points/StartingPos"}, "mainMenuPos": {"ref": "Points/MainMenuPos"}}]},
  {"name": "Reactions", "components": [{"type": "ReactionController"}]},
  {"template": "SoundDesk", "name": "SoundDesk"},
  {"template": "PlayerControls", "name": "PlayerControls"},
  {"template": "Player", "name": "Player", "position": [0, 1, 0]},
  {"name": "Customers", "components": [{"type": "CustomersController"}]},
  {"template": "DinerUI", "name": "DinerUI"}
]})";

// The screen size in pixels. It sizes the interface in Build and serves as the bounds that a click
// target and the pause button must lie within, so layout expectations hold for this size.
constexpr int W = 1280, H = 720;

// Holds the placed interface and the helpers that act on it. A fatal failure in SetUp keeps the
// test body from running, but an ASSERT in a helper called later leaves just that helper, which is
// why tests that loop over cases look at HasFatalFailure afterwards.
class DinerUI : public ::testing::Test {
protected:
    // The object named "DinerUI" in kScene. Paths passed to Find start below it, as in
    // "Canvas/Pause", and Inside measures membership against it. Build replaces the pointer.
    SceneObject* root = nullptr;
    // Taken from the static instance after the scene is opened, so after a Build it points to the
    // new scene's controller. Lambdas that must survive a Build capture this fixture and read the
    // field when they run.
    UIController* ui = nullptr;

    // Lives as long as the fixture object, so each test has its own, and Build restarts this one
    // rather than making another.
    GameScope scope{0, true};

    void SetUp() override { Build(); }

    // Builds the scene afresh, as a scene load does; the preference store is kept.
    void Build() {
        // The restart comes first because the interface, the language tables and the scene below
        // are all set up anew on top of it.
        scope.Restart();
        scope.AddInterface(W, H);
        // The language data is loaded before the scene is opened, so that it is there when the
        // interface's labels first ask for their texts.
        Localization::Initialize(Content::Path("loc"));
        ASSERT_TRUE(OpenSceneText("diner-ui.json", kScene, "DinerUITest", 1));
        root = World::Get().activeScene().Find("DinerUI");
        ASSERT_NE(root, nullptr);
        ui = UIController::instance;
        ASSERT_NE(ui, nullptr);
        // Just one frame: the main menu test expects the fade screen to be still more than half
        // opaque when Build returns.
        Frame();
    }

    // Runs whole interface frames; the injected input of the helpers below is taken in by these
    // frames.
    static void Frame(int n = 1) { EngineScope::InterfaceFrames(n); }
    // Turns seconds into frames at 60 a second, rounded to the nearest: 0.6 s gives 36 frames, 0.2
    // s gives 12.
    static void Seconds(float s) { Frame(int(s * 60 + 0.5f)); }
    // Looks at the condition before each frame, so one that already holds costs no frame. The
    // limit is in seconds of 60 frames: a limit of 6 allows at most 360.
    static bool Until(const std::function<bool()>& done, float limit) {
        for (int i = 0; i < int(limit * 60); ++i) {
            if (done()) return true;
            Frame();
        }
        // One more look, so that a condition met by the very last frame still counts.
        return done();
    }

    // A missing path is recorded as a failure that does not stop the test, and null is still
    // returned. Click and Tap therefore follow with an ASSERT before they use the object.
    SceneObject* Find(const std::string& path) const {
        SceneObject* o = root->Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // Climbs the parents until it meets the interface's root. The root itself counts as inside;
    // null, or an object of another branch of the scene, ends the climb with false.
    bool Inside(const SceneObject* o) const {
        for (; o; o = o->parentObject())
            if (o == root) return true;
        return false;
    }
    // Lets references of mixed types be checked alike: a scene object is tested directly, a
    // component through the object that carries it. Null fails both casts and gives false.
    bool Inside(const Object* o) const {
        if (auto* so = dynamic_cast<const SceneObject*>(o)) return Inside(so);
        if (auto* c = dynamic_cast<const Component*>(o)) return Inside(&c->gameObject());
        return false;
    }

    // A left click on the middle of an element, through the pointer as a player gives it (device
    // positions are pixels from the bottom left, as the element's screen corners are).
    void Click(const std::string& path) {
        SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
        auto* rt = o->GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << path;
        // The rectangle's centre is in the element's own space; the screen matrix takes it to
        // screen pixels.
        Vector2 c = rt->screenMatrix() * rt->rect().center();
        // Catches an element that is active but laid out off the screen, where the click would hit
        // nothing and the test would fail later for a less clear reason.
        ASSERT_TRUE(c.x > 0 && c.x < W && c.y > 0 && c.y < H) << path << " lies off the screen";
        // The pointer gets a frame on the element before the button goes down, so the press meets
        // an element the pointer already rests on.
        InputDevices::InjectMousePosition(c);
        Frame();
        // Press and release go to separate frames, so that both changes can be seen. With the move
        // before them a whole click takes three frames, which matters where two clicks must follow
        // closely.
        InputDevices::InjectMouseButton(0, true);
        Frame();
        InputDevices::InjectMouseButton(0, false);
        Frame();
    }
    // A tap of one finger on the middle of an element, as a touch screen gives it.
    void Tap(const std::string& path) {
        SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr);
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
        Vector2 c = o->GetComponent<RectTransform>()->screenMatrix() * o->GetComponent<RectTransform>()->rect().center();
        // The end of the touch must carry the same finger number as its beginning, or it would not
        // lift this finger. A finger has no hover, so a tap takes two frames and not three.
        InputDevices::InjectTouch(5, TouchPhase::Began, c);
        Frame();
        InputDevices::InjectTouch(5, TouchPhase::Ended, c);
        Frame();
    }
    // A left click and a one-finger tap at a point of the screen (pixels from the bottom left).
    static void ClickAt(Vector2 p) {
        // Position and press arrive in the same frame here, and nothing is checked about what lies
        // at the point: it serves for clicks that are meant for no particular element.
        InputDevices::InjectMousePosition(p);
        InputDevices::InjectMouseButton(0, true);
        Frame();
        InputDevices::InjectMouseButton(0, false);
        Frame();
    }
    // Like Tap, but for a bare point, so it can also land beside the controls.
    static void TapAt(Vector2 p) {
        InputDevices::InjectTouch(3, TouchPhase::Began, p);
        Frame();
        InputDevices::InjectTouch(3, TouchPhase::Ended, p);
        Frame();
    }
    // An element's rectangle on the screen.
    UIRect ScreenRect(const std::string& path) const {
        auto* rt = Find(path)->GetComponent<RectTransform>();
        const UIRect r = rt->rect();
        // Two opposite corners are mapped to the screen, which is enough for an element that is
        // not rotated.
        const Vector2 a = rt->screenMatrix() * Vector2(r.x, r.y), b = rt->screenMatrix() * Vector2(r.xMax(), r.yMax());
        // The smaller coordinates and the absolute differences keep the size positive even if the
        // mapping turns an axis round, as the overlap test on these rectangles needs.
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
    // Holds the key for one frame and lets it go for the next, so two calls in a row are two
    // separate presses.
    static void Key(KeyCode key) {
        InputDevices::InjectKey(key, true);
        Frame();
        InputDevices::InjectKey(key, false);
        Frame();
    }
    // A press and release of one pad button, a frame each.
    static void PadButton(int pad, GamepadButton button) {
        InputDevices::InjectGamepadButton(pad, button, true);
        Frame();
        InputDevices::InjectGamepadButton(pad, button, false);
        Frame();
    }

    // Asks for the state in the hierarchy, so an element under a hidden parent counts as hidden.
    // Transparency is not considered: a panel with zero alpha but an active object is still shown.
    bool Shown(const std::string& path) const { return Find(path) && Find(path)->activeInHierarchy(); }
    // 1 means the fade covers the screen, 0 that it is clear.
    float FadeAlpha() const { return ui->fadeScreen->alpha; }

    // Opens the menu and starts Endless from its button, up to the first frame of play.
    void StartEndlessFromTheMenu() {
        // These 36 frames let the menu finish opening; the line below makes sure it did before its
        // button is clicked.
        Seconds(0.6f);
        ASSERT_TRUE(MainMenu::instance->menuOpen());
        Click("Canvas/MainMenu/Buttons/Endless");
        // The countdown's text becoming active marks the start of play. The wait spans the whole
        // day screen, for which up to 360 frames are allowed.
        ASSERT_TRUE(Until([&] { return TimerController::instance->timerText->gameObject().activeInHierarchy(); }, 6));
    }
    // A one-line phone call with id `id` among the dialogs.
    static void AddCall(int id) {
        // The dialog has a single text, so its first text is also its last and one press after the
        // typing ends the whole call. Call this after Build, since the dialog list belongs to the
        // current scene's controller.
        DialogObject call;
        call.dialogID = id;
        call.dialogName = std::to_string(id) + " test call";
        call.dialogsChildTexts.push_back(DialogTextObject{});
        call.dialogsChildTexts.back().mainText = true;
        call.dialogsChildTexts.back().dialogText = "Hello?";
        call.dialogsChildTexts.back().characterID = 0;
        DialogController::instance->allDialogs.push_back(call);
    }
};

// Makes a plain bool of a Ref of whatever type, so that it can be used in the test macros and
// joined with other conditions.
template <class T> bool Set(const Ref<T>& r) { return bool(r); }

}  // namespace

// Collects the references as pairs of a name and a pointer, then checks them in one loop, so a
// failure tells which field is at fault. A new reference on these controllers needs an entry here
// to be covered.
TEST_F(DinerUI, EveryReferenceLandsInsideThePlacedInterface) {
    std::vector<std::pair<const char*, const Object*>> refs = {
        {"interactableInfoText", ui->interactableInfoText.get()},
        {"crosshairFill", ui->crosshairFill.get()},
        {"crosshair", ui->crosshair.get()},
        {"fadeScreen", ui->fadeScreen.get()},
        {"fadeScreenTextNormal", ui->fadeScreenTextNormal.get()},
        {"mainMenuScreen", ui->mainMenuScreen.get()},
        {"settingsScreen", ui->settingsScreen.get()},
        {"pauseMenu", ui->pauseMenu.get()},
        {"continueBtn", ui->continueBtn.get()},
        {"buttonsHint", ui->buttonsHint.get()},
        {"useButton", ui->useButton.get()},
        {"changeColorBtn", ui->changeColorBtn.get()},
        {"headSway", ui->headSway.get()},
        {"headBob", ui->headBob.get()},
        {"invertedMouseX", ui->invertedMouseX.get()},
        {"invertedMouseY", ui->invertedMouseY.get()},
        {"vsync", ui->vsync.get()},
        {"usingGamepad", ui->usingGamepad.get()},
        {"musicSlider", ui->musicSlider.get()},
        {"sensitivitySlider", ui->sensitivitySlider.get()},
        {"resolutionScaleSlider", ui->resolutionScaleSlider.get()},
        {"volumeValueText", ui->volumeValueText.get()},
        {"sensitivityValueText", ui->sensitivityValueText.get()},
        {"refusalPopup", ui->refusalPopup.get()},
        {"orderTicket", ui->orderTicket.get()},
        {"recipesButton", ui->recipesButton.get()},
        {"resolutionScaleValue", ui->resolutionScaleValue.get()},
        {"touchControls", ui->touchControls.get()},
    };
    TimerController* timer = TimerController::instance;
    ASSERT_NE(timer, nullptr);
    // The timer sits on the interface's root object itself, as does the phone controller below;
    // Inside counts the root as part of the interface.
    EXPECT_EQ(&timer->gameObject(), root);
    refs.insert(refs.end(), {{"timerText", timer->timerText.get()},
                             {"ordersText", timer->ordersText.get()},
                             {"timeElapsed", timer->timeElapsed.get()},
                             {"bonusVerticalLayout", timer->bonusVerticalLayout.get()},
                             {"OrderAndTimeObj", timer->OrderAndTimeObj.get()}});
    DialogController* dialogs = DialogController::instance;
    ASSERT_NE(dialogs, nullptr);
    refs.insert(refs.end(), {{"dialogTextNormal", dialogs->dialogTextNormal.get()},
                             {"localizeStringEvent", dialogs->localizeStringEvent.get()}});
    // Placed after the player's controls, the interface's on-screen buttons are the ones in use.
    PhoneController* phone = PhoneController::instance;
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(&phone->gameObject(), root);
    refs.insert(refs.end(), {{"phoneControlls", phone->phoneControlls.get()},
                             {"zoomText", phone->zoomText.get()},
                             {"interactText", phone->interactText.get()},
                             {"useButton", phone->useButton.get()},
                             {"changeColor", phone->changeColor.get()},
                             {"interactButton", phone->interactButton.get()},
                             {"dropButton", phone->dropButton.get()}});
    auto* pause = ui->pauseMenu->GetComponent<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    refs.push_back({"restartEndlessModeBtn", pause->restartEndlessModeBtn.get()});
    // The members of a list share the list's name, since they have no field name of their own.
    for (auto& o : ui->gamepadStuff) refs.push_back({"gamepadStuff", o.get()});
    for (auto& o : ui->keyboardStuff) refs.push_back({"keyboardStuff", o.get()});
    // An unset reference fails both expectations, because Inside gives false for null; one that
    // points to another branch of the scene fails just the second.
    for (auto& [name, target] : refs) {
        EXPECT_NE(target, nullptr) << name << " is not set";
        EXPECT_TRUE(Inside(target)) << name << " points outside the placed interface";
    }

    // What the code expects to find next to what it is given.
    EXPECT_NE(ui->interactableInfoText->GetComponent<LocalizeString>(), nullptr);
    EXPECT_NE(timer->timerText->GetComponent<CanvasGroup>(), nullptr);
    // The layout group is looked for from the orders text upwards through its parents, not on the
    // text's own object alone.
    EXPECT_NE(timer->ordersText->gameObject().GetComponentInParent<LayoutGroup>(), nullptr);
    // The popup is a prefab that is copied when needed, so it is required to be set but is not
    // looked for inside the placed interface. The assertion guards the dereference in the next
    // line.
    ASSERT_TRUE(Set(timer->bonusTextPrefab));
    EXPECT_NE(timer->bonusTextPrefab->GetComponent<CanvasGroup>(), nullptr);
    // The method is looked up by name in the type information, so the labels may be of whatever
    // component type offers it.
    for (Component* label : {phone->zoomText.get(), phone->interactText.get()})
        EXPECT_NE(label->typeInfo()->FindMethod("SetEntry"), nullptr);
    // One controller holds the button's object and the other its component. Both must mean the
    // same button, or one would show a button while the other listened to a different one.
    EXPECT_EQ(ui->useButton.get(), &phone->useButton->gameObject());
    EXPECT_EQ(ui->changeColorBtn.get(), &phone->changeColor->gameObject());
    EXPECT_TRUE(Inside(ui->buttonsHint.get()) && ui->useButton->parentObject() == ui->buttonsHint.get());

    for (Slider* s : root->GetComponentsInChildren<Slider>(true)) {
        EXPECT_TRUE(Set(s->fillRect)) << s->gameObject().Path();
        EXPECT_TRUE(Set(s->handleRect)) << s->gameObject().Path();
        // Being set is not enough: a slider whose parts lay outside the interface would move
        // something that is not its own.
        EXPECT_TRUE(Inside(s->fillRect.get()) && Inside(s->handleRect.get()));
    }
    for (Toggle* t : root->GetComponentsInChildren<Toggle>(true)) EXPECT_TRUE(Set(t->graphic)) << t->gameObject().Path();
    for (SettingsBar* bar : root->GetComponentsInChildren<SettingsBar>(true)) EXPECT_TRUE(Set(bar->valueText)) << bar->gameObject().Path();
    for (ButtonHelper* h : root->GetComponentsInChildren<ButtonHelper>(true))
        for (const Ref<Selectable>& n : {h->up, h->down, h->left, h->right})
            if (n) {
                EXPECT_TRUE(Inside(n.get())) << h->gameObject().Path();
            }
    auto* board = root->GetComponentInChildren<LeaderboardController>(true);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(Set(board->leaderboardSlotPrefab) && Set(board->leaderboardSlotHolder) && Set(board->scrollbar));
}

// Looks at the persistent calls, the ones stored with the event, so a button wired up just by a
// listener added at run time would fail here. Targets must also lie inside the placed interface.
TEST_F(DinerUI, EveryButtonIsBoundToSomethingInsideTheInterface) {
    int buttons = 0;
    for (Button* b : root->GetComponentsInChildren<Button>(true)) {
        ++buttons;
        EXPECT_FALSE(b->onClick.persistent.empty()) << b->gameObject().Path() << " does nothing";
        for (const PersistentCall& call : b->onClick.persistent)
            EXPECT_TRUE(Inside(call.target.get())) << b->gameObject().Path() << " calls " << call.method << " outside the interface";
    }
    // Without this an interface in which no button was found would pass, as the loop would have
    // nothing to check.
    EXPECT_GT(buttons, 0);
    for (Slider* s : root->GetComponentsInChildren<Slider>(true))
        EXPECT_FALSE(s->onValueChanged.persistent.empty()) << s->gameObject().Path();
    for (Toggle* t : root->GetComponentsInChildren<Toggle>(true))
        EXPECT_FALSE(t->onValueChanged.persistent.empty()) << t->gameObject().Path();
}

// Goes through the template files on disk, so a newly added customer is covered without a change
// here. What is checked is that the customer's number falls within the list of speakers.
TEST_F(DinerUI, EveryShippedCustomerSpeaksInAColourOfItsOwn) {
    const DialogController* dialogs = DialogController::instance;
    int customers = 0;
    for (const auto& file : std::filesystem::directory_iterator(Content::Path("templates"))) {
        const std::string name = file.path().stem().string();
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test: "CustomerA" passes, "OldCustomer" does not.
        if (name.rfind("Customer", 0) != 0) continue;
        std::string error;
        SceneObject* tpl = TemplateLibrary::Get(name, &error);
        ASSERT_NE(tpl, nullptr) << error;
        const Customer* customer = tpl->GetComponentInChildren<Customer>(true);
        // A template may have the prefix and yet hold no Customer component; it is passed over and
        // not counted.
        if (!customer) continue;
        ++customers;
        // The number is used as a position in the list, so with five speakers the highest that
        // fits is 4.
        EXPECT_LT(customer->customerID, int(dialogs->charactersInfo.size())) << name << " has no speaker colour";
    }
    // With no customer found the loop has proved nothing, so the test is reported as skipped
    // instead of passed.
    if (customers == 0) GTEST_SKIP() << "no customer templates shipped yet";
}

// Runs the opening twice: first with no day stored, when Continue must be hidden, then in a
// rebuilt scene after a day has been put in the store.
TEST_F(DinerUI, TheMainMenuOpensOverTheDinerAndContinueNeedsAStoredDay) {
    EXPECT_GT(FadeAlpha(), 0.5f);
    Seconds(0.6f);
    ASSERT_TRUE(MainMenu::instance->menuOpen());
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
    EXPECT_FLOAT_EQ(FadeAlpha(), 0);
    // A fade screen that is invisible but still blocks raycasts would swallow the clicks meant for
    // the menu beneath it.
    EXPECT_FALSE(ui->fadeScreen->blocksRaycasts);
    EXPECT_FALSE(Shown("Canvas/Hud/Crosshair"));
    EXPECT_FALSE(Shown("Canvas/Hud/Controls"));
    EXPECT_FALSE(Shown("Canvas/MainMenu/Buttons/Continue"));
    EXPECT_TRUE(PlayerController::blockGlobal);

    // Written before the rebuild, which keeps the store, so the new scene finds the day when it
    // decides on the Continue button.
    PlayerPrefs::SetInt("currentDay", 2);
    Build();
    Seconds(0.6f);
    EXPECT_TRUE(Shown("Canvas/MainMenu/Buttons/Continue"));
}

TEST_F(DinerUI, TheEndlessButtonRunsTheDayScreenAndHandsOverThePlayerAtTheCounter) {
    Seconds(0.6f);
    Click("Canvas/MainMenu/Buttons/Endless");
    EXPECT_EQ(GameManager::instance->gameMode, GameModes::Endless);
    // The fade must first close fully, and the menu goes away behind it; then it must clear again
    // before play is checked. The two waits keep this order.
    ASSERT_TRUE(Until([&] { return FadeAlpha() >= 1; }, 1));
    EXPECT_FALSE(Shown("Canvas/MainMenu"));
    ASSERT_TRUE(Until([&] { return FadeAlpha() <= 0; }, 3));
    // The counter is at (1, 1, 2). The player is placed at (0, 1, 0), about 2.2 away, and the menu
    // viewpoint is about 5.7 away, so the limit of 0.3 is met just if the player has really been
    // moved.
    Vector3 at = PlayerController::instance->transform().position(), counter = World::Get().activeScene().Find("Points/StartingPos")->transform().position();
    EXPECT_LT((at - counter).magnitude(), 0.3f);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_TRUE(Shown("Canvas/Hud/Crosshair"));
    EXPECT_TRUE(Shown("Canvas/Hud/Controls/Buttons/Interact"));
    // This button belongs to a held item, and the player starts with empty hands.
    EXPECT_FALSE(Shown("Canvas/Hud/Controls/Buttons/Use"));
    ASSERT_TRUE(Until([&] { return Shown("Canvas/Hud/Timer/Countdown"); }, 3));
    EXPECT_TRUE(Shown("Canvas/Hud/Timer/OrderAndTime"));
    EXPECT_TRUE(Shown("Canvas/Hud/Timer/Bonuses"));
    // The countdown is compared with its own earlier reading, so the test does not depend on how
    // long a day lasts. The tolerance of 0.05 s equals three frames.
    const float left = TimerController::instance->currentTimerInSeconds;
    Seconds(1);
    EXPECT_NEAR(TimerController::instance->currentTimerInSeconds, left - 1, 0.05f);
}

// Follows the pause panel through its settings and back, with the clock stopped at a time scale of
// 0, so the panels must take clicks and keys while the game stands still.
TEST_F(DinerUI, EscapePausesPlayWithTheRestartButtonAndResumes) {
    StartEndlessFromTheMenu();
    Key(KeyCode::Escape);
    EXPECT_TRUE(Shown("Canvas/Pause"));
    EXPECT_TRUE(Shown("Canvas/Pause/Frame/Buttons/RestartEndless"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FALSE(Shown("Canvas/Hud/Crosshair"));

    // The pause panel's settings button and its way back.
    Click("Canvas/Pause/Frame/Buttons/Settings");
    EXPECT_TRUE(Shown("Canvas/Settings"));
    EXPECT_FALSE(Shown("Canvas/Pause"));
    // One Escape goes back one screen: from the settings to the pause panel, not straight to play.
    Key(KeyCode::Escape);
    EXPECT_TRUE(Shown("Canvas/Pause"));
    EXPECT_FALSE(Shown("Canvas/Settings"));

    Click("Canvas/Pause/Frame/Buttons/Resume");
    EXPECT_FALSE(Shown("Canvas/Pause"));
    // The clock, the player and the crosshair are checked separately, because a resume that
    // restored just some of them would leave the game half paused.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_TRUE(Shown("Canvas/Hud/Crosshair"));
}

// Runs the same pause and resume for several pairs of inputs, each in a scene of its own.
TEST_F(DinerUI, EachDevicesPauseKeyPausesAndThePressAgainResumes) {
    // Static, so the lambdas below can use it without capturing it. They are made once, while the
    // pad's number changes with each rebuilt scene.
    static int pad = -1;
    // Makes an action for a button. The pad is added at the first press, so the keyboard case runs
    // with no pad, and in the pad cases the menu has already been clicked through with the mouse.
    auto padButton = [](GamepadButton b) {
        return [b] {
            if (pad < 0) pad = InputDevices::InjectGamepadAdded();
            PadButton(pad, b);
        };
    };
    struct Case {
        const char* device;
        std::function<void()> pause, resume;
    } cases[] = {
        {"keyboard Escape twice", [] { Key(KeyCode::Escape); }, [] { Key(KeyCode::Escape); }},
        {"gamepad Start twice", padButton(GamepadButton::Start), padButton(GamepadButton::Start)},
        {"gamepad Start, then East", padButton(GamepadButton::Start), padButton(GamepadButton::East)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // The number belongs to the scene before; -1 makes the next pad action add a pad to the
        // fresh one.
        pad = -1;
        Build();
        StartEndlessFromTheMenu();
        // The helper's ASSERT leaves the helper alone, so the failure has to be looked for here
        // before going on.
        if (HasFatalFailure()) return;
        c.pause();
        ASSERT_TRUE(Shown("Canvas/Pause"));
        EXPECT_EQ(Time::timeScale(), 0);
        c.resume();
        EXPECT_FALSE(Shown("Canvas/Pause"));
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(PlayerController::blockGlobal);
    }
}

TEST_F(DinerUI, ADialogEndedWithAnyDeviceLeavesTheMouseTurningTheView) {
    // A call begun on the gamepad and ended with the mouse switches devices while the crosshair is
    // away: the menus' free pointer must not outlast the dialog.
    struct Case {
        const char* device;
        // When set, a pad button is pressed before the dialog so that the interface is in gamepad
        // mode as the call begins.
        bool startOnPad;
        std::function<void()> press;
    } cases[] = {
        {"begun on the gamepad, ended with a click", true, [] {
             // The pointer is not moved first: the dialog is moved on by the press itself,
             // wherever the pointer was left.
             InputDevices::InjectMouseButton(0, true);
             Frame();
             InputDevices::InjectMouseButton(0, false);
             Frame();
         }},
        {"begun on the gamepad, ended with Enter", true, [] { Key(KeyCode::Return); }},
        {"begun and ended with the mouse", false, [] {
             InputDevices::InjectMouseButton(0, true);
             Frame();
             InputDevices::InjectMouseButton(0, false);
             Frame();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        Build();
        StartEndlessFromTheMenu();
        if (HasFatalFailure()) return;
        DialogController* dialogs = DialogController::instance;
        // Added to the controller that came with this round's scene; the previous round's list
        // went with its scene.
        AddCall(-40);
        if (c.startOnPad) {
            const int pad = InputDevices::InjectGamepadAdded();
            PadButton(pad, GamepadButton::West);
            ASSERT_TRUE(ui->gamepadMode);
        }
        dialogs->StartDialog(-40, false, false);
        // Lets the short text get through its typing, so that the single press below ends the
        // call.
        Seconds(0.5f);
        ASSERT_TRUE(dialogs->isDialogActive());
        c.press();
        // The player is handed back a moment after the dialog ends, so two more frames pass before
        // the state is read.
        Frame(2);
        ASSERT_FALSE(dialogs->isDialogActive());
        EXPECT_FALSE(PlayerController::blockGlobal);
        EXPECT_TRUE(Shown("Canvas/Hud/Crosshair"));
        // In play the pointer must be locked for mouse movement to turn the view; a free one is
        // right just for menus.
        EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked) << "the mouse no longer turns the view";
    }
}

// What a dialog's end opens in its own frame keeps the player: the end's hand-back a moment later
// must neither capture the pointer under a screen nor free the player under the next dialog.
TEST_F(DinerUI, WhatADialogsEndOpensKeepsThePlayerAndThePointer) {
    // The actions are stored before the first Build of the loop. They capture the fixture or read
    // the static instance, not a controller pointer, so in every round they act on the current
    // scene.
    struct Case {
        const char* opens;
        std::function<void()> open;
        std::function<bool()> isOpen;
        // Says whether the opened screen needs a free pointer. The next dialog does not, so the
        // pointer is not checked for it.
        bool pointerFree;
    } cases[] = {
        {"the pause panel", [this] { ui->PauseGame(); }, [this] { return Shown("Canvas/Pause"); }, true},
        {"the recipe book", [this] { ui->OpenCookBook(); }, [this] { return ui->isCookBookOpen(); }, true},
        {"the next dialog", [] { DialogController::instance->StartDialog(-41, false, false); },
         [] { return DialogController::instance->GetLastDialogID() == -41; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens);
        Build();
        StartEndlessFromTheMenu();
        if (HasFatalFailure()) return;
        DialogController* dialogs = DialogController::instance;
        // Both calls are added in each round, though just the case with the next dialog starts
        // -41.
        for (int id : {-40, -41}) AddCall(id);
        dialogs->dialogDoneEvent.AddListener([&c](int d, int, bool last, bool) {
            // Runs inside the dialog's own end event, the moment under test. The check of the
            // number keeps the end of another dialog from opening the screen again.
            if (d == -40 && last) c.open();
        });
        dialogs->StartDialog(-40, false, false);
        Seconds(0.5f);
        ASSERT_TRUE(dialogs->isDialogActive());
        InputDevices::InjectMouseButton(0, true);
        Frame();
        InputDevices::InjectMouseButton(0, false);
        // Three frames take the test past the later hand-back, which is when the player or the
        // pointer could be wrongly released.
        Frame(3);
        ASSERT_TRUE(c.isOpen());
        EXPECT_TRUE(PlayerController::blockGlobal) << "the player walks under what the dialog opened";
        EXPECT_FALSE(Shown("Canvas/Hud/Crosshair"));
        if (c.pointerFree) {
            EXPECT_EQ(Cursor::lockState(), CursorLockMode::None) << "the pointer was captured under the screen";
            EXPECT_TRUE(Cursor::visible());
        }
    }
}

// Puts every device through both kinds of dialog. Each round checks that the pause press changes
// nothing in the dialog, plays the dialog to its end, and then checks that the same device pauses
// and resumes.
TEST_F(DinerUI, NoDevicePausesACallOrAGuestsLineAndEachPausesPlayOnceTheDialogIsOver) {
    // Static and reset for each device, for the same reason as in the pause key test: the stored
    // actions must reach the pad of the current scene.
    static int pad = -1;
    auto padTap = [](GamepadButton b) {
        return [b] {
            if (pad < 0) pad = InputDevices::InjectGamepadAdded();
            PadButton(pad, b);
        };
    };
    struct Device {
        const char* name;
        std::function<void()> pauseInPlay;
        // What the device gives while a dialog holds the player; the same as in play unless set.
        std::function<void()> pauseInDialog;
        std::function<void()> resume;
        // When set, a pad button is pressed before the talks so that the interface is already in
        // gamepad mode when they begin.
        bool playsOnThePad;
    } devices[] = {
        {"Escape", [] { Key(KeyCode::Escape); }, {}, [] { Key(KeyCode::Escape); }, false},
        {"pad Start", padTap(GamepadButton::Start), {}, padTap(GamepadButton::Start), true},
        // A dialog takes the on-screen controls away, the pause button with them; even the
        // button's own call does nothing then.
        {"the touch Pause button", [this] { Tap("Canvas/Hud/Controls/Pause"); },
         [this] {
             EXPECT_FALSE(Shown("Canvas/Hud/Controls/Pause"));
             Find("Canvas/Hud/Controls/Pause")->GetComponent<Button>()->onClick.Invoke();
             Frame();
         },
         [this] { Tap("Canvas/Pause/Frame/Buttons/Resume"); }, false},
        {"focus lost", [this] { ui->OnFocusLost(); }, {}, [this] { Click("Canvas/Pause/Frame/Buttons/Resume"); }, false},
    };
    // The two ways in which a dialog reaches the player: a call answered at a phone, and a guest's
    // line that is started directly.
    struct Talk {
        const char* name;
        int id;
        bool call;
    } talks[] = {{"a call", -41, true}, {"a guest's line", 41, false}};
    for (const Device& device : devices) {
        pad = -1;
        Build();
        StartEndlessFromTheMenu();
        if (HasFatalFailure()) return;
        if (device.playsOnThePad) {
            padTap(GamepadButton::West)();
            ASSERT_TRUE(ui->gamepadMode);
        }
        DialogController* dialogs = DialogController::instance;
        auto* phone = World::Get().CreateObject("Phone")->AddComponent<Phone>();
        // Must match the number of the call in the list above, as pressing the phone is what
        // starts that dialog.
        phone->dialogID = -41;
        for (const Talk& talk : talks) {
            DialogObject d;
            d.dialogID = talk.id;
            d.dialogName = std::to_string(talk.id) + " unpaused talk";
            d.phoneCall = talk.call;
            // Two texts, so that a press taken as "go on" would show as a start of the second one,
            // and long enough to be still typing when the pause is tried.
            for (const char* line : {"Are you still open? I can hear the grill from here.", "Good. Keep the lights on tonight."}) {
                d.dialogsChildTexts.push_back(DialogTextObject{});
                d.dialogsChildTexts.back().mainText = true;
                d.dialogsChildTexts.back().dialogText = line;
                d.dialogsChildTexts.back().characterID = talk.call ? 1 : 3;
            }
            dialogs->allDialogs.push_back(d);
        }
        std::vector<std::pair<int, int>> texts;  // (dialog, text) of every text start
        dialogs->dialogDoneEvent.AddListener([&](int id, int text, bool last, bool) {
            // The event that closes a dialog is left out, so an undisturbed two-line talk leaves
            // exactly two entries.
            if (!last) texts.emplace_back(id, text);
        });
        // How many letters of the current text are typed.
        auto typed = [&] {
            // The typed part stands between the end of the opening colour tag and the closing tag.
            // In "<color=#FFF>Are</color>" the first '>' is at 11 and the closing tag at 15, so 15
            // - 11 - 1 gives 3 letters. With a tag missing the count is 0.
            const std::string& shown = dialogs->dialogTextNormal->text;
            const size_t open = shown.find('>'), close = shown.find("</color>");
            return open == std::string::npos || close == std::string::npos ? 0 : int(close - open - 1);
        };

        for (const Talk& talk : talks) {
            SCOPED_TRACE(std::string(device.name) + ", " + talk.name);
            // The two talks share one scene and one listener, so the record of the first must be
            // emptied before the second.
            texts.clear();
            if (talk.call) phone->PressVirtual();
            else dialogs->StartDialog(talk.id, false, false);
            // Twelve frames, a fifth of a second: time for some letters, but not for the whole
            // line, so the typing can be caught in progress.
            Frame(12);
            ASSERT_TRUE(dialogs->isDialogActive());
            const int typedBefore = typed();
            ASSERT_GT(typedBefore, 0);

            (device.pauseInDialog ? device.pauseInDialog : device.pauseInPlay)();
            EXPECT_FALSE(Shown("Canvas/Pause")) << "a dialog was paused";
            EXPECT_EQ(Time::timeScale(), 1);
            // Still the dialog's: the same line, the player held, no crosshair, the typing going on.
            EXPECT_TRUE(dialogs->isDialogActive());
            // Exactly one start is expected. An extra entry with text 1 would mean that the pause
            // press was also taken as a press to go on.
            EXPECT_EQ(texts, (std::vector<std::pair<int, int>>{{talk.id, 0}})) << "the pause press moved the dialog on";
            EXPECT_TRUE(PlayerController::blockGlobal);
            EXPECT_FALSE(Shown("Canvas/Hud/Crosshair"));
            // Counted again after the pause press, because the press itself takes frames in which
            // letters may be added; growth is then measured over five frames without input.
            const int typedAfter = typed();
            Frame(5);
            EXPECT_GT(typed(), typedAfter) << "the typing stopped";

            // The dialog goes on to its end and hands the player back.
            for (int i = 0; i < 6 && dialogs->isDialogActive(); ++i) {
                // One Return may finish the typing and another move on, so several are allowed.
                // The bound of six keeps a dialog that will not end from hanging the test.
                Key(KeyCode::Return);
                Frame(12);
            }
            Frame(2);
            EXPECT_FALSE(dialogs->isDialogActive());
            EXPECT_EQ(texts, (std::vector<std::pair<int, int>>{{talk.id, 0}, {talk.id, 1}}));
            // Fatal, unlike most checks above: the pause in play below makes sense just when the
            // player is free again.
            ASSERT_FALSE(PlayerController::blockGlobal);
            ASSERT_TRUE(Shown("Canvas/Hud/Crosshair"));

            // Back in play the same device pauses and resumes.
            device.pauseInPlay();
            ASSERT_TRUE(Shown("Canvas/Pause"));
            EXPECT_EQ(Time::timeScale(), 0);
            EXPECT_TRUE(PlayerController::blockGlobal);
            // Stays paused for a while before resuming, so the pause must hold by itself and not
            // just in the frame of the press.
            Frame(10);
            device.resume();
            EXPECT_FALSE(Shown("Canvas/Pause"));
            EXPECT_EQ(Time::timeScale(), 1);
            EXPECT_FALSE(PlayerController::blockGlobal);
            EXPECT_TRUE(Shown("Canvas/Hud/Crosshair"));
        }
    }
}

// The pause panel opened by what a dialog's end starts, in that same frame (the pause keys wait
// for the player to be free): the hand-back leaves the player to the panel, and resuming gives him
// the view back, not a player held with nothing left to release him.
TEST_F(DinerUI, ResumingAPauseTakenAsADialogEndedHandsThePlayerBack) {
    StartEndlessFromTheMenu();
    DialogController* dialogs = DialogController::instance;
    AddCall(-40);
    // Pauses from within the call's end event, so the pause begins before the end has handed the
    // player back.
    dialogs->dialogDoneEvent.AddListener([this](int d, int, bool last, bool) {
        if (d == -40 && last) ui->PauseGame();
    });
    dialogs->StartDialog(-40, false, false);
    Seconds(0.5f);
    ASSERT_TRUE(dialogs->isDialogActive());
    // A point near the bottom middle, (640, 80), counted from the bottom left. The click is there
    // to end the call, not to press a control.
    ClickAt({float(W) / 2, 80});
    Frame(3);
    ASSERT_TRUE(Shown("Canvas/Pause"));
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FALSE(Shown("Canvas/Hud/Crosshair"));
    Key(KeyCode::Escape);
    Frame(2);
    EXPECT_FALSE(Shown("Canvas/Pause"));
    // Resuming must not bring the ended call back, and the player and view must be free although
    // the pause took them over from the dialog.
    EXPECT_FALSE(dialogs->isDialogActive());
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_TRUE(Shown("Canvas/Hud/Crosshair"));
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

// A control shown over a dialog takes the finger that lands on it; only a finger on no control
// moves the dialog on.
TEST_F(DinerUI, AFingerOnAControlShownOverADialogPressesTheControlNotTheDialog) {
    StartEndlessFromTheMenu();
    DialogController* dialogs = DialogController::instance;
    SceneObject* canvas = Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    SceneObject* o = World::Get().CreateObject("OverDialog", &canvas->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = {0, 150};
    // Given explicitly, so the control is a wide target with clear space below it for the second
    // tap.
    rt->sizeDelta = {240, 120};
    o->AddComponent<UIImage>();
    // Counts the presses of the control, which tells a tap that reached it from one that went past
    // it to the dialog.
    int clicks = 0;
    o->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    AddCall(-40);
    dialogs->StartDialog(-40, false, false);
    Seconds(0.5f);
    ASSERT_TRUE(dialogs->isDialogActive());
    // Measured after frames have run, so the rectangle is the one laid out on the screen and not
    // the sizes set above.
    const UIRect control = ScreenRect("Canvas/OverDialog");

    TapAt({control.x + control.width / 2, control.y + control.height / 2});
    EXPECT_EQ(clicks, 1) << "the control missed the finger";
    EXPECT_TRUE(dialogs->isDialogActive()) << "the finger on the control also ended the call";
    // Forty pixels below the control's lower edge, since y grows upwards: close by, yet on no
    // control, so this tap belongs to the dialog.
    TapAt({control.x + control.width / 2, control.y - 40});
    Frame(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(dialogs->isDialogActive()) << "a finger on no control did not end the call";
}

// Checks that the language row, the store, the selected locale and the texts change together, even
// when a second click comes during the change.
TEST_F(DinerUI, ADoubleClickOnTheLanguageArrowStepsOnceAndLeavesRowStoreAndTextsAgreeing) {
    Seconds(0.6f);
    Click("Canvas/MainMenu/Buttons/Settings");
    ASSERT_TRUE(Shown("Canvas/Settings"));
    Seconds(0.5f);
    auto* row = Find("Canvas/Settings/Frame/Rows/Language")->GetComponent<SettingsBar>();
    ASSERT_NE(row, nullptr);
    auto* value = Find("Canvas/Settings/Frame/Rows/Language/Value")->GetComponent<TextGraphic>();
    auto* title = Find("Canvas/Settings/Frame/Title")->GetComponent<TextGraphic>();
    ASSERT_TRUE(value && title);
    // The steps are counted from wherever the row starts, so the default language is not assumed.
    const int start = row->currentSettingsGroupID;
    // The row, the stored choice, the selected locale and the panel's own texts tell one language.
    auto agree = [&](int language) {
        EXPECT_EQ(row->currentSettingsGroupID, language);
        // The fallback of -1 is no language, so a choice that was not stored cannot pass for
        // language 0.
        EXPECT_EQ(PlayerPrefs::GetInt("languagePref", -1), language);
        EXPECT_EQ(Localization::selectedLocaleIndex(), language);
        EXPECT_EQ(value->text, row->settingsValuesGroup[size_t(language)]);
        // The lookup uses the locale selected at that moment, so a title left in the old language
        // differs from it.
        EXPECT_EQ(title->text, Localization::GetLocalizedString("LocTable", "Settings"));
    };
    // Agreement is checked before the first click too, so that a later mismatch can be blamed on
    // the clicks.
    agree(start);

    // The second click lands while the first one's language is still being put in place: it is
    // dropped whole, nothing of it half applied.
    Click("Canvas/Settings/Frame/Rows/Language/Next");
    // Comes straight after the three frames of the first click, with no wait between. The wait
    // that follows lets the change finish before the row is read.
    Click("Canvas/Settings/Frame/Rows/Language/Next");
    Seconds(0.5f);
    // One step, not two: from a start of 0 the row must stand at 1. The later clicks, each given
    // half a second, go to 2 and back to 1.
    agree(start + 1);
    // Once the change is in, the next click steps again.
    Click("Canvas/Settings/Frame/Rows/Language/Next");
    Seconds(0.5f);
    agree(start + 2);
    Click("Canvas/Settings/Frame/Rows/Language/Previous");
    Seconds(0.5f);
    agree(start + 1);
}

// Changes the controls and follows each value to its places: the text beside it, the preference
// store or the player, whichever the setting reaches.
TEST_F(DinerUI, SettingsOpenedFromTheMenuStoreEachControlAndEscapeGoesBack) {
    Seconds(0.6f);
    Click("Canvas/MainMenu/Buttons/Settings");
    ASSERT_TRUE(Shown("Canvas/Settings"));
    EXPECT_FALSE(Shown("Canvas/MainMenu"));
    // The restored defaults are shown.
    EXPECT_EQ(ui->volumeValueText->text, "100%");
    EXPECT_EQ(ui->sensitivityValueText->text, "1.40");
    EXPECT_EQ(ui->resolutionScaleValue->text, "0.50");

    // Setting the slider must raise its change event, for the store and the text are not touched
    // here. Half the range is stored as 0.5 and shown as "50%".
    ui->musicSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volumePref", -1), 0.5f);
    EXPECT_EQ(ui->volumeValueText->text, "50%");
    ui->sensitivitySlider->SetValue(2.25f);
    EXPECT_FLOAT_EQ(PlayerController::instance->mouseSensitivity, 2.25f);
    EXPECT_EQ(ui->sensitivityValueText->text, "2.25");
    // Read first and compared with its opposite afterwards, so the test holds whichever way the
    // setting starts.
    const bool bob = PlayerController::instance->GetHeadBob();
    Click("Canvas/Settings/Frame/Rows/HeadBob");
    EXPECT_EQ(PlayerController::instance->GetHeadBob(), !bob);
    EXPECT_EQ(ui->headBob->isOn, !bob);

    EXPECT_TRUE(ui->orderTicket->isOn);
    Click("Canvas/Settings/Frame/Rows/OrderTicket");
    EXPECT_FALSE(ui->orderTicket->isOn);
    // The stored value runs opposite to the toggle: switching the ticket off stores 1.
    EXPECT_EQ(PlayerPrefs::GetInt(OrderTicket::kPrefKey, -1), 1);
    // Every row fits in the panel, the last one included.
    auto* frame = Find("Canvas/Settings/Frame/Rows")->GetComponent<RectTransform>();
    auto* last = Find("Canvas/Settings/Frame/Rows/Language")->GetComponent<RectTransform>();
    // Gives the lower end of an element in screen pixels. It takes the smaller of the two corners'
    // heights, so it does not matter which way the mapping turns the axis.
    auto bottom = [](RectTransform* rt) {
        const UIRect r = rt->rect();
        return std::min((rt->screenMatrix() * Vector2(r.x, r.y)).y, (rt->screenMatrix() * Vector2(r.x, r.yMax())).y);
    };
    // Half a pixel is allowed for rounding; beyond that, the last row may not reach below the
    // panel.
    EXPECT_GE(bottom(last) + 0.5f, bottom(frame));

    Key(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/Settings"));
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
}

TEST_F(DinerUI, TheRecipesButtonShowsOnlyInPlay) {
    // One walk through the screens a player meets, in order; the button must be seen exactly in play.
    struct Step {
        // Each step starts from the screen the one before it left open, so the order cannot be
        // changed nor a step removed without breaking those after it.
        const char* screen;
        std::function<void()> enter;
        bool shown;
    } steps[] = {
        {"the main menu", [] { Seconds(0.6f); }, false},
        {"the settings opened from the menu", [this] { Click("Canvas/MainMenu/Buttons/Settings"); }, false},
        {"the main menu again", [] { Key(KeyCode::Escape); }, false},
        {"the day screen", [this] {
             // Looks half a second in, while the day screen is running and play has not begun.
             Click("Canvas/MainMenu/Buttons/Endless");
             Seconds(0.5f);
         }, false},
        {"play", [] {
             // Inside a lambda the ASSERT leaves just the lambda, so the loop looks for the
             // failure after each step.
             ASSERT_TRUE(Until([] { return !MainMenu::ScreenSequenceRunning(); }, 6));
             Frame();
         }, true},
        {"the pause panel", [] { Key(KeyCode::Escape); }, false},
        {"the settings opened from the pause panel", [this] { Click("Canvas/Pause/Frame/Buttons/Settings"); }, false},
        {"the pause panel again", [] { Key(KeyCode::Escape); }, false},
        {"play after the pause", [] { Key(KeyCode::Escape); }, true},
        {"the recipe book", [this] {
             Click("Canvas/Hud/Recipes");
             EXPECT_TRUE(ui->isCookBookOpen());
         }, false},
        {"play after the book", [] { Key(KeyCode::Escape); }, true},
        {"the game over screen", [] {
             // Calls the game over directly, which spares the test from running the countdown down
             // to zero.
             MainMenu::instance->CallOverEndlessMode();
             Seconds(0.5f);
         }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.screen);
        step.enter();
        if (HasFatalFailure()) return;
        EXPECT_EQ(Shown("Canvas/Hud/Recipes"), step.shown);
    }
}

// Checks first that the button has a place of its own on the screen, then pauses and resumes by
// finger alone.
TEST_F(DinerUI, ATouchOnThePauseButtonPausesAndATouchOnResumeGoesBack) {
    StartEndlessFromTheMenu();
    Frame();
    // It sits clear of every other control and readout of the HUD.
    const UIRect pause = ScreenRect("Canvas/Hud/Controls/Pause");
    for (const char* other : {"Canvas/Hud/Recipes", "Canvas/Hud/Ticket/Panel", "Canvas/Hud/Controls/Joystick",
                              "Canvas/Hud/Controls/Buttons", "Canvas/Hud/Timer/Countdown", "Canvas/Hud/Timer/Bonuses",
                              "Canvas/Hud/Timer/OrderAndTime", "Canvas/Hud/Info", "Canvas/Hud/Refusal"}) {
        // Zero area means no overlap; rectangles that merely touch at an edge still pass.
        const UIRect overlap = UIRect::Intersect(pause, ScreenRect(other));
        EXPECT_EQ(overlap.width * overlap.height, 0) << "the pause button covers " << other;
    }
    EXPECT_TRUE(pause.x >= 0 && pause.y >= 0 && pause.xMax() <= W && pause.yMax() <= H) << "the pause button leaves the screen";

    // Two rounds, to show that the button comes back after a pause and works again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first pause" : "second pause");
        Tap("Canvas/Hud/Controls/Pause");
        EXPECT_TRUE(ui->touchMode);
        EXPECT_EQ(ui->touchControls->alpha, 1);
        ASSERT_TRUE(Shown("Canvas/Pause"));
        EXPECT_EQ(Time::timeScale(), 0);
        EXPECT_TRUE(PlayerController::blockGlobal);
        EXPECT_FALSE(Shown("Canvas/Hud/Controls/Pause")) << "the pause button hides behind its own panel";
        Tap("Canvas/Pause/Frame/Buttons/Resume");
        EXPECT_FALSE(Shown("Canvas/Pause"));
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(PlayerController::blockGlobal);
        EXPECT_TRUE(Shown("Canvas/Hud/Controls/Pause"));
    }
    // Behind the main menu it is gone, like the rest of the touch controls.
    Build();
    // The rebuilt scene opens with the main menu, so the button is looked for before play has
    // started.
    Seconds(0.6f);
    EXPECT_FALSE(Shown("Canvas/Hud/Controls/Pause"));
}

// Paused by a finger, the panels show no key or pad prompts ("Esc Resume" meant nothing to it),
// whichever device's prompts were shown before; a key brings the key prompts back.
TEST_F(DinerUI, APanelOpenedByTouchShowsNoKeyOrPadPrompts) {
    StartEndlessFromTheMenu();
    const char* hints[] = {"Canvas/Pause/Frame/KeyHints", "Canvas/Pause/Frame/PadHints"};
    for (bool padPrompts : {false, true}) {
        SCOPED_TRACE(padPrompts ? "after a gamepad" : "after keys and mouse");
        // Sets the mode by hand and has the prompts refreshed, which leaves the interface as if
        // that device had been used last. The tap that follows must then override it.
        ui->gamepadMode = padPrompts;
        ui->RefreshGamepad();
        Tap("Canvas/Hud/Controls/Pause");
        ASSERT_TRUE(ui->touchMode);
        ASSERT_TRUE(Shown("Canvas/Pause"));
        for (const char* h : hints) EXPECT_FALSE(Shown(h)) << h << " shows to a finger";
        Tap("Canvas/Pause/Frame/Buttons/Resume");
        ASSERT_FALSE(Shown("Canvas/Pause"));
    }
    // The loop ended with the pad prompts chosen, so the mode is put back before the key is tried.
    ui->gamepadMode = false;
    InputDevices::InjectKey(KeyCode::Escape, true);
    Frame();
    InputDevices::InjectKey(KeyCode::Escape, false);
    Frame();
    ASSERT_TRUE(Shown("Canvas/Pause"));
    EXPECT_FALSE(ui->touchMode);
    // The first entry is the key hints; one key press has both opened the panel and ended touch
    // mode.
    EXPECT_TRUE(Shown(hints[0])) << "the key prompts stay away after a key";
}

TEST_F(DinerUI, TheLeaderboardListsAHundredSlotsAndEscapeLeavesIt) {
    Seconds(0.6f);
    Click("Canvas/MainMenu/Buttons/Leaderboard");
    ASSERT_TRUE(Shown("Canvas/Leaderboard"));
    Frame();
    auto* board = root->GetComponentInChildren<LeaderboardController>();
    ASSERT_NE(board, nullptr);
    // Both the controller's list and the holder's children are counted, so a leftover child that
    // the controller does not know of would be noticed.
    EXPECT_EQ(board->slots().size(), size_t(LeaderboardController::kSlotCount));
    EXPECT_EQ(board->leaderboardSlotHolder->childCount(), LeaderboardController::kSlotCount);
    for (const auto& slot : board->slots()) {
        ASSERT_TRUE(slot && Inside(slot.get()));
        EXPECT_TRUE(slot->gameObject().activeInHierarchy());
    }
    Key(KeyCode::Escape);
    EXPECT_FALSE(Shown("Canvas/Leaderboard"));
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
}

// The prompts must change in the open menu and also in the hidden pause panel, so the latter's
// hints are read by their own active flag; Shown would be false for both while the panel is
// closed.
TEST_F(DinerUI, AGamepadSwitchesThePromptsAndSelectsTheMenusFirstButton) {
    Seconds(0.6f);
    EXPECT_FALSE(Find("Canvas/MainMenu/PadHints")->activeSelf());
    EXPECT_TRUE(Find("Canvas/Pause/Frame/KeyHints")->activeSelf());
    int pad = InputDevices::InjectGamepadAdded();
    // The press makes the interface notice the pad: gamepad mode is asserted right after it.
    PadButton(pad, GamepadButton::West);
    ASSERT_TRUE(ui->gamepadMode);
    EXPECT_TRUE(Shown("Canvas/MainMenu/PadHints"));
    EXPECT_TRUE(Find("Canvas/Pause/Frame/PadHints")->activeSelf());
    EXPECT_FALSE(Find("Canvas/Pause/Frame/KeyHints")->activeSelf());
    // With no day stored the Continue button is hidden, so the selection must fall on NewGame.
    EXPECT_EQ(EventSystem::current()->currentSelectedGameObject(), Find("Canvas/MainMenu/Buttons/NewGame"));
}

TEST_F(DinerUI, HoldingAMarkerShowsItsButtonsAndRelabelsTheMainOnes) {
    StartEndlessFromTheMenu();
    // Reads the key of the text and not the translated words, so the expectations do not depend on
    // the language.
    auto entry = [&](const char* path) { return Find(path)->GetComponent<LocalizeStringEvent>()->entry; };
    EXPECT_EQ(entry("Canvas/Hud/Controls/Buttons/Drop/Label"), "Zoom");
    EXPECT_EQ(entry("Canvas/Hud/Controls/Buttons/Interact/Label"), "Interact");
    ui->SetButtonsHint(true, true, true);
    EXPECT_TRUE(Shown("Canvas/Hud/Controls/Buttons/Use"));
    EXPECT_TRUE(Shown("Canvas/Hud/Controls/Buttons/ChangeColor"));
    EXPECT_EQ(entry("Canvas/Hud/Controls/Buttons/Drop/Label"), "Drop");
    EXPECT_EQ(entry("Canvas/Hud/Controls/Buttons/Interact/Label"), "Throw");
    // Taking the hints away must also restore the label, not just hide the extra buttons.
    ui->SetButtonsHint(false, false, false);
    EXPECT_FALSE(Shown("Canvas/Hud/Controls/Buttons/Use"));
    EXPECT_EQ(entry("Canvas/Hud/Controls/Buttons/Interact/Label"), "Interact");

    // A touch on the on-screen interact button presses it.
    auto* interact = Find("Canvas/Hud/Controls/Buttons/Interact")->GetComponent<PhoneButton>();
    auto* rt = interact->GetComponent<RectTransform>();
    Vector2 c = rt->screenMatrix() * rt->rect().center();
    InputDevices::InjectTouch(3, TouchPhase::Began, c);
    Frame();
    // Read between the touch's beginning and its end: the flag must be set while the finger is
    // down and cleared in the frame after it lifts.
    EXPECT_TRUE(interact->isDragging);
    InputDevices::InjectTouch(3, TouchPhase::Ended, c);
    Frame();
    EXPECT_FALSE(interact->isDragging);
}

TEST_F(DinerUI, TheTouchJoystickShowsNoKeyOrPadPromptToAFinger) {
    StartEndlessFromTheMenu();
    // The tap's purpose is to switch the interface to touch mode, as the next line asserts.
    Tap("Canvas/Hud/Controls/Joystick");
    ASSERT_TRUE(ui->touchMode);
    // Whichever prompts the last device left behind, the finger sees only the stick itself.
    for (bool padPrompts : {false, true}) {
        SCOPED_TRACE(padPrompts ? "after a gamepad" : "after keys and mouse");
        ui->gamepadMode = padPrompts;
        ui->RefreshGamepad();
        for (const TextGraphic* t : Find("Canvas/Hud/Controls/Joystick")->GetComponentsInChildren<TextGraphic>())
            EXPECT_TRUE(t->text.empty()) << t->gameObject().name << " reads \"" << t->text << "\"";
    }
}

// The four buttons beside the stick are seen only in touch mode: each reads its own label and
// nothing else, whichever device's prompts were shown last, and no prompt switch reaches them.
TEST_F(DinerUI, TheTouchButtonsShowTheirLabelsAndNoKeyOrPadPrompt) {
    StartEndlessFromTheMenu();
    Tap("Canvas/Hud/Controls/Joystick");
    ASSERT_TRUE(ui->touchMode);
    // Two of the four buttons are shown only with a held item, so the hints are turned on to make
    // all four active.
    ui->SetButtonsHint(true, true, true);
    Frame();
    for (bool padPrompts : {false, true}) {
        ui->gamepadMode = padPrompts;
        ui->RefreshGamepad();
        for (const char* button : {"Interact", "Drop", "Use", "ChangeColor"}) {
            SCOPED_TRACE(std::string(button) + (padPrompts ? " after a gamepad" : " after keys and mouse"));
            SceneObject* b = Find(std::string("Canvas/Hud/Controls/Buttons/") + button);
            ASSERT_NE(b, nullptr);
            ASSERT_TRUE(b->activeInHierarchy());
            std::vector<std::string> shown;
            // Gathers every visible, non-empty text of the button. The list is then compared
            // whole, so a prompt beside the label makes it too long and fails, as does a missing
            // label.
            for (const TextGraphic* t : b->GetComponentsInChildren<TextGraphic>())
                if (t->gameObject().activeInHierarchy() && !t->text.empty()) shown.push_back(t->text);
            const auto* label = Find(std::string("Canvas/Hud/Controls/Buttons/") + button + "/Label")->GetComponent<LocalizeStringEvent>();
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(shown, std::vector<std::string>{Localization::GetLocalizedString("LocTable", label->entry)});
        }
    }
    SceneObject* controls = Find("Canvas/Hud/Controls");
    // These are the objects switched between pad and keys; one placed under the touch controls
    // would change with a device that a finger does not use.
    for (const auto* list : {&ui->gamepadStuff, &ui->keyboardStuff})
        for (const auto& o : *list) {
            ASSERT_TRUE(o);
            EXPECT_FALSE(o->transform().IsChildOf(controls->transform())) << o->name << " switches with the prompts";
        }
}

TEST_F(DinerUI, ACountdownChangePopsUpUnderTheCountdownAndFadesAway) {
    StartEndlessFromTheMenu();
    TimerController* timer = TimerController::instance;
    Transform* layout = timer->bonusVerticalLayout.get();
    ASSERT_EQ(layout->childCount(), 0);
    // The popup shows the change with its sign as minutes and seconds, so 32 gives "+00:32" in the
    // colour for a gain.
    timer->SetCurrentSeconds(32);
    ASSERT_EQ(layout->childCount(), 1);
    SceneObject* popup = &layout->GetChild(0)->gameObject();
    auto* line = popup->GetComponent<Text>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, "+00:32");
    EXPECT_EQ(line->color, timer->positiveNumberColor);
    // At 30 frames the popup must still be fully opaque; a further 108 bring it to 2.3 s, by when
    // it must be gone. The popup pointer is of no use after that.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(popup->GetComponent<CanvasGroup>()->alpha, 1);
    EXPECT_TRUE(popup->activeInHierarchy());
    Seconds(1.8f);
    EXPECT_EQ(layout->childCount(), 0);
}

namespace {
// A board with the line slots and marks the ticket reads, and the board's display entries.
WhiteBoard* Board() {
    SceneObject* b = World::Get().CreateObject("WhiteBoard");
    auto* board = b->AddComponent<WhiteBoard>();
    // Line i and mark i belong together, so the two lists must grow in step. The marks start
    // hidden, as on a board with nothing served.
    for (int i = 0; i < 4; ++i) {
        board->whiteBoardText.push_back(World::Get().CreateObject("Line", &b->transform())->AddComponent<TextMeshWorld>());
        SceneObject* mark = World::Get().CreateObject("X", &b->transform());
        mark->SetActive(false);
        board->xObjects.push_back(mark);
    }
    const char* names[17] = {"Burger", "Hotdog", "Mustard", "Ketchup", "Cheddar", "Lettuce", "Coffee", "Item 16", "Item 17",
                             "Onion", "Tomato", "Pancakes", "Eggs & Sausages", "Fries", "Onion Rings", "Nuggets", "Salad"};
    for (const char* n : names) board->allAddOnTexts.push_back({Color(0.9f, 0.7f, 0.1f, 1), n});
    return board;
}
}  // namespace

// Takes one order through its life on the ticket: shown with a glow, partly served, cleared, then
// given again while the ticket is switched off.
TEST_F(DinerUI, TheTicketShowsTheOpenOrderLightsUpStrikesServedLinesAndCanBeSwitchedOff) {
    StartEndlessFromTheMenu();
    WhiteBoard* board = Board();
    // The numbers are item numbers, not positions in Board's name list. Item 7 is expected to read
    // as Coffee, which stands at 6 there, and the add-ons 13 and 10 as Cheddar and Ketchup, which
    // stand at 4 and 3.
    const std::vector<OrdedItemNew> order{{0, false, {13, 10}}, {7, false, {}}};
    auto* ticket = Find("Canvas/Hud/Ticket")->GetComponent<OrderTicket>();
    ASSERT_NE(ticket, nullptr);
    EXPECT_FALSE(Shown("Canvas/Hud/Ticket/Panel"));

    board->UpdateWhiteBoard(order, false);
    Frame();
    ASSERT_TRUE(Shown("Canvas/Hud/Ticket/Panel"));
    EXPECT_TRUE(ticket->isGlowing());
    auto line = [&](int i) { return ticket->lines[size_t(i)].get(); };
    EXPECT_NE(line(0)->text.find("Burger"), std::string::npos);
    EXPECT_NE(line(0)->text.find("Cheddar"), std::string::npos);
    EXPECT_NE(line(0)->text.find("Ketchup"), std::string::npos);
    EXPECT_NE(line(1)->text.find("Coffee"), std::string::npos);
    EXPECT_TRUE(line(1)->gameObject().activeInHierarchy());
    // The order has two items, so the third line must stay hidden and not be shown empty.
    EXPECT_FALSE(line(2)->gameObject().activeInHierarchy());
    Seconds(1.5f);
    EXPECT_FALSE(ticket->isGlowing());

    // Counts from zero, so this serves the second line, the coffee; the burger's line must stay
    // without a strike.
    board->SetOrderDone(1);
    Frame();
    EXPECT_TRUE(ticket->strikes[1]->activeInHierarchy());
    EXPECT_FALSE(ticket->strikes[0]->activeInHierarchy());
    EXPECT_EQ(line(1)->color, ticket->doneColor);
    EXPECT_FALSE(ticket->isGlowing()) << "a served line is no new order";

    board->ClearWhiteBoard(false);
    board->ClearOldOrder();
    Frame();
    EXPECT_FALSE(Shown("Canvas/Hud/Ticket/Panel"));

    // The order arrives while the ticket is off. Switching it on again must show that order
    // without another update of the board.
    ui->SetOrderTicket(false);
    board->UpdateWhiteBoard(order, false);
    Frame();
    EXPECT_FALSE(Shown("Canvas/Hud/Ticket/Panel"));
    ui->SetOrderTicket(true);
    Frame();
    EXPECT_TRUE(Shown("Canvas/Hud/Ticket/Panel"));
}

TEST_F(DinerUI, TheTicketAndTheRefusalLineSpeakTheLanguageInItsFont) {
    StartEndlessFromTheMenu();
    WhiteBoard* board = Board();
    LanguageController* lc = LanguageController::instance;
    ASSERT_NE(lc, nullptr);
    // Null texts mark the right-to-left case, where the alignment is checked in place of the exact
    // wording.
    struct Case {
        int language;
        const char* raw;
        const char* cheddar;
    } cases[] = {{0, "It's raw!", "Cheddar"}, {7, "生焼けだ！", "チェダー"}, {14, nullptr, nullptr}};
    // Written once, before the languages are gone through, so the ticket must reword a line that
    // is already standing when the language changes.
    board->UpdateWhiteBoard({{0, false, {13}}}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The store and the controller are set together, so whichever of the two is read gives the
        // same language.
        PlayerPrefs::SetInt("languagePref", c.language);
        lc->ChangeLanguage(c.language);
        Seconds(0.2f);
        ui->refusalPopup->Show("RefusedRaw");
        Frame();
        auto* text = Find("Canvas/Hud/Refusal/Panel/Text")->GetComponent<TextMeshUI>();
        ASSERT_TRUE(text->gameObject().activeInHierarchy());
        EXPECT_EQ(text->font, lc->GetCurrentFont());
        TextGraphic* line = Find("Canvas/Hud/Ticket")->GetComponent<OrderTicket>()->lines[0].get();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->font, lc->GetCurrentFont());
        if (c.raw) {
            EXPECT_EQ(text->text, c.raw);
            EXPECT_NE(line->text.find(c.cheddar), std::string::npos) << line->text;
            EXPECT_EQ(line->alignment, TextAnchor::UpperLeft);
        } else {
            EXPECT_EQ(line->alignment, TextAnchor::UpperRight) << "Arabic runs from the right";
            // The bare key on the screen would mean that no translated text was put in its place.
            EXPECT_NE(text->text, "RefusedRaw");
        }
    }
    Seconds(2.5f);
    EXPECT_FALSE(Shown("Canvas/Hud/Refusal/Panel")) << "the line goes after a moment";
}

namespace {

// Every localized label in every language stays inside its box, on the menu, in the settings and
// over play: a word too long for its button shrinks the text (the Russian "Interact").
TEST_F(DinerUI, EveryLocalizedLabelStaysInsideItsBoxInEveryLanguage) {
    LanguageController* lc = LanguageController::instance;
    ASSERT_NE(lc, nullptr);
    const int languages = int(Localization::availableLocales().size());
    // Guards the loops below: with few or no languages loaded they would pass with little or
    // nothing checked.
    ASSERT_GE(languages, 17);
    // Goes through the elements the interface collects at this moment, so a label is checked on
    // the screen where it appears. The name passed in tells the screens apart in a failure.
    auto fits = [&](const std::string& where) {
        int checked = 0;
        for (const UISystem::Element& e : UISystem::Get().CollectElements()) {
            auto* text = dynamic_cast<TextGraphic*>(e.graphic);
            // Just localized labels with a text are measured; numbers and other texts set by code
            // carry no LocalizeStringEvent and are passed over.
            if (!text || text->text.empty() || !text->GetComponent<LocalizeStringEvent>()) continue;
            if (e.rect.width <= 0 || e.rect.height <= 0) continue;
            ++checked;
            // What the player sees: the glyphs' ink (a line box of a tall script may stand out
            // of a short box while its letters stay inside).
            const TextLayoutResult& lay = text->Layout(e.rect.width, e.rect.height, e.pixelsPerUnit);
            // The bounds start at the box's origin and can only grow, so ink that begins further
            // in, say at 5, leaves x0 at 0. What they show is how far the letters reach beyond the
            // box.
            float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            for (const TextQuad& q : lay.quads)
                x0 = std::min(x0, q.x0), y0 = std::min(y0, q.y0), x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
            EXPECT_FALSE(lay.brokeWords) << where << ": " << text->gameObject().name << " \"" << text->text
                                         << "\" breaks a word to fit its " << e.rect.width << " wide box";
            // A margin in proportion to the letters: a font size of 40 allows 6 units over an
            // edge.
            const float slack = text->fontSize * 0.15f;
            EXPECT_TRUE(x0 >= -slack && x1 <= e.rect.width + slack && y0 >= -slack && y1 <= e.rect.height + slack)
                << where << ": " << text->gameObject().name << " \"" << text->text << "\" runs out of its " << e.rect.width << " x "
                << e.rect.height << " box to " << x0 << ".." << x1 << ", " << y0 << ".." << y1;
        }
        // Keeps a screen from passing because none of its labels was found.
        EXPECT_GT(checked, 0) << where << ": no labels were laid out";
    };
    auto select = [&](int language) {
        PlayerPrefs::SetInt("languagePref", language);
        lc->ChangeLanguage(language);
        // Twelve frames for the new language to reach the labels before they are measured.
        Seconds(0.2f);
    };
    Seconds(0.6f);
    for (int language = 0; language < languages; ++language) {
        SCOPED_TRACE(Localization::availableLocales()[size_t(language)].code);
        select(language);
        fits("menu");
        Click("Canvas/MainMenu/Buttons/Settings");
        Frame();
        fits("settings");
        // Returns to the menu, where the next language's round expects to begin.
        Key(KeyCode::Escape);
        Frame();
    }
    // Back to the first language before play is started, so the start does not depend on the
    // language the loop ended with.
    select(0);
    StartEndlessFromTheMenu();
    // Switched on by hand, so the labels of the touch controls are among those measured.
    Find("Canvas/Hud/Controls")->SetActive(true);
    for (int language = 0; language < languages; ++language) {
        SCOPED_TRACE(Localization::availableLocales()[size_t(language)].code);
        select(language);
        fits("play");
    }
}

}  // namespace
