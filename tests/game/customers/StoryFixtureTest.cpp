/*
 * Presses three story fixtures, a clock, an electric box and a gift, at their place in the world
 * and reads back what each press changed. SetUp puts the recording screens and Story mode in place
 * first, then a test builds its fixture, lets a frame pass and presses it. Results are read from
 * three places: the game manager's day and customer, the reaction ids gathered in sent, and the
 * calls noted by screens. Timed effects are checked by stepping the scene's clock, so the order of
 * presses and waits within a test matters.
 */
#include "DinerScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/LoadContext.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/story/Clock.h"
#include "game/story/ElectricBox.h"
#include "game/story/Gift.h"

#include <nlohmann/json.hpp>

namespace {

// The story's fixtures on the wall in front of the player, with the interface recorded.
class StoryFixtureTest : public DinerScene {
protected:
    void SetUp() override {
        DinerScene::SetUp();
        GameScreens::current = &screens;
        gm->gameMode = GameModes::Story;
    }
    // The renderer goes on before T, so T can find it on its own object from its first frame on.
    // The closing Frame gives the new component one update before the test touches it.
    template <class T>
    T* Fixture(const std::string& name, Vector3 at = {0, 1.6f, 1.9f}) {
        SceneObject* o = Box(name, at, {0.4f, 0.4f, 0.1f});
        o->AddComponent<MeshRenderer>();
        T* t = o->AddComponent<T>();
        t->interactableName = name;
        Frame();
        return t;
    }
    // Still holds the rotation at zero, so a tilt about z can come just from AlarmAnim, which
    // swings between -6 and 6 degrees.
    static std::shared_ptr<AnimatorController> Alarm() {
        LoadContext ctx;
        ctx.file = "(alarm)";
        auto c = AnimatorController::FromJson(nlohmann::json::parse(R"({"defaultState": "Still", "states": [
            {"name": "Still", "clip": {"length": 1, "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0, 0, 0]]}]}},
            {"name": "AlarmAnim", "clip": {"length": 0.2, "loop": true, "tracks": [
               {"path": "", "property": "rotation", "keys": [[0, 0, 0, -6], [0.1, 0, 0, 6], [0.2, 0, 0, -6]]}]}}]})"), ctx);
        EXPECT_NE(c, nullptr) << ctx.error;
        return c;
    }
};

TEST_F(StoryFixtureTest, TheClockRingsOnTheDaysEndAndItsPressStoresTheNextDayAndOpensItsScreen) {
    Clock* clock = Fixture<Clock>("Clock");
    auto* bells = World::Get().CreateObject("Bells", &clock->transform())->AddComponent<Animator>();
    bells->controller = Alarm();
    bells->SetEnabled(false);
    clock->alarmAnim = bells;
    // Two separate material objects, so that comparing pointers tells which face the clock shows.
    clock->time = std::make_shared<Material>(nullptr);
    clock->noTime = std::make_shared<Material>(nullptr);
    clock->canInteract = false;
    gm->currentDay = 2;
    gm->currentCustomer = 3;
    auto* face = clock->GetComponent<MeshRenderer>();

    PressAt(clock->transform().position());
    EXPECT_EQ(gm->currentDay, 2) << "an unrung clock cannot be pressed";
    EXPECT_TRUE(screens.dayScreens.empty());

    clock->PlayClockAnim();
    clock->SetCanInteract(true);
    EXPECT_TRUE(bells->enabled());
    EXPECT_EQ(face->sharedMaterial(), clock->time);
    Seconds(0.05f);
    EXPECT_NE(bells->transform().localEulerAngles().z, 0.0f) << "the alarm shakes";

    // This press moves day 2 to 3, puts customer 3 back to 0 and stores the day. The default of -1
    // would show up if nothing had been stored.
    PressAt(clock->transform().position());
    EXPECT_EQ(gm->currentDay, 3);
    EXPECT_EQ(gm->currentCustomer, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("currentDay", -1), 3);
    EXPECT_FALSE(clock->canInteract);
    EXPECT_EQ(face->sharedMaterial(), clock->noTime);
    EXPECT_EQ(SentCount("ClockClicked"), 1);
    EXPECT_EQ(screens.dayScreens, std::vector<bool>{false});

    PressAt(clock->transform().position());
    EXPECT_EQ(gm->currentDay, 3) << "used once a day";
}

TEST_F(StoryFixtureTest, TheElectricBoxSendsTheDaysLightsThenTheLightsAndTheCutsceneOnceTheStoryHasEnded) {
    ElectricBox* box = Fixture<ElectricBox>("Electric box");
    // The day's own id goes out first, then the general one, and an ended story adds the cutscene
    // last. Comparing the whole list also catches extra or reordered ids.
    struct Case {
        int day;
        bool ended;
        std::vector<std::string> sent;
    } cases[] = {{0, false, {"TurnOnLights0", "TurnOnLights"}},
                 {4, false, {"TurnOnLights4", "TurnOnLights"}},
                 {6, true, {"TurnOnLights6", "TurnOnLights", "EndGameCutscene"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        gm->currentDay = c.day;
        box->SetGameEnded(c.ended);
        sent.clear();
        PressAt(box->transform().position());
        EXPECT_EQ(sent, c.sent);
        EXPECT_TRUE(box->canInteract) << "the box stays pressable";
    }
}

TEST_F(StoryFixtureTest, TheElectricBoxOutlinesExactlyItsTwoParts) {
    SceneObject* o = Box("Electric box", {0, 1.6f, 1.9f}, {0.4f, 0.4f, 0.1f});
    auto* one = World::Get().CreateObject("Case", &o->transform())->AddComponent<MeshRenderer>();
    auto* two = World::Get().CreateObject("Lever", &o->transform())->AddComponent<MeshRenderer>();
    // Label is a third child renderer that is assigned to neither part. A list of two therefore
    // shows that the outline does not simply gather the children's renderers.
    World::Get().CreateObject("Label", &o->transform())->AddComponent<MeshRenderer>();
    auto* box = o->AddComponent<ElectricBox>();
    box->objectOne = one;
    box->objectTwo = two;
    Frame();
    ASSERT_EQ(box->allObjectMeshes.size(), 2u);
    EXPECT_EQ(box->allObjectMeshes[0].get(), one);
    EXPECT_EQ(box->allObjectMeshes[1].get(), two);
}

TEST_F(StoryFixtureTest, TheGiftBurstsOnItsPressAndStartsTheCreditsAMomentLaterOnlyOnce) {
    Gift* gift = Fixture<Gift>("Gift");
    // Holds the time at which GiftBomb went out, so the delay is measured from the burst itself.
    // The credits are due 0.7 s later, between the checks at 0.5 s and 0.9 s.
    double pressed = -1;
    reactions->reactionEvent.AddListener([&](const std::string& id) {
        if (id == "GiftBomb") pressed = Time::time();
    });
    PressAt(gift->transform().position());
    EXPECT_EQ(SentCount("GiftBomb"), 1);
    EXPECT_FALSE(gift->canInteract);
    Seconds(0.5f);
    EXPECT_FALSE(Sent("EndCredit"));
    EXPECT_EQ(screens.credits, 0);
    Seconds(0.4f);
    EXPECT_EQ(SentCount("EndCredit"), 1);
    ASSERT_EQ(screens.credits, 1);
    EXPECT_NEAR(screens.creditsAt - pressed, 0.7, 1.5 * kFrame);
    PressAt(gift->transform().position());
    // A second start of the credits would need 0.7 s, so a full second is enough to reveal one.
    Seconds(1);
    EXPECT_EQ(screens.credits, 1) << "a gift is opened once";
}

}  // namespace
