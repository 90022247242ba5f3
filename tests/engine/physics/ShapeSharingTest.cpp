/*
 * Checks when colliders use one collision shape between them and when each needs its own, by
 * comparing the shape pointers and the total count that Physics reports. Shapes are built, swapped
 * and released as steps run, so each change to a collider is followed by a step before anything is
 * compared. The parameterised suite builds two colliders from stored factories and looks at the
 * pair. The later tests follow a shared shape through resizing, destruction and disabling, and
 * make sure that colliders with one shape still have their own hits, contacts and resting places.
 */
#include <functional>

#include "PhysicsFixture.h"
#include "tests/support/CaseName.h"

namespace {

// A collider on a fresh object at `at`, as one side of a sharing case builds it.
using MakeCollider = std::function<Collider*(PhysicsTest&, const Vector3& at)>;

struct ShareCase {
    const char* name;
    MakeCollider a, b;
    // Whether both sides must end up with the very same shape object, not merely an equal one.
    bool shared;
};

class ShapeSharingTest : public PhysicsTest, public ::testing::WithParamInterface<ShareCase> {
public:
    // A public way to the fixture's Object, so that the factories below, which are free functions,
    // can create scene objects.
    SceneObject* Make(const Vector3& at) { return Object("Item", at); }
};

// The returned function runs later, inside a test, so it captures its settings by value;
// references to these parameters would be dead by then. The other factories do the same.
MakeCollider BoxOf(Vector3 size, float scale = 1, bool body = false) {
    return [=](PhysicsTest& t, const Vector3& at) -> Collider* {
        // The cast is unchecked: the fixture passed in must really be a ShapeSharingTest, which
        // holds because the suite's test passes itself.
        auto* o = static_cast<ShapeSharingTest&>(t).Make(at);
        o->transform().SetLocalScale(Vector3(scale, scale, scale));
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        // Added after the collider, to show that a shape can serve a moving body and a lone static
        // collider alike.
        if (body) o->AddComponent<Rigidbody>();
        return c;
    };
}

MakeCollider SphereOf(float radius) {
    return [=](PhysicsTest& t, const Vector3& at) -> Collider* {
        auto* c = static_cast<ShapeSharingTest&>(t).Make(at)->AddComponent<SphereCollider>();
        c->radius = radius;
        return c;
    };
}

MakeCollider CapsuleOf(float radius, float height, int direction) {
    return [=](PhysicsTest& t, const Vector3& at) -> Collider* {
        auto* c = static_cast<ShapeSharingTest&>(t).Make(at)->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        return c;
    };
}

// A cylinder mesh of its own arrays (never the other side's), as a hull or as triangles.
MakeCollider CylinderOf(float radius, bool convex, float scale = 1) {
    return [=](PhysicsTest& t, const Vector3& at) -> Collider* {
        auto* o = static_cast<ShapeSharingTest&>(t).Make(at);
        o->transform().SetLocalScale(Vector3(scale, scale, scale));
        auto* m = o->AddComponent<MeshCollider>();
        // New arrays on each call, so two colliders can share a shape only if the meshes are
        // compared by content and not by where they are stored.
        std::vector<Vector3> v;
        std::vector<uint32_t> idx;
        CylinderMesh(radius, 0.1f, 12, v, idx);
        m->SetMesh(std::move(v), std::move(idx));
        m->convex = convex;
        return m;
    };
}

// Gives the same box as BoxOf, but as a convex mesh. The case table expects the two not to share,
// since the kind of shape counts as well as its outline.
MakeCollider MeshBoxOf(Vector3 size) {
    return [=](PhysicsTest& t, const Vector3& at) -> Collider* {
        auto* m = static_cast<ShapeSharingTest&>(t).Make(at)->AddComponent<MeshCollider>();
        m->SetBox(size);
        m->convex = true;
        return m;
    };
}

const Vector3 kCube(0.1f, 0.1f, 0.1f);

// What decides is the final shape after scaling: a cube of 0.2 at scale 1 and one of 0.1 at scale
// 2 both come out at 0.2 and share. A capsule's axis makes no difference, so it has to be handled
// as a turn outside the shape. For meshes, both the data and the convex setting count.
const ShareCase kShareCases[] = {
    {"the same box", BoxOf(kCube), BoxOf(kCube), true},
    {"the same box on a body and standing alone", BoxOf(kCube, 1, true), BoxOf(kCube), true},
    {"a box of another size", BoxOf(kCube), BoxOf(Vector3(0.1f, 0.2f, 0.1f)), false},
    {"the same box at another scale", BoxOf(kCube), BoxOf(kCube, 2), false},
    {"a box that its scale makes the same", BoxOf(kCube * 2), BoxOf(kCube, 2), true},
    {"a box and a mesh of the same box", BoxOf(kCube), MeshBoxOf(kCube), false},
    {"the same sphere", SphereOf(0.05f), SphereOf(0.05f), true},
    {"spheres of two sizes", SphereOf(0.05f), SphereOf(0.06f), false},
    {"a sphere and a box around it", SphereOf(0.05f), BoxOf(kCube), false},
    {"capsules along two axes", CapsuleOf(0.05f, 0.3f, 1), CapsuleOf(0.05f, 0.3f, 0), true},
    {"capsules of two heights", CapsuleOf(0.05f, 0.3f, 1), CapsuleOf(0.05f, 0.4f, 1), false},
    {"hulls of equal meshes", CylinderOf(0.05f, true), CylinderOf(0.05f, true), true},
    {"hulls of two meshes", CylinderOf(0.05f, true), CylinderOf(0.06f, true), false},
    {"hulls of one mesh at two scales", CylinderOf(0.05f, true), CylinderOf(0.05f, true, 1.5f), false},
    {"a mesh as a hull and as triangles", CylinderOf(0.05f, true), CylinderOf(0.05f, false), false},
    {"the same triangle mesh", CylinderOf(0.05f, false), CylinderOf(0.05f, false), true},
};

}  // namespace

