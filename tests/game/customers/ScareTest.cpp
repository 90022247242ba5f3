/*
 * Checks when scares go off: by being seen, by distance, by standing in a box, or by walking into
 * a trigger. Each test places scares and walls around the player, runs a few frames and counts the
 * reaction ids in `sent`. The player's view decides most cases, so tests change the outcome by
 * turning, by walking, or by removing a wall. A scare that has fired stays quiet until it is
 * reset, so the counts also show that nothing fires twice.
 */
#include "DinerScene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Transform.h"
#include "game/story/JumpScareObject.h"
#include "game/story/ShadowGuy.h"
#include "game/story/TriggerBox.h"

namespace {

// Scares in the dining room in front of the player, who looks along +z across the counter.
class ScareTest : public DinerScene {
protected:
    // Without a collider the scare is a bare object that no ray can hit, for tests that judge by
    // points or by view alone. The reaction name doubles as the object's name.
    template <class T = JumpScareObject>
    T* Scare(const std::string& reaction, Vector3 at, bool collider = true) {
        SceneObject* o = collider ? Box(reaction, at, {0.4f, 0.4f, 0.4f}) : World::Get().CreateObject(reaction);
        o->transform().SetPosition(at);
        T* s = o->AddComponent<T>();
        s->reactionName = reaction;
        return s;
    }
    // With a collider the point can be hit by the ray of a scare that checks its points. Without
    // one it is just a position and blocks nothing.
    Transform* Point(const std::string& name, Vector3 at, bool collider) {
        SceneObject* o = collider ? Box(name, at, {0.2f, 0.2f, 0.2f}) : World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        return &o->transform();
    }
    // Turns the player's body to face `yaw` degrees with the view level.
    void Face(float yaw) {
        // Turn takes a change, not a target, so the current yaw is subtracted: facing 100 and
        // asking for 180 turns by 80.
        Turn(yaw - Yaw(), Pitch());
        Frame();
    }
    void Walk(Vector3 to) {
        // Sets the position directly, so the player gets past the counter without having to walk
        // round it.
        player->transform().SetPosition(to);
        Frame(2);
    }
};

TEST_F(ScareTest, ASeenScareFiresOnceAndNotWhileAWallStandsInFrontOfIt) {
    JumpScareObject* scare = Scare("Seen", {0, 1.6f, 6});
    // Stands at z = 4, between the player and the scare at z = 6, and is wide and tall enough to
    // cover it.
    SceneObject* wall = Box("Wall", {0, 1.5f, 4}, {4, 3, 0.2f});
    Frame(5);
    EXPECT_FALSE(Sent("Seen")) << "in view, but the camera ray meets the wall";
    Destroy(wall);
    Frame(2);
    EXPECT_EQ(SentCount("Seen"), 1);
    EXPECT_TRUE(scare->eventInvoked);
    // Firing disables the component, which is why ten more frames add nothing.
    EXPECT_FALSE(scare->enabled());
    Frame(10);
    EXPECT_EQ(SentCount("Seen"), 1) << "fires once";

    // The scare is still in plain view, so a single frame after the reset is enough to fire it
    // again.
    scare->ResetObj();
    Frame();
    EXPECT_EQ(SentCount("Seen"), 2) << "re-armed, it fires again";
}

TEST_F(ScareTest, AScareBehindThePlayerOrBeyondItsDistanceWaitsArmed) {
    JumpScareObject* behind = Scare("Behind", {0, 1.6f, -5});
    JumpScareObject* far = Scare("Far", {0, 1.6f, 6.5f});
    far->needsToBeClose = true;
    far->closeDistance = 4;
    Frame(5);
    EXPECT_FALSE(Sent("Behind"));
    EXPECT_FALSE(Sent("Far")) << "seen at 6.5, more than 4 away";
    EXPECT_FALSE(far->eventInvoked);
    // From z = 3 the scare at z = 6.5 is about 3.5 away, under the limit of 4.
    Walk({0, 1, 3});
    EXPECT_EQ(SentCount("Far"), 1) << "walking within 4 fires it";
    Face(180);
    EXPECT_EQ(SentCount("Behind"), 1) << "turning round to it fires it";
    EXPECT_TRUE(behind->eventInvoked);
}

TEST_F(ScareTest, PointsFireWhenOneIsSeenOrReversedWhenNoneIs) {
    struct Case {
        const char* name;
        bool reversed;
        bool checkColliders;
        bool firesFacingThem;
        bool firesFacingAway;
    } cases[] = {{"Normal", false, false, true, false}, {"Reversed", true, false, false, true},
                 {"Colliders", false, true, true, false}};
    // All layers, so the ray towards a checked point can meet anything with a collider.
    gm->jumpScareObjectMask = ~0;
    for (const Case& c : cases) {
        // The scare's own object hides behind the counter; only its points can be seen. Only the
        // checked scare's points have colliders, so that no other point stands in their way.
        JumpScareObject* scare = Scare(c.name, {0, 0.2f, 1}, false);
        scare->reversed = c.reversed;
        scare->checkPointColliders = c.checkColliders;
        scare->points = {Point(std::string(c.name) + "Left", {-1.5f, 1.6f, 5}, c.checkColliders),
                         Point(std::string(c.name) + "Right", {1.5f, 1.6f, 5}, c.checkColliders)};
    }
    Frame(3);
    for (const Case& c : cases) EXPECT_EQ(Sent(c.name), c.firesFacingThem) << c.name;
    // The points lie some 17 degrees either side of straight ahead, so a turn of 100 degrees
    // leaves both far outside the view.
    Face(100);
    Frame(2);
    // Each case has fired exactly once by now: the reversed one because of the turn, the other two
    // before it and not again.
    for (const Case& c : cases)
        EXPECT_EQ(SentCount(c.name), c.firesFacingThem || c.firesFacingAway ? 1 : 0) << c.name << " after turning away";
}

TEST_F(ScareTest, AReversedScareWithoutPointsFiresWhenInViewWithoutARayTest) {
    JumpScareObject* behind = Scare("ReversedBehind", {0, 1.6f, -5}, false);
    behind->reversed = true;
    // With no points, `reversed` does not wait for the scare to be out of sight. It fires in view
    // and skips the ray, so the wall makes no difference.
    JumpScareObject* walled = Scare("ReversedWalled", {0, 1.6f, 6}, false);
    walled->reversed = true;
    Box("Wall", {0, 1.5f, 4}, {4, 3, 0.2f});
    Frame(3);
    EXPECT_EQ(SentCount("ReversedWalled"), 1) << "in view is enough, walls or not";
    EXPECT_FALSE(Sent("ReversedBehind")) << "out of view it waits";
    Face(180);
    EXPECT_EQ(SentCount("ReversedBehind"), 1);
}

TEST_F(ScareTest, ACheckedPointHiddenByAWallIsNotSeenAndAnUncheckedOneIs) {
    gm->jumpScareObjectMask = ~0;
    JumpScareObject* checked = Scare("Checked", {0, 0.2f, 1}, false);
    checked->checkPointColliders = true;
    checked->points = {Point("Eye", {0, 1.6f, 6}, true)};
    JumpScareObject* unchecked = Scare("Unchecked", {0.3f, 0.2f, 1}, false);
    // At the same place as the checked point and behind the same wall, so only the ray test
    // separates the two results. It has no collider and cannot block the ray to the other point.
    unchecked->points = {Point("Mark", {0, 1.6f, 6}, false)};
    SceneObject* wall = Box("Wall", {0, 1.5f, 4}, {4, 3, 0.2f});
    Frame(3);
    EXPECT_FALSE(Sent("Checked"));
    EXPECT_TRUE(Sent("Unchecked"));
    Destroy(wall);
    Frame(2);
    EXPECT_TRUE(Sent("Checked")) << "with the wall gone the ray reaches the point's own collider";
}

TEST_F(ScareTest, AScareThatMustBeInItsBoxWaitsForThePlayerInsideIt) {
    // The box test looks for the player by layer, so the player's layer and the mask have to
    // agree: bit 10 for layer 10.
    player->gameObject().SetLayer(10);
    gm->playerMask = 1 << 10;
    JumpScareObject* scare = Scare("Boxed", {0, 1.6f, 6});
    scare->hasToBeInTheBox = true;
    // Relative to the scare: (0, 1.6, 6) plus the offset puts the centre at (0, 1, 3). The walk to
    // z = 2.5 ends half a unit from it.
    scare->boxOffset = {0, -0.6f, -3};
    scare->boxSize = {2, 2, 2};
    Frame(5);
    EXPECT_FALSE(Sent("Boxed")) << "seen, but the player stands outside the box";
    Walk({0, 1, 2.5f});
    EXPECT_EQ(SentCount("Boxed"), 1);
}

TEST_F(ScareTest, AShadowFigureBurstsIntoItsParticlesAMomentAfterItIsSeen) {
    ShadowGuy* guy = Scare<ShadowGuy>("Shadow", {0, 1.6f, 6});
    SceneObject* smoke = World::Get().CreateObject("Smoke", &guy->transform());
    smoke->transform().SetLocalPosition({0, 0.5f, 0});
    auto* particles = smoke->AddComponent<ParticleSystem>();
    // Kept from starting by itself, so that isPlaying below can only come from the burst.
    particles->playOnAwake = false;
    guy->shadowParticles = particles;
    Frame();
    // Taken after the frame in which the scare fired, as the delay is measured from there.
    const double seen = Time::time();
    ASSERT_TRUE(Sent("Shadow"));
    EXPECT_TRUE(guy->gameObject().activeSelf());
    while (guy->gameObject().activeSelf() && Time::time() - seen < 1) Frame();
    // The figure goes after 0.15 seconds, give or take two frames because time advances in whole
    // frames.
    EXPECT_NEAR(Time::time() - seen, 0.15, 2 * kFrame);
    EXPECT_TRUE(particles->gameObject().activeInHierarchy()) << "the particles outlive the figure";
    EXPECT_TRUE(particles->isPlaying());
    // Detached from the figure; as a child it would have become inactive together with it.
    EXPECT_EQ(particles->transform().parent(), nullptr);
    // The scare's height of 1.6 plus the local 0.5 gives 2.1: detaching must keep the world
    // position.
    EXPECT_NEAR(Vector3::Distance(particles->transform().position(), {0, 2.1f, 6}), 0, 1e-4f) << "left in place";

    // Brings the figure back and arms it again. It is still in view, so the next frame sends the
    // reaction a second time.
    guy->ReturnToNormal();
    Frame();
    EXPECT_TRUE(guy->gameObject().activeSelf());
    EXPECT_EQ(SentCount("Shadow"), 2);
}

TEST_F(ScareTest, AShadowFigureTooFarAwayStillBurstsButSendsNothing) {
    ShadowGuy* guy = Scare<ShadowGuy>("Shadow", {0, 1.6f, 6});
    guy->needsToBeClose = true;
    // The figure is about 6 away, so the distance rule holds back the reaction. The burst does not
    // depend on it.
    guy->closeDistance = 2;
    // Twice the 0.15 second delay, enough for the figure to vanish.
    Seconds(0.3f);
    EXPECT_FALSE(Sent("Shadow"));
    EXPECT_FALSE(guy->gameObject().activeSelf());
}

TEST_F(ScareTest, ATriggerBoxFiresOnceForThePlayerAndNeverForAnythingElse) {
    SceneObject* box = Box("Corner", {0, 1, -2.5f}, {1.5f, 2, 1.5f}, true);
    box->AddComponent<TriggerBox>()->reactionName = "Corner";
    // Starts above the box and falls through it, so something other than the player does enter.
    GrabObject* crate = Item("Crate", 3, {0, 2.5f, -2.5f});
    Seconds(1);
    EXPECT_FALSE(Sent("Corner")) << "a falling item is not the player";
    ASSERT_NE(crate, nullptr);
    // Forty steps of 0.1 carry the player 4 units backwards, well into a box that begins 1.75
    // behind the start. The controller is moved in small steps with a frame after each, so the
    // overlap is noticed on the way.
    for (int i = 0; i < 40; ++i) {
        player->GetComponent<CharacterController>()->Move({0, 0, -0.1f});
        Frame();
    }
    EXPECT_EQ(SentCount("Corner"), 1);
    // The box switches itself off when it fires, so the remaining steps cannot set it off again.
    EXPECT_FALSE(box->activeSelf());
}

}  // namespace
