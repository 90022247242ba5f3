/*
 * Checks positions, rotations and scales through parent chains against values worked out by hand,
 * and the child lists that reparenting and sibling moves rearrange. Two parameterised fixtures run
 * the same checks over a table of rotations and a table of parent poses. Poses are compared
 * through Near and SameRotation, since rotated values carry rounding errors, while links between
 * objects are compared exactly.
 */
#include "tests/engine/core_math/MathAsserts.h"
#include "tests/engine/scene/SceneFixture.h"

namespace {

class TransformTest : public SceneTest {};

struct AxesCase {
    const char* name;
    Vector3 euler;
    Vector3 forward, right, up;
};

class Axes : public TransformTest, public ::testing::WithParamInterface<AxesCase> {};

TEST_P(Axes, DirectionsFollowTheRotation) {
    Transform& t = Make("T")->transform();
    t.SetEulerAngles(GetParam().euler);
    EXPECT_TRUE(Near(t.forward(), GetParam().forward));
    EXPECT_TRUE(Near(t.right(), GetParam().right));
    EXPECT_TRUE(Near(t.up(), GetParam().up));
}

TEST_P(Axes, AChildWithoutLocalRotationSharesItsParentsDirections) {
    Transform& p = Make("P")->transform();
    Transform& c = Make("C", &p.gameObject())->transform();
    p.SetEulerAngles(GetParam().euler);
    EXPECT_TRUE(Near(c.forward(), GetParam().forward));
    EXPECT_TRUE(Near(c.up(), GetParam().up));
}

// Positive yaw turns forward from +Z to +X, positive pitch tips it down to -Y, and positive roll
// takes right up to +Y. In the combined case the pitch sends forward to -Y, where a yaw about Y
// leaves it, and up to +Z, which the yaw then carries to +X.
INSTANTIATE_TEST_SUITE_P(
    Rotations, Axes,
    ::testing::Values(AxesCase{"Identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      AxesCase{"YawRight", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      AxesCase{"TurnAround", {0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                      AxesCase{"PitchDown", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                      AxesCase{"PitchUp", {-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                      AxesCase{"RollLeft", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                      // Z, then X, then Y: pitch down, then yaw right.
                      AxesCase{"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, PointsDirectionsAndVectorsConvertBetweenSpaces) {
    Transform& p = Make("P")->transform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});

    // Scale, then rotation, then position: (1, 0, 0) doubles to (2, 0, 0), the yaw turns it to (0,
    // 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
    EXPECT_TRUE(Near(p.TransformPoint({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(Near(p.InverseTransformPoint({1, 2, 1}), {1, 0, 0}));
    // A direction is turned but not scaled, so it keeps its length; the vector below takes the
    // scale as well and comes out 2 long.
    EXPECT_TRUE(Near(p.TransformDirection({0, 0, 1}), {1, 0, 0}));
    EXPECT_TRUE(Near(p.InverseTransformDirection({1, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Near(p.TransformVector({0, 0, 1}), {2, 0, 0}));
    EXPECT_TRUE(Near(p.InverseTransformVector({2, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Near(p.localToWorldMatrix().MultiplyPoint({1, 0, 0}), {1, 2, 1}));
    EXPECT_TRUE(Near(p.worldToLocalMatrix().MultiplyPoint({1, 2, 1}), {1, 0, 0}));

    Transform& c = Make("C", &p.gameObject())->transform();
    c.SetLocalPosition({0, 0, 1});
    c.SetLocalScale({1, 3, 1});
    EXPECT_TRUE(Near(c.position(), {3, 2, 3}));
    EXPECT_TRUE(Near(c.lossyScale(), {2, 6, 2}));
    EXPECT_TRUE(SameRotation(c.rotation(), Quaternion::Euler(0, 90, 0)));
    // Up by one unit is 3 in the child's scale and 6 after the parent's, so y is 2 + 6 = 8.
    EXPECT_TRUE(Near(c.localToWorldMatrix().MultiplyPoint({0, 1, 0}), {3, 8, 3}));

    c.SetPosition({1, 2, 3});
    EXPECT_TRUE(Near(c.localPosition(), {0, 0, 0}));
    c.SetRotation(Quaternion::identity());
    // World identity under a parent yawed by 90 needs a local yaw of -90.
    EXPECT_TRUE(SameRotation(c.localRotation(), Quaternion::Euler(0, -90, 0)));
}

TEST_F(TransformTest, WorldPoseComposesThroughEveryAncestor) {
    Transform& g = Make("G")->transform();
    g.SetLocalPosition({10, 0, 0});
    g.SetLocalEulerAngles({0, 180, 0});
    Transform& p = Make("P", &g.gameObject())->transform();
    p.SetLocalPosition({1, 2, 3});
    Transform& c = Make("C", &p.gameObject())->transform();
    c.SetLocalPosition({0, 0, 1});
    // Half a turn about Y makes (1, 2, 3) into (-1, 2, -3), which added to (10, 0, 0) gives (9, 2,
    // -3).
    EXPECT_TRUE(Near(p.position(), {9, 2, -3}));
    EXPECT_TRUE(Near(c.position(), {9, 2, -4}));
    EXPECT_TRUE(Near(c.forward(), {0, 0, -1}));
    EXPECT_EQ(c.root(), &g);
    EXPECT_TRUE(c.IsChildOf(g));
    EXPECT_FALSE(g.IsChildOf(c));
}

struct ParentCase {
    const char* name;
    Vector3 position, euler, scale;
    bool uniform;  // a non-uniform parent scale cannot keep a rotated child's scale exactly
};

class Reparent : public TransformTest, public ::testing::WithParamInterface<ParentCase> {
protected:
    void SetUp() override {
        TransformTest::SetUp();
        parent = &Make("Parent")->transform();
        parent->SetLocalPosition(GetParam().position);
        parent->SetLocalEulerAngles(GetParam().euler);
        parent->SetLocalScale(GetParam().scale);
        // Still a root here, so its local values are its world pose until a test gives it a
        // parent.
        child = &Make("Child")->transform();
        child->SetLocalPosition({2, -1, 4});
        child->SetLocalEulerAngles({10, 20, 30});
        child->SetLocalScale({1, 1, 1});
    }
    Transform* parent = nullptr;
    Transform* child = nullptr;
};

TEST_P(Reparent, KeepingTheWorldPoseChangesTheLocalOne) {
    Vector3 pos = child->position();
    Quaternion rot = child->rotation();
    // With the flag true the local pose is worked out anew. Under MovedAndTurned the world offset
    // (1, -3, 1) from the parent, turned back by 90 degrees, becomes the local position (-1, -3,
    // 1).
    child->SetParent(parent, true);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_TRUE(Near(child->position(), pos, 1e-3f));
    EXPECT_TRUE(SameRotation(child->rotation(), rot, 0.05f));
    if (GetParam().uniform) {
        EXPECT_TRUE(Near(child->lossyScale(), {1, 1, 1}, 1e-3f));
    }

    child->SetParent(nullptr, true);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(Near(child->position(), pos, 1e-3f));
    EXPECT_TRUE(SameRotation(child->rotation(), rot, 0.05f));
}

TEST_P(Reparent, KeepingTheLocalPoseMovesTheObjectWithItsParent) {
    child->SetParent(parent, false);
    EXPECT_TRUE(Near(child->localPosition(), {2, -1, 4}));
    EXPECT_TRUE(Near(child->localScale(), {1, 1, 1}));
    // UpsideDownAndHalved takes (2, -1, 4) to (1, -0.5, 2) by scale, to (-1, 0.5, 2) by the half
    // turn and to (4, 5.5, 7) by position.
    EXPECT_TRUE(Near(child->position(), parent->TransformPoint({2, -1, 4}), 1e-3f));
    EXPECT_TRUE(SameRotation(child->rotation(), parent->rotation() * Quaternion::Euler(10, 20, 30), 0.05f));
}

INSTANTIATE_TEST_SUITE_P(
    Parents, Reparent,
    ::testing::Values(ParentCase{"AtOrigin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, true},
                      ParentCase{"MovedAndTurned", {1, 2, 3}, {0, 90, 0}, {1, 1, 1}, true},
                      ParentCase{"TiltedAndDoubled", {-4, 0, 2}, {30, 45, 10}, {2, 2, 2}, true},
                      ParentCase{"UpsideDownAndHalved", {5, 5, 5}, {0, 0, 180}, {0.5f, 0.5f, 0.5f}, true},
                      ParentCase{"Stretched", {0, 1, 0}, {0, 0, 0}, {2, 1, 3}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, AnObjectCannotBecomeTheChildOfItsOwnDescendant) {
    LogCapture log;
    SceneObject* a = Make("A");
    SceneObject* b = Make("B", a);
    // The request is refused and both links stay as they were, since a loop would leave A and B
    // without a root.
    a->transform().SetParent(&b->transform());
    EXPECT_EQ(a->parentObject(), nullptr);
    EXPECT_EQ(b->parentObject(), a);
    EXPECT_TRUE(log.Has("descendant", LogType::Error));
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->parentObject(), nullptr);
}

TEST_F(TransformTest, ReparentingMovesTheObjectBetweenChildLists) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B");
    SceneObject* c = Make("C", a);
    c->transform().SetParent(&b->transform());
    EXPECT_EQ(a->transform().childCount(), 0);
    EXPECT_EQ(b->transform().GetChild(0), &c->transform());
    EXPECT_EQ(World::Get().activeScene().Find("B/C"), c);
    EXPECT_EQ(c->Path(), "B/C");
    c->transform().SetParent(nullptr);
    EXPECT_EQ(World::Get().activeScene().roots().size(), 3u);
    EXPECT_EQ(World::Get().activeScene().Find("C"), c);
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    SceneObject* p = Make("P");
    SceneObject* a = Make("A", p);
    SceneObject* b = Make("B", p);
    SceneObject* c = Make("C", p);
    // A B C becomes C A B, and moving A last then gives C B A; the index is the place among the
    // siblings at that moment.
    c->transform().SetAsFirstSibling();
    EXPECT_EQ(p->transform().GetChild(0), &c->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    a->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(2), &a->transform());
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(p->transform().GetChild(3), nullptr);
}

TEST_F(TransformTest, EveryLocalChangeBumpsTheVersion) {
    Transform& t = Make("T")->transform();
    // The flag is cleared by hand and set again by a change, whereas the version goes up by one
    // for each of the three setters.
    t.hasChanged = false;
    uint32_t v = t.version();
    t.SetLocalPosition({1, 0, 0});
    t.SetLocalRotation(Quaternion::Euler(0, 10, 0));
    t.SetLocalScale({2, 2, 2});
    EXPECT_EQ(t.version(), v + 3);
    EXPECT_TRUE(t.hasChanged);
}

TEST_F(TransformTest, TranslateRotateAndLookAt) {
    Transform& t = Make("T")->transform();
    t.SetEulerAngles({0, 90, 0});
    // The default space is the object's own: after the yaw its forward points along +X.
    t.Translate({0, 0, 1});
    EXPECT_TRUE(Near(t.position(), {1, 0, 0}));
    t.Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(t.position(), {1, 0, 1}));
    t.Rotate({0, 90, 0});
    EXPECT_TRUE(Near(t.forward(), {0, 0, -1}));
    t.LookAt(Vector3(6, 0, 1));
    EXPECT_TRUE(Near(t.forward(), {1, 0, 0}));
    // The target lies (0, 4, 4) away from (1, 0, 1), so forward is halfway between up and +Z. The
    // check on up shows that the object is not left upside down.
    t.LookAt(Vector3(1, 4, 5));
    EXPECT_TRUE(Near(t.forward(), Vector3(0, 1, 1).normalized()));
    EXPECT_GT(t.up().y, 0.5f);
}

}  // namespace
