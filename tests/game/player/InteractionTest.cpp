/*
 * Plays the player's hands with injected mouse, key and wheel input: pointing at things, picking
 * them up, carrying, throwing, dropping and using them, and pressing stations. An object's layer
 * tells its state, as it moves from interactable to highlighted to held and back, and the hud
 * records the text and button hints that go with it. Input takes effect only when a frame runs,
 * and a new object needs frames before it is the target, so most tests run two frames before they
 * click. A click acts on what is highlighted by then.
 */
#include <cmath>

#include "PlayerScene.h"

namespace {

using Interaction = PlayerScene;

TEST_F(Interaction, PointingHighlightsAndNamesTheObjectAndLookingAwayClearsIt) {
    GrabObject* cup = Grabbable("Cup");
    Frame(2);
    EXPECT_EQ(cup->gameObject().layer(), Interactable::kHighlightLayer);
    EXPECT_TRUE(hud->textShown);
    EXPECT_EQ(hud->text, "Cup");

    Turn(60, 0);
    EXPECT_EQ(cup->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_FALSE(hud->textShown);
}

TEST_F(Interaction, NothingBeyondReachIsHighlighted) {
    GrabObject* far = Grabbable("Far", {0, 1.6f, 2.6f});
    // The shelf's top is at 0.75 + 0.75 = 1.5, so it carries the object at eye height, straight
    // ahead. Distance is then the only reason why it is not highlighted.
    Box("FarShelf", {0, 0.75f, 2.6f}, {1, 1.5f, 0.3f});
    Frame(3);
    EXPECT_EQ(far->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_FALSE(hud->textShown);
    Click(kLeft);
    EXPECT_FALSE(player->hasGrabObj());
}

TEST_F(Interaction, AnObjectWithoutANameIsHighlightedWithoutText) {
    GrabObject* plain = Grabbable("Plain");
    plain->interactableName.clear();
    Frame(2);
    EXPECT_EQ(plain->gameObject().layer(), Interactable::kHighlightLayer);
    EXPECT_FALSE(hud->textShown);
}

TEST_F(Interaction, TurningFromOneObjectToAnotherMovesTheHighlightInOneFrame) {
    GrabObject* a = Grabbable("A", {-0.35f, 1.6f, 1.5f});
    GrabObject* b = Grabbable("B", {0.35f, 1.6f, 1.5f});
    // Each object sits at atan(0.35 / 1.5), about 13 degrees, to one side. Turning by -13 faces A,
    // and a further +26 ends at +13, facing B.
    Turn(-13, 0);
    Frame();
    ASSERT_EQ(a->gameObject().layer(), Interactable::kHighlightLayer);
    Turn(26, 0);
    EXPECT_EQ(a->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_EQ(b->gameObject().layer(), Interactable::kHighlightLayer);
    EXPECT_EQ(hud->text, "B");
}

TEST_F(Interaction, AnObjectThatCannotInteractIsNeverTheTarget) {
    GrabObject* locked = Grabbable("Locked");
    locked->canInteract = false;
    Frame(2);
    Click(kLeft);
    EXPECT_EQ(locked->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_FALSE(player->hasGrabObj());
}

TEST_F(Interaction, PressingPicksTheObjectUpAfterParentingItToTheHoldPoint) {
    GrabObject* cup = Grabbable("Cup");
    Rigidbody* rb = cup->getMyRb();
    // Set to a value other than the default so that the 0.01 seen later must come from being
    // picked up.
    rb->mass = 0.4f;
    std::vector<GrabObject*> raised;
    Transform* parentWhenRaised = nullptr;
    // The listener notes the parent at the moment of the event. Looked at after the click, it
    // could not tell whether the object was parented before or after listeners were called, and
    // listeners may rely on the object being in the hand.
    player->onGrabObjEquip.AddListener([&](GrabObject* g) {
        raised.push_back(g);
        parentWhenRaised = g->transform().parent();
    });
    Frame(2);
    Click(kLeft);

    ASSERT_EQ(player->getGrabObj(), cup);
    EXPECT_EQ(raised, std::vector<GrabObject*>{cup});
    EXPECT_EQ(parentWhenRaised, hold);
    EXPECT_TRUE(cup->isEquiped());
    EXPECT_EQ(cup->gameObject().layer(), Interactable::kHeldLayer);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_FLOAT_EQ(rb->mass, 0.01f);
    EXPECT_TRUE(hud->buttonsHeld);
    EXPECT_FALSE(hud->buttonsUse);

    // Carried: it follows the hold point as the view turns.
    Turn(40, 0);
    Seconds(0.5f);
    EXPECT_LT(Vector3::Distance(cup->transform().position(), hold->position()), 0.05f);
}

TEST_F(Interaction, AnItemPutInTheHandsBeforeItsFirstFrameStaysOnTheHeldLayer) {
    // As a package box hands out a fresh copy: equipped in the frame it was made.
    GrabObject* fresh = Grabbable("Fresh", {0, 1.6f, 0.9f});
    // Equipping comes before the object's first frame here, so whatever the object does in that
    // frame must not move it back to the interactable layer. If it did, the pointing ray would hit
    // the item in the player's own hands.
    fresh->InstantEquip();
    ASSERT_EQ(player->getGrabObj(), fresh);
    Frame(3);
    EXPECT_EQ(fresh->gameObject().layer(), Interactable::kHeldLayer);
    EXPECT_NE(player->ShootRay(true), &fresh->gameObject()) << "the held item is not in the way of the view";
}

TEST_F(Interaction, WhileCarryingNothingElseIsHighlighted) {
    GrabObject* cup = Grabbable("Cup", {-0.35f, 1.6f, 1.5f});
    GrabObject* other = Grabbable("Other", {0.35f, 1.6f, 1.5f});
    Turn(-13, 0);
    Frame();
    Click(kLeft);
    ASSERT_EQ(player->getGrabObj(), cup);
    // This turn brings the other object to the centre of the view, where it would be highlighted
    // if the hands were empty.
    Turn(26, 0);
    Frame(3);
    EXPECT_EQ(other->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_FALSE(hud->textShown);
}

TEST_F(Interaction, PressingAgainThrowsAlongTheView) {
    GrabObject* cup = Grabbable("Cup");
    Rigidbody* rb = cup->getMyRb();
    Frame(2);
    Click(kLeft);
    Seconds(0.5f);
    ASSERT_TRUE(player->hasGrabObj());

    // The button is pressed directly and not through Click, so the state can be read one frame
    // after the press and the speed two frames later, before gravity and drag have changed it
    // much.
    InputDevices::InjectMouseButton(kLeft, true);
    Frame();
    EXPECT_FALSE(player->hasGrabObj());
    EXPECT_FALSE(cup->isEquiped());
    EXPECT_EQ(cup->transform().parent(), nullptr);
    EXPECT_EQ(cup->gameObject().layer(), Interactable::kInteractableLayer);
    EXPECT_TRUE(rb->useGravity);
    // The light mass used for carrying has to be undone before the impulse, otherwise the same
    // force would throw the object a hundred times faster.
    EXPECT_FLOAT_EQ(rb->mass, 1.0f);
    EXPECT_FALSE(hud->buttonsHeld);
    Frame(2);
    // An impulse of throwForce × 0.02 = 0.8 on a unit mass, along the view.
    Vector3 v = rb->velocity();
    Vector3 forward = camera->transform().forward();
    EXPECT_NEAR(Vector3::Dot(v, forward), 0.8f, 0.1f);
    EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f);
}

TEST_F(Interaction, DroppingLetsGoAndASwipeFlicksTheObjectSideways) {
    struct Case {
        const char* name;
        float swipe;  // degrees of yaw in the frame of the drop
    };
    for (Case c : {Case{"still", 0}, Case{"swipe right", 3}}) {
        SCOPED_TRACE(c.name);
        GrabObject* cup = Grabbable("Cup");
        Frame(2);
        Click(kLeft);
        Seconds(0.5f);
        ASSERT_EQ(player->getGrabObj(), cup);
        // Taken before the swipe turns the camera, as the direction against which the sideways
        // speed is measured. A turn of 3 degrees changes it too little to matter.
        Vector3 right = camera->transform().right();

        InputDevices::InjectMouseButton(kRight, true);
        // Button and motion go into the same frame because the flick uses the look movement of the
        // frame of the drop. A swipe of 3 gives 3 × 8.5 / 55, about 0.46 units per second.
        InputDevices::InjectMouseMotion({c.swipe, 0});
        Frame();
        InputDevices::InjectMouseButton(kRight, false);
        EXPECT_FALSE(player->hasGrabObj());
        Frame();
        float sideways = Vector3::Dot(cup->getMyRb()->velocity(), right);
        // (right × mouseX × dropSpeed) / 55 on a unit mass.
        EXPECT_NEAR(sideways, c.swipe * 8.5f / 55.0f, 0.08f);
        Destroy(&cup->gameObject());
        Frame();
        // Takes back the yaw of the swipe, so that the next case's cup is straight ahead again.
        Turn(-c.swipe, 0);
    }
}

TEST_F(Interaction, PressingAStationDragsItUntilTheButtonComesUpEvenWhenTheViewLeavesIt) {
    SceneObject* o = Box("Station", {0, 1.6f, 1.3f}, {0.4f, 0.3f, 0.2f});
    auto* station = o->AddComponent<CountingStation>();
    station->isClickable = true;
    Frame(2);
    ASSERT_EQ(o->layer(), Interactable::kHighlightLayer);

    InputDevices::InjectMouseButton(kLeft, true);
    Frame();
    EXPECT_EQ(station->presses, 1);
    EXPECT_EQ(o->layer(), Interactable::kInteractableLayer);
    Frame(4);
    Turn(70, 0);
    // The four frames and the one run by Turn make five drags. The frame of the press counts as a
    // press only, and the frame of the release adds no drag, so the number is still five at the
    // end. Once pressed, the station keeps receiving drags although the view has turned 70 degrees
    // away.
    EXPECT_EQ(station->drags, 5);
    EXPECT_EQ(station->releases, 0);
    InputDevices::InjectMouseButton(kLeft, false);
    Frame(3);
    EXPECT_EQ(station->releases, 1);
    EXPECT_EQ(station->drags, 5);
    EXPECT_EQ(station->presses, 1);
}

TEST_F(Interaction, TheHighlightReturnsTheFrameAfterAPressEnds) {
    SceneObject* o = Box("Station", {0, 1.6f, 1.3f}, {0.4f, 0.3f, 0.2f});
    auto* station = o->AddComponent<CountingStation>();
    station->isClickable = true;
    Frame(2);
    InputDevices::InjectMouseButton(kLeft, true);
    Frame(3);
    EXPECT_EQ(o->layer(), Interactable::kInteractableLayer);
    InputDevices::InjectMouseButton(kLeft, false);
    // The frame that reports the release does not highlight yet; the station becomes the target
    // again in the next one.
    Frame();
    EXPECT_EQ(station->releases, 1);
    Frame();
    EXPECT_EQ(o->layer(), Interactable::kHighlightLayer);
}

TEST_F(Interaction, AStationThatIsNotClickableCannotBePointedAtOrPressed) {
    SceneObject* o = Box("Grill", {0, 1.6f, 1.3f}, {0.4f, 0.3f, 0.2f});
    // isClickable is left at its default, off. The station then stays on the default layer and is
    // not a target at all, so the click finds nothing.
    auto* station = o->AddComponent<CountingStation>();
    Frame(2);
    Click(kLeft);
    EXPECT_EQ(o->layer(), Interactable::kDefaultLayer);
    EXPECT_EQ(station->presses, 0);
    EXPECT_FALSE(hud->textShown);
}

TEST_F(Interaction, UseAndColourButtonsAndTheWheelReachTheHeldTool) {
    auto* tool = Grabbable<RecordingTool>("Tool");
    Frame(2);
    Click(kLeft);
    ASSERT_EQ(player->getGrabObj(), tool);

    Key(KeyCode::E, true);
    Frame(3);
    Key(KeyCode::E, false);
    Frame();
    Key(KeyCode::R, true);
    Frame();
    Key(KeyCode::R, false);
    InputDevices::InjectMouseWheel({0, -1});
    Frame();
    InputDevices::InjectMouseWheel({0, 1});
    Frame();
    // Three frames with E down give StartUse once and then Use twice; letting go gives StopUse. R
    // calls the second action with false, as does scrolling up, while scrolling down passes true.
    EXPECT_EQ(tool->calls, (std::vector<std::string>{"StartUse", "Use", "Use", "StopUse", "Second(false)",
                                                     "Second(true)", "Second(false)"}));
    EXPECT_TRUE(Logged("Scrolled down!"));
    EXPECT_TRUE(Logged("Scrolled up!"));

    tool->calls.clear();
    // The tool is still in the hand; switching canInteract off is enough to keep the use button
    // from reaching it.
    tool->canInteract = false;
    Key(KeyCode::E, true);
    Frame();
    Key(KeyCode::E, false);
    Frame();
    EXPECT_TRUE(tool->calls.empty());
}

TEST_F(Interaction, ForceDropLetsGoOfTheHeldObjectAndDoesNothingWithEmptyHands) {
    player->ForceDropObj();
    GrabObject* cup = Grabbable("Cup");
    Frame(2);
    Click(kLeft);
    ASSERT_TRUE(player->hasGrabObj());
    player->ForceDropObj();
    EXPECT_FALSE(player->hasGrabObj());
    EXPECT_FALSE(cup->isEquiped());
    EXPECT_EQ(cup->gameObject().layer(), Interactable::kInteractableLayer);
}

TEST_F(Interaction, AGrabObjectWithoutABodyStaysWhereItIsAndSaysWhy) {
    SceneObject* o = Box("Loose", {0, 1.6f, 1.5f}, {0.2f, 0.2f, 0.2f});
    // The object has a collider and can be pointed at, but without a Rigidbody the pick-up is
    // refused before anything changes, so it does not end up parented to the hand.
    auto* g = o->AddComponent<GrabObject>();
    Frame(2);
    Click(kLeft);
    EXPECT_FALSE(player->hasGrabObj());
    EXPECT_EQ(g->transform().parent(), nullptr);
    EXPECT_TRUE(Logged("GrabObject Loose has no Rigidbody and cannot be picked up"));
}

TEST_F(Interaction, NothingHappensWhileThePlayerIsBlocked) {
    GrabObject* cup = Grabbable("Cup");
    Frame(2);
    PlayerController::blockGlobal = true;
    Click(kLeft);
    Key(KeyCode::W, true);
    Frame(10);
    Key(KeyCode::W, false);
    EXPECT_FALSE(player->hasGrabObj());
    EXPECT_NEAR(player->transform().position().z, 0, 1e-4f);
    // The block is a static flag and outlives a frame, so it has to be cleared by hand. One frame
    // later pointing works again.
    PlayerController::blockGlobal = false;
    Frame();
    EXPECT_EQ(cup->gameObject().layer(), Interactable::kHighlightLayer);
}

TEST_F(Interaction, ARenamedTargetShowsItsNewNameWhenAskedToRefresh) {
    GrabObject* patty = Grabbable("RawPatty");
    Frame(2);
    patty->SetInteractableName("CookedPatty");
    // The text is written when the target changes and not in each frame, so a rename stays
    // invisible until UpdateHoverName is called.
    Frame();
    EXPECT_EQ(hud->text, "RawPatty");
    player->UpdateHoverName();
    EXPECT_EQ(hud->text, "CookedPatty");

    player->DeactivateHoverObj();
    EXPECT_EQ(patty->gameObject().layer(), Interactable::kInteractableLayer);
    // There is no target now, and the call must cope with that and leave the text alone.
    player->UpdateHoverName();
    EXPECT_EQ(hud->text, "CookedPatty");
    Frame();
    EXPECT_EQ(patty->gameObject().layer(), Interactable::kHighlightLayer);
}

TEST_F(Interaction, TheAimingRayGoesThroughTheCrosshairAndReachesTwoUnits) {
    // The ray starts inside the player's own body, so the player gets a layer of its own and
    // pointMask leaves out just that bit.
    player->gameObject().SetLayer(3);
    player->pointMask = ~(1 << 3);
    hud->crosshair = {camera->pixelWidth() * 0.5f, camera->pixelHeight() * 0.5f};
    RaycastHit ahead = player->shootPoint();
    // A miss is reported as an empty hit, with a null collider and distance 0, so callers have to
    // test the collider before using the point.
    EXPECT_EQ(ahead.collider, nullptr);
    EXPECT_EQ(ahead.distance, 0);

    Turn(0, -60);
    Frame();
    RaycastHit down = player->shootPoint();
    ASSERT_NE(down.collider, nullptr);
    EXPECT_EQ(down.collider->gameObject().name, "Floor");
    Vector3 eye = camera->transform().position();
    EXPECT_NEAR(down.point.y, 0, 1e-3f);
    // From an eye height of 1.6, looking 60 degrees down, the floor is met 1.6 / tan 60, about
    // 0.92 units ahead. The ray is then 1.6 / sin 60, about 1.85 units long, just within the reach
    // of two.
    EXPECT_NEAR(down.point.z, eye.y / std::tan(60 * Mathf::Deg2Rad), 0.01f);
    EXPECT_GT(down.distance, 0);
    EXPECT_LE(down.distance, 2);
    EXPECT_GT(down.normal.y, 0.99f);
}

}  // namespace
