/*
 * Runs one bound FocusOnTransform action from the reaction that triggers it to the moment the
 * player is free again. The scene is built by hand: a player with a camera, a phone to look at,
 * and a ReactionObject that registers itself and answers through the ReactionController.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/GameManager.h"
#include "game/story/ReactionController.h"
#include "game/story/ReactionObject.h"
#include "tests/support/GameScope.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A bound "look at the phone" action turns the player and blocks it only for the short focus.
TEST(FocusAction, TurnsThePlayerToThePointAndGivesItBackQuickly) {
    GameScope scope;
    World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
    auto controller = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
    SceneObject* playerObj = World::Get().CreateObject("Player");
    auto player = playerObj->AddComponent<PlayerController>();
    SceneObject* view = World::Get().CreateObject("View", &playerObj->transform());
    view->transform().SetLocalPosition({0, 1.6f, 0});
    player->mainCamera = view->AddComponent<Camera>();
    SceneObject* phone = World::Get().CreateObject("Phone");
    // At the same height as the camera and straight along +x, so the turn is pure yaw and has to
    // end at 90 degrees.
    phone->transform().SetPosition({3, 1.6f, 0});

    auto r = World::Get().CreateObject("Story")->AddComponent<ReactionObject>();
    ReactionObject::ReactionEvent ev;
    ev.reactionID = "PhoneCallReceived";
    PersistentCall look;
    look.target = r;
    look.component = "ReactionObject";
    look.method = "FocusOnTransform";
    look.arg = static_cast<Object*>(&phone->transform());
    look.hasArg = true;
    ev.reactionEvent.persistent.push_back(look);
    r->allReactions.push_back(ev);
    World::Get().Step(kFrame);
    // The controller was given no holder to search, so the object is registered by hand before the
    // reaction is sent.
    r->SetupReactionObject();

    PlayerController::blockGlobal = false;
    controller->InvokeReaction("PhoneCallReceived");
    World::Get().Step(kFrame);
    EXPECT_TRUE(PlayerController::blockGlobal);
    // With the step above this makes 13 frames, about 0.22 seconds, within which the focus has to
    // finish and release the player.
    for (int i = 0; i < 12; ++i) World::Get().Step(kFrame);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_NEAR(playerObj->transform().eulerAngles().y, 90, 1);
}

}  // namespace
