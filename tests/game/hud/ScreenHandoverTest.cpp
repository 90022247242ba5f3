/*
 * Covers the moment when control of the buttons passes between a screen and play, in both
 * directions. The player holds an object, the pause panel opens and closes through injected input,
 * and the checks look for presses or releases that leak to the wrong side. Small helper components
 * count what the player reports and what a held tool receives. The scene can be built with either
 * the interface or the player updating first, because that order decides who sees a shared press
 * first.
 */
#include <functional>

#include "HudScene.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GrabObject.h"

namespace {
// Notes every frame in which the use button reported a release to the player.
class ReleaseWatch : public Behaviour {
public:
    int releases = 0;
    // The bool adds 1 for each frame that reports a release, so a release reported over two frames
    // would count twice.
    void Update() override { releases += PlayerController::instance->GetButtonEUp(); }
};

// A tool that notes the use calls it receives.
class UseCounter : public GrabObject {
public:
    int starts = 0, stops = 0;
    void StartUseVirtual() override { ++starts; }
    void StopUseVirtual() override { ++stops; }
};

// The pause panel with its resume button, and the player holding a cup in play.
class ScreenHandoverTest : public HudScene {
protected:
    Button* resume = nullptr;
    GrabObject* cup = nullptr;

    void SetUp() override {
        HudScene::SetUp();
        Prepare(false);
    }
    // The scene afresh, in play with the cup in hand.
    void Prepare(bool interfaceFirst) {
        Build(interfaceFirst);
        Frame();
        resume = MenuButton("Resume", W / 2.0f, 400, pause);
        resume->GetComponent<ButtonHelper>()->mainButton = true;
        resume->onClick.AddListener([this] { ui->ResumeGame(); });
        SceneObject* o = World::Get().CreateObject("Cup");
        o->transform().SetPosition({0, 1.6f, 1.2f});
        o->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>();
        cup = o->AddComponent<GrabObject>();
        // Play begins and runs a frame before the cup is equipped, and one more frame follows, so
        // that cases start with the cup already settled in hand.
        EnterPlay();
        Frame();
        player->EquipGrabObj(cup);
        Frame();
    }
};
}  // namespace

TEST_F(ScreenHandoverTest, ThePressThatResumesFromThePauseNeitherThrowsNorDropsWhatIsHeld) {
    struct Case {
        const char* name;
        std::function<void(ScreenHandoverTest&)> pauseKey, resumeKey;
    } cases[] = {
        {"gamepad south on the resume button", [](ScreenHandoverTest& t) { t.Pad(GamepadButton::Start); },
         [](ScreenHandoverTest& t) { t.Pad(GamepadButton::South); }},
        {"gamepad east", [](ScreenHandoverTest& t) { t.Pad(GamepadButton::Start); },
         [](ScreenHandoverTest& t) { t.Pad(GamepadButton::East); }},
        {"right mouse button", [](ScreenHandoverTest& t) { t.Key(KeyCode::Escape); }, [](ScreenHandoverTest& t) { t.Mouse(1); }},
        {"left click on the resume button", [](ScreenHandoverTest& t) { t.Key(KeyCode::Escape); },
         [](ScreenHandoverTest& t) {
             InputDevices::InjectMousePosition({W / 2.0f, 400});
             t.Mouse(0);
         }},
    };
    // Both orders are needed. With the interface first, play is already back when the player
    // updates in the same frame, so the resuming press could still act on the cup. With the player
    // first, the danger lies in the following frames, when the button comes up.
    for (bool interfaceFirst : {false, true})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(interfaceFirst ? "the interface updates first" : "the player updates first");
        Prepare(interfaceFirst);
        ASSERT_EQ(player->getGrabObj(), cup);
        c.pauseKey(*this);
        ASSERT_TRUE(pause->activeSelf());
        c.resumeKey(*this);
        ASSERT_FALSE(pause->activeSelf());
        // Several frames pass before checking, so a throw or drop that comes late is caught too.
        Frame(5);
        EXPECT_FALSE(PlayerController::blockGlobal);
        EXPECT_EQ(player->getGrabObj(), cup);
        EXPECT_TRUE(cup->isEquiped());
    }
}

TEST_F(ScreenHandoverTest, AButtonHeldWhenPlayResumesReportsNoReleaseWhenItComesUp) {
    Key(KeyCode::Escape);
    ASSERT_TRUE(pause->activeSelf());
    auto* watch = World::Get().CreateObject("Watch")->AddComponent<ReleaseWatch>();
    InputDevices::InjectKey(KeyCode::E, true);  // the use button, held under the panel
    Frame();
    // The button still reads as held under the panel. After resuming it must read as not held
    // although the key is physically down, and its release must go unreported.
    ASSERT_TRUE(player->GetButtonE());
    ui->ResumeGame();
    Frame();
    EXPECT_FALSE(player->GetButtonE());
    InputDevices::InjectKey(KeyCode::E, false);
    Frame(2);
    EXPECT_EQ(watch->releases, 0);
    // A fresh press afterwards is reported in full.
    Key(KeyCode::E);
    EXPECT_EQ(watch->releases, 1);
}

TEST_F(ScreenHandoverTest, AUseHeldWhenAScreenOpensEndsThereAndNotAgainWhenTheButtonComesUp) {
    // Frees the hands of the cup from SetUp so that the counting tool can be equipped.
    player->ForceDropObj();
    SceneObject* o = World::Get().CreateObject("Bottle");
    o->transform().SetPosition({0, 1.6f, 1.2f});
    o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>();
    auto* bottle = o->AddComponent<UseCounter>();
    Frame();
    player->EquipGrabObj(bottle);
    Frame();
    InputDevices::InjectKey(KeyCode::E, true);
    // The key is held over two frames, yet the use starts only once.
    Frame(2);
    ASSERT_EQ(bottle->starts, 1);
    Key(KeyCode::Escape);
    ASSERT_TRUE(pause->activeSelf());
    EXPECT_EQ(bottle->stops, 1) << "the pour ends when the pause takes the buttons";
    Key(KeyCode::Escape);
    ASSERT_FALSE(pause->activeSelf());
    // The key has been down since before the pause. Its release must not stop the use a second
    // time, and resuming with it held must not have started a new one.
    InputDevices::InjectKey(KeyCode::E, false);
    Frame(2);
    EXPECT_EQ(bottle->stops, 1);
    EXPECT_EQ(bottle->starts, 1);
}
