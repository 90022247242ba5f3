/*
 * Builds a small scene from JSON text and plays it, to show that values and references written in
 * content reach PlayerController and GrabObject and work with no wiring in code. SetUp opens the
 * scene, takes the camera and the hold point from the references the player itself loaded, and
 * runs two frames so the cup can become the pointed-at object. Both tests then pick the cup up
 * with one left click, the first to check where it ends up, the second to copy it while it is
 * held.
 */
#include "PlayerScene.h"
#include "tests/support/SceneJson.h"
#include "tests/support/SceneText.h"
#include "engine/scene/Scene.h"

namespace {

// The player and a grab object placed from content, as a designer writes them.
const std::string kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Shelf", "position": [0, 0.75, 1.6], "components": [{"type": "BoxCollider", "size": [3, 1.5, 0.4]}]},
  )" + PhoneJson() + ",\n  " + PlayerRigJson(R"("interactableMask": 320, "pointMask": -1, "mouseSensitivity": 10, "movementSpeed": 4,
       "walkMetal": "steps_metal", "walkTile": "steps_tile", "playerMask": 512)") + R"(,
  {"name": "Cup", "position": [0, 1.6, 1.5], "scale": [0.2, 0.2, 0.2], "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider"},
      {"type": "GrabObject", "interactableName": "Cup", "grabObjectID": 12, "throwForce": 30,
       "breakable": true, "breakVelocity": 4, "localPosOffset": [0, 0.1, 0], "localRotOffset": [0, 90, 0],
       "additions": [9, 10]}]}
]})";

class Content : public PlayerScene {
protected:
    // PlayerScene::SetUp is deliberately not called here: the player comes out of the JSON, so
    // player, camera and hold have to be set from that scene before a test uses them.
    void SetUp() override {
        ASSERT_TRUE(OpenSceneText("player.json", kScene, "Player test"));
        player = PlayerController::instance;
        ASSERT_NE(player, nullptr);
        camera = player->mainCamera.get();
        hold = player->grabHolder.get();
        Frame(2);
        player->LockCursor(false);
    }
};

TEST_F(Content, FieldsAndReferencesComeFromTheSceneAndThePlayerPlays) {
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(player->recoilObj->gameObject().name, "Head");
    EXPECT_FLOAT_EQ(player->movementSpeed, 4);
    EXPECT_EQ(player->walkMetal, "steps_metal");
    EXPECT_EQ(player->playerMask, 512);
    EXPECT_EQ(player->characterController.get(), player->GetComponent<CharacterController>());

    auto* cup = World::Get().FindObjectOfType<GrabObject>();
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->grabObjectID, 12);
    EXPECT_FLOAT_EQ(cup->throwForce, 30);
    EXPECT_TRUE(cup->breakable);
    EXPECT_FLOAT_EQ(cup->breakVelocity, 4);
    EXPECT_EQ(cup->localRotOffset, Vector3(0, 90, 0));
    EXPECT_EQ(cup->additions, (std::vector<int>{9, 10}));

    EXPECT_EQ(cup->gameObject().layer(), Interactable::kHighlightLayer);
    Click(kLeft);
    EXPECT_EQ(player->getGrabObj(), cup);
    EXPECT_EQ(cup->transform().parent(), hold);
}

TEST_F(Content, ACopiedGrabObjectKeepsItsSettingsButNotItsState) {
    auto* cup = World::Get().FindObjectOfType<GrabObject>();
    // Added at run time on top of the 9 and 10 from the scene, so finding 23 in the copy proves
    // that the live list is copied and not the list written in the content.
    cup->AddAddition(23, false);
    Click(kLeft);
    ASSERT_TRUE(cup->isEquiped());
    SceneObject* copy = Instantiate(&cup->gameObject(), Vector3(2, 0.2f, 2), Quaternion::identity());
    auto* g = copy->GetComponent<GrabObject>();
    EXPECT_EQ(g->grabObjectID, 12);
    EXPECT_FLOAT_EQ(g->throwForce, 30);
    EXPECT_EQ(g->additions, (std::vector<int>{9, 10, 23}));
    EXPECT_FALSE(g->isEquiped());
}

}  // namespace
