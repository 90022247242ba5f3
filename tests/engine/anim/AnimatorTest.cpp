/*
 * Checks how an Animator plays states, switches between them and writes poses into the objects
 * below it. The tests build controllers from JSON text, hand one to the animator of a small object
 * tree, step the world by fixed slices of time and compare the result with values worked out from
 * the keys. The clips move at simple rates, so a position doubles as a reading of the clip's time.
 * Small behaviours placed in the scene record what they see in a frame's callbacks, which pins
 * down when the pose is written. The last test loads controllers as part of a scene and checks the
 * error text for malformed ones.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/LoadContext.h"
#include "engine/data/SceneBuilder.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"
#include "tests/support/SceneText.h"

namespace {

// The context gets a made-up file name because the controller comes from text. The expectation
// does not stop the test and a null controller would still be returned, so the text passed in has
// to be valid; malformed JSON throws from parse before that.
std::shared_ptr<AnimatorController> Controller(const std::string& json) {
    LoadContext ctx;
    ctx.file = "(test)";
    auto c = AnimatorController::FromJson(nlohmann::json::parse(json), ctx);
    EXPECT_NE(c, nullptr) << ctx.error;
    return c;
}

// A basket that goes down into the oil and comes back up, and a customer that walks and gives.
const char* kBasket = R"({
  "states": [
    {"name": "Rest", "clip": {"tracks": [{"path": "Basket", "property": "position", "keys": [[0, 0, 1, 0]]}]}},
    {"name": "Down", "clip": {"length": 1, "tracks": [{"path": "Basket", "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 0, 0]]}]}},
    {"name": "Spin", "clip": {"length": 2, "loop": true, "tracks": [{"path": "Basket", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0], [2, 0, 180, 0]]}]}}
  ]})";

// Each state leaves its own mark on Legs: Idle holds the origin, Walk moves z from 0 to 1 in a
// second, so z reads as the clip's time, and Give holds y at 5. Durations of 0 make the switches
// immediate, with no blend to allow for. Give leaves on an exit time alone, so it returns without
// a parameter being set.
const char* kCustomer = R"({
  "parameters": [{"name": "walk", "type": "bool"}, {"name": "walkSpeed", "type": "float", "default": 1},
                 {"name": "pay", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Legs", "property": "position", "keys": [[0, 0, 0, 0]]}]}},
    {"name": "Walk", "speedParameter": "walkSpeed", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Legs", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0, 1]]}]}},
    {"name": "Give", "clip": {"length": 0.5, "tracks": [{"path": "Legs", "property": "position", "keys": [[0, 0, 5, 0]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "duration": 0, "conditions": [{"parameter": "walk", "mode": "if"}]},
    {"from": "Walk", "to": "Idle", "duration": 0, "conditions": [{"parameter": "walk", "mode": "ifNot"}]},
    {"from": "Any", "to": "Give", "duration": 0, "conditions": [{"parameter": "pay", "mode": "if"}]},
    {"from": "Give", "to": "Idle", "duration": 0, "exitTime": 1}
  ]})";

// Track paths such as "Basket" are looked up from the animator's object, so the child's name has
// to match the paths in the controllers above. The scope member is constructed before SetUp
// touches the world.
class Animation : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        root = World::Get().CreateObject("Fryer");
        basket = World::Get().CreateObject("Basket", &root->transform());
        anim = root->AddComponent<Animator>();
    }
    // At the default 0.02 s, 50 frames make one second of clip time.
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) World::Get().Step(dt);
    }
    SceneObject* root = nullptr;
    SceneObject* basket = nullptr;
    Animator* anim = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(Animation, PlayStartsAStateFromItsBeginningAndHoldsItsLastKey) {
    anim->controller = Controller(kBasket);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Rest");
    ExpectNear(basket->transform().localPosition(), {0, 1, 0});
    anim->Play("Down");
    // 25 frames are 0.5 s, and Down lowers y from 1 to 0 in 1 s, so y is 0.5.
    Frames(25);
    ExpectNear(basket->transform().localPosition(), {0, 0.5f, 0});
    EXPECT_NEAR(anim->normalizedTime(), 0.5f, 1e-3f);
    // 1.3 s in total, past the end of a clip that does not loop: the last key keeps applying.
    Frames(40);
    ExpectNear(basket->transform().localPosition(), {0, 0, 0});
    anim->Play("Down");  // again from the start, though it is the state playing
    // 0.1 s after the restart y is 0.9. A Play ignored for the current state would leave it at 0.
    Frames(5);
    ExpectNear(basket->transform().localPosition(), {0, 0.9f, 0});
}

TEST_F(Animation, LoopingClipsWrapAndRotationsTurnTheShortWay) {
    anim->controller = Controller(kBasket);
    anim->Play("Spin");
    // Spin turns 90 degrees a second, so 0.5 s gives 45. The angle between the two rotations is
    // measured, not their components, because a quaternion and its negative describe the same
    // rotation.
    Frames(25);
    EXPECT_NEAR(Quaternion::Angle(basket->transform().localRotation(), Quaternion::Euler(0, 45, 0)), 0, 0.1f);
    Frames(100);  // 2.5 s: half a second into the second loop
    EXPECT_NEAR(Quaternion::Angle(basket->transform().localRotation(), Quaternion::Euler(0, 45, 0)), 0, 0.1f);
}

TEST_F(Animation, CrossFadeBlendsBothStatesOverItsSeconds) {
    anim->controller = Controller(kBasket);
    Frames(1);
    anim->Play("Down");
    Frames(50);  // at rest on the bottom
    // Ten frames cover the 0.2 s fade. After five the weights are equal, and Down's held 0 mixed
    // with Rest's 1 gives 0.5.
    anim->CrossFade("Rest", 0.2f);
    EXPECT_TRUE(anim->IsInTransition());
    Frames(5);
    ExpectNear(basket->transform().localPosition(), {0, 0.5f, 0});
    Frames(5);
    EXPECT_FALSE(anim->IsInTransition());
    EXPECT_EQ(anim->currentStateName(), "Rest");
    ExpectNear(basket->transform().localPosition(), {0, 1, 0});
}

TEST_F(Animation, ParametersChooseStatesAndScaleTheirSpeed) {
    SceneObject* legs = World::Get().CreateObject("Legs", &root->transform());
    anim->controller = Controller(kCustomer);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetBool("walk", true);
    EXPECT_TRUE(anim->GetBool("walk"));
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Walk");
    // The frame that took the transition already advanced Walk, so these ten make 11 frames and z
    // is 0.22. The restarted Walk below also gets 11 frames, at double speed, and reaches 0.44,
    // still short of the wrap at 1.
    Frames(10);
    float slow = legs->transform().localPosition().z;
    anim->Play("Walk");
    anim->SetFloat("walkSpeed", 2);
    Frames(11);
    EXPECT_NEAR(legs->transform().localPosition().z, 2 * slow, 1e-3f);
    anim->SetBool("walk", false);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(Animation, ATriggerFiresOnceAndAnExitTimeReturnsWhenTheClipEnds) {
    SceneObject* legs = World::Get().CreateObject("Legs", &root->transform());
    anim->controller = Controller(kCustomer);
    Frames(1);
    anim->SetTrigger("pay");
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Give");
    EXPECT_EQ(legs->transform().localPosition().y, 5);
    // Together with the frame above this is 0.22 s of a 0.5 s clip, so the exit time of 1, the
    // clip's full length, is not reached yet.
    Frames(10);
    EXPECT_EQ(anim->currentStateName(), "Give");
    // 31 frames are 0.62 s, enough to pass the end of Give. A trigger still set would send Idle
    // straight back to Give through the transition from Any.
    Frames(20);
    EXPECT_EQ(anim->currentStateName(), "Idle");  // and the trigger was used up
}

TEST_F(Animation, BlendShapeAndActiveTracksDriveTheirObjects) {
    auto* skin = basket->AddComponent<SkinnedMeshRenderer>();
    // The order in the recipe sets the weight indices: "a" is 0 and "level" is 1. The track picks
    // its shape by name, so only index 1 may move.
    skin->sharedMesh = MeshBuilder::FromRecipeText(R"({"shape": "box", "blendShapes": [
        {"name": "a", "select": {"above": 0}, "offset": [0, 1, 0]}, {"name": "level", "select": {"above": 0}, "offset": [0, 1, 0]}]})");
    SceneObject* steam = World::Get().CreateObject("Steam", &root->transform());
    anim->controller = Controller(R"({"states": [{"name": "Pour", "clip": {"length": 1, "tracks": [
        {"path": "Basket", "property": "blendShape", "blendShape": "level", "keys": [[0, 0], [1, 100]]},
        {"path": "Steam", "property": "active", "keys": [[0, false], [0.5, true]]}]}}]})");
    // 0.2 s along a rise from 0 to 100 is a weight of 20. The active track does not blend: it
    // stays false until its key at 0.5 s, which the 30 frames in total, 0.6 s, go past.
    Frames(10);
    EXPECT_NEAR(skin->GetBlendShapeWeight(1), 20, 1e-2f);
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 0);
    EXPECT_FALSE(steam->activeSelf());
    Frames(20);
    EXPECT_TRUE(steam->activeSelf());
}

TEST_F(Animation, ADisabledAnimatorStandsStillAndGoesOnWhenEnabled) {
    anim->controller = Controller(kBasket);
    anim->Play("Down");
    Frames(10);
    anim->SetEnabled(false);
    // Time spent disabled must not count. The clip waits at 0.2 s and the ten frames after
    // enabling bring it to 0.4 s, so y ends at 0.6; counting the pause would give 0.2.
    Frames(20);
    ExpectNear(basket->transform().localPosition(), {0, 0.8f, 0});
    anim->SetEnabled(true);
    Frames(10);
    ExpectNear(basket->transform().localPosition(), {0, 0.6f, 0});
}

namespace {

// Samples one transform twice a frame, to show on which side of the animator's write each callback
// runs. The pointer is used without a check, so it has to be set before the first step.
struct Watch : Behaviour {
    Transform* watched = nullptr;
    Vector3 inUpdate, inLateUpdate;
    void Update() override { inUpdate = watched->localPosition(); }
    void LateUpdate() override { inLateUpdate = watched->localPosition(); }
};

}  // namespace

TEST_F(Animation, UpdateSeesLastFramesPoseAndLateUpdateThisFrames) {
    anim->controller = Controller(kBasket);
    anim->Play("Down");
    auto* w = World::Get().CreateObject("Watcher")->AddComponent<Watch>();
    w->watched = &basket->transform();
    Frames(10);
    EXPECT_NEAR(w->inLateUpdate.y, basket->transform().localPosition().y, 1e-6f);
    // Down falls 0.02 a frame. In the tenth frame Update still reads 0.82, left by the frame
    // before, while LateUpdate reads 0.8.
    EXPECT_NEAR(w->inUpdate.y, basket->transform().localPosition().y + 0.02f, 1e-4f);
}

namespace {

// Looks at a point in the IK pass; remembers the frames it was called in and what LateUpdate saw.
struct Looker : Behaviour {
    Animator* animator = nullptr;
    Vector3 target;
    float weight = 1;
    std::vector<uint64_t> calls;
    int layer = -1;
    void OnAnimatorIK(int l) override {
        layer = l;
        // One entry per call, so comparing the list's size with the frames stepped shows a missed
        // or doubled pass.
        calls.push_back(Time::frameCount());
        // Both values are handed over in every pass, so a target or weight changed between steps
        // takes effect in the next frame.
        animator->SetLookAtPosition(target);
        animator->SetLookAtWeight(weight);
    }
};

}  // namespace

TEST_F(Animation, TheIkPassTurnsTheHeadTowardsTheLookAtByItsWeight) {
    SceneObject* head = World::Get().CreateObject("Head", &basket->transform());
    head->transform().SetLocalPosition({0, 1.7f, 0});
    anim->controller = Controller(kBasket);
    anim->headBone = "Basket/Head";
    auto* looker = root->AddComponent<Looker>();
    looker->animator = anim;
    looker->target = {3, 2.7f, 0};  // to the right, at the height of the head (the basket rests at 1)
    auto* child = basket->AddComponent<Looker>();
    child->animator = anim;
    child->target = looker->target;
    Frames(3);
    EXPECT_EQ(looker->calls.size(), 3u);
    EXPECT_EQ(looker->layer, 0);
    EXPECT_TRUE(child->calls.empty());  // only behaviours of the animator's own object
    ExpectNear(head->transform().forward(), {1, 0, 0});
    looker->weight = 0.5f;
    // Half the weight is half of the 90 degrees between +z and +x. The head enters these frames
    // fully turned, so 45 also shows that the turn starts from the unturned pose and not from the
    // last result.
    Frames(3);
    EXPECT_NEAR(Vector3::Angle(head->transform().forward(), Vector3::forward), 45, 0.5f);
    looker->weight = 0;
    // No clip here moves the head, yet it has to face +z again once the weight is 0.
    Frames(1);
    ExpectNear(head->transform().forward(), {0, 0, 1});
}

TEST_F(Animation, AnUnknownParameterOrStateIsReportedOnce) {
    std::vector<std::string> lines;
    int id = Debug::AddListener([&](const std::string& m, LogType t) {
        if (t == LogType::Warning) lines.push_back(m);
    });
    anim->controller = Controller(kCustomer);
    for (int i = 0; i < 3; ++i) anim->SetFloat("speed", 1);
    anim->Play("Dance");
    // Removed before the assertions, because ASSERT_EQ can leave the test early and the listener
    // refers to the local list.
    Debug::RemoveListener(id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Animator on Fryer: parameter 'speed' does not exist");
    EXPECT_EQ(lines[1], "Animator on Fryer: no state \"Dance\"");
}

TEST(AnimatorContent, ControllersComeFromContentAndBadOnesNameTheirPlace) {
    EngineScope scope;
    ASSERT_TRUE(OpenSceneText("shop.json", R"({"objects": [{"name": "Clock", "components": [
        {"type": "Animator", "enabled": false, "controller": {"states": [{"name": "AlarmAnim", "clip": {"length": 0.5, "loop": true,
            "tracks": [{"path": "", "property": "rotation", "keys": [[0, 0, 0, -10], [0.25, 0, 0, 10], [0.5, 0, 0, -10]]}]}}]}}]}]})",
                                    "shop", 0));
    auto* a = World::Get().activeScene().Find("Clock")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HasState("AlarmAnim"));
    EXPECT_FALSE(a->enabled());
    struct Case {
        const char* controller;
        const char* error;
    };
    // Each text breaks one rule, and the expected path points at the offending entry, counted from
    // zero. Keys at times 1 and 0 are blamed on keys/1, the one that goes back.
    for (Case c : {Case{R"({"states": []})", "/controller/states: a controller needs a non-empty list of states"},
                   Case{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
                        "/controller/transitions/0/to: no state \"B\""},
                   Case{R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
                        "/controller/transitions/0: a transition without conditions needs an \"exitTime\""},
                   Case{R"({"parameters": [{"name": "x", "type": "vector"}], "states": [{"name": "A"}]})",
                        "/controller/parameters/0/type: expected \"float\""},
                   Case{R"({"states": [{"name": "A", "clip": {"tracks": [{"path": "", "property": "position", "keys": [[1, 0, 0, 0], [0, 1, 1, 1]]}]}}]})",
                        "/controller/states/0/clip/tracks/0/keys/1: keys must be in time order"}}) {
        // The animator has to stay the first component of the first object, because the text
        // searched for below starts with that path.
        std::string scene = std::string(R"({"objects": [{"components": [{"type": "Animator", "controller": )") + c.controller + "}]}]}";
        auto bad = SceneBuilder::FromText("bad.json", scene, "bad", 0);
        EXPECT_FALSE(bad->RunToEnd());
        EXPECT_NE(bad->error().find(std::string("bad.json: /objects/0/components/0") + c.error), std::string::npos) << bad->error();
    }
}