TEST_P(ShapeSharingTest, CollidersShareAShapeOnlyWhenItComesOutTheSame) {
    const ShareCase& c = GetParam();
    Collider* a = c.a(*this, Vector3(-2, 1, 0));
    Collider* b = c.b(*this, Vector3(2, 1, 0));
    EXPECT_EQ(Physics::CollisionShapeOf(*a), nullptr) << "nothing is built before a step";
    // Taken before the step that builds the shapes, so the difference counts only what these two
    // colliders add: one shape if they share, otherwise two.
    int before = Physics::CollisionShapeCount();
    Steps(1);
    ASSERT_NE(Physics::CollisionShapeOf(*a), nullptr);
    ASSERT_NE(Physics::CollisionShapeOf(*b), nullptr);
    EXPECT_EQ(Physics::CollisionShapeOf(*a) == Physics::CollisionShapeOf(*b), c.shared);
    EXPECT_EQ(Physics::CollisionShapeCount() - before, c.shared ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ShapeSharingTest, ::testing::ValuesIn(kShareCases),
    [](const auto& info) { return CaseName(info.index, info.param.name); });

// Each change is made to one of three equal boxes, while A is left alone throughout. A therefore
// keeps the first shape alive, and its address stays good to compare with until the end.
TEST_F(PhysicsTest, AResizedColliderTakesAShapeOfItsOwnAndTheOthersKeepTheirs) {
    auto* a = Box("A", Vector3(-1, 1, 0), kCube);
    auto* b = Box("B", Vector3(0, 1, 0), kCube);
    auto* c = Box("C", Vector3(1, 1, 0), kCube);
    Steps(1);
    const void* shared = Physics::CollisionShapeOf(*a);
    ASSERT_EQ(Physics::CollisionShapeOf(*b), shared);
    ASSERT_EQ(Physics::CollisionShapeOf(*c), shared);

    b->size = Vector3(0.3f, 0.1f, 0.1f);
    Steps(1);
    EXPECT_NE(Physics::CollisionShapeOf(*b), shared);
    EXPECT_EQ(Physics::CollisionShapeOf(*a), shared);
    EXPECT_EQ(Physics::CollisionShapeOf(*c), shared);
    RaycastHit hit;
    // At x = 0.12 the ray misses the old box, which reached to 0.05, but hits the new one, which
    // reaches to 0.15. The query must thus use the new shape and not just report a new pointer.
    ASSERT_TRUE(Physics::Raycast(Vector3(0.12f, 3, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, b) << "the resized box reaches out to its new size";

    // Scale changes the shape as well: C becomes a cube of 0.2, unlike both the first shape and
    // B's.
    c->transform().SetLocalScale(Vector3(2, 2, 2));
    Steps(1);
    EXPECT_NE(Physics::CollisionShapeOf(*c), shared);
    EXPECT_NE(Physics::CollisionShapeOf(*c), Physics::CollisionShapeOf(*b));
    EXPECT_EQ(Physics::CollisionShapeOf(*a), shared);

    b->size = kCube;
    Steps(1);
    EXPECT_EQ(Physics::CollisionShapeOf(*b), shared) << "back to the size it shared";
}

TEST_F(PhysicsTest, ASharedShapeGoesWithItsLastCollider) {
    Floor();
    Steps(1);
    // Counts the floor's shape, so the checks below do not depend on what the floor is made of.
    int alone = Physics::CollisionShapeCount();
    auto* a = Box("A", Vector3(-1, 1, 0), kCube);
    auto* b = Box("B", Vector3(1, 1, 0), kCube);
    Steps(1);
    EXPECT_EQ(Physics::CollisionShapeCount(), alone + 1);
    World::Get().Destroy(&a->gameObject());
    Steps(1);
    EXPECT_EQ(Physics::CollisionShapeCount(), alone + 1) << "B still uses it";
    EXPECT_NE(Physics::CollisionShapeOf(*b), nullptr);
    // B is the last user by now. Disabling it must let the shape go just as destroying it would,
    // and enabling it again must bring a shape back.
    b->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(Physics::CollisionShapeCount(), alone) << "a disabled collider holds no shape";
    b->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Physics::CollisionShapeCount(), alone + 1);
}

// A tray on two equal feet over a ledge that reaches under the first foot only: the foot that
// lands is the one told, though both feet collide with one shape.
TEST_F(PhysicsTest, TwinFeetOfOneShapeEachReportTheirOwnContacts) {
    // Covers x from -1 to 0 with its top at y = 0. The left foot, from -0.35 to -0.25, is above
    // it, and the right foot, from 0.25 to 0.35, is past its edge.
    Box("Ledge", Vector3(-0.5f, -0.5f, 0), Vector3(1, 1, 1));
    SceneObject* tray = Object("Tray", Vector3(0, 0.1f, 0));
    tray->AddComponent<Rigidbody>();
    auto* left = Box("Left", Vector3(-0.3f, 0.1f, 0), kCube, &tray->transform());
    auto* right = Box("Right", Vector3(0.3f, 0.1f, 0), kCube, &tray->transform());
    // The logs sit on the feet and not on the tray, so each one records what its own foot is told.
    auto* leftLog = left->gameObject().AddComponent<ContactLog>();
    auto* rightLog = right->gameObject().AddComponent<ContactLog>();
    Steps(1);
    ASSERT_EQ(Physics::CollisionShapeOf(*left), Physics::CollisionShapeOf(*right));

    // Queries must also tell the feet apart: the shape is the same for both, so the collider has
    // to be found by other means.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3(-0.3f, 2, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, left);
    ASSERT_TRUE(Physics::Raycast(Vector3(0.3f, 2, 0), Vector3::down, hit));
    EXPECT_EQ(hit.collider, right);

    // Long enough to land, too short for the tray to tip over onto the ledge's side.
    Seconds(0.25f);
    ASSERT_FALSE(leftLog->collisions.empty()) << "the left foot lands on the ledge";
    EXPECT_EQ(leftLog->collisions.front().GetContact(0).thisCollider, left);
    EXPECT_EQ(rightLog->Count("collision"), 0) << "the right foot hangs over nothing";
}

// Boxes of one shape stacked by falling: each comes to rest on the one below.
TEST_F(PhysicsTest, BoxesOfOneShapeStackAsTheyFall) {
    Floor();
    std::vector<BoxCollider*> stack;
    for (int i = 0; i < 3; ++i) {
        // Starts at 0.08, 0.22 and 0.36, which leaves gaps of 0.04 between boxes of 0.1, so each
        // one really falls onto the next. At rest the centres are at 0.05, 0.15 and 0.25.
        stack.push_back(Box("Box", Vector3(0, 0.08f + 0.14f * float(i), 0), kCube));
        Body(stack.back(), 0.2f);
    }
    Seconds(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Physics::CollisionShapeOf(*stack[size_t(i)]), Physics::CollisionShapeOf(*stack[0]));
        EXPECT_NEAR(stack[size_t(i)]->transform().position().y, 0.05f + 0.1f * float(i), 0.01f) << "box " << i;
        EXPECT_NEAR(stack[size_t(i)]->transform().position().x, 0, 0.01f) << "box " << i;
    }
}
