/*
 * Checks what the engine reports and does when bodies meet. The tests build a static floor and
 * falling bodies through the shared fixture, run the world for a stretch of simulated time, then
 * read either the callbacks gathered by a ContactLog or the height where a body ended up. Logs are
 * attached before the world runs, so the first touch is caught. Some tests then change a layer, a
 * trigger flag or a mesh's convex flag and run on, to see the change take effect without
 * rebuilding the scene.
 */
#include <cmath>

#include "PhysicsFixture.h"
#include "tests/support/CaseName.h"

namespace {

struct DropHeight {
    float height;  // of the bottom face above the floor
};

class ImpactTest : public PhysicsTest, public ::testing::WithParamInterface<DropHeight> {};

// Reads the body's own velocity when the collision is reported, to show why impactVelocity exists.
class SpeedAtReport : public Behaviour {
public:
    // Starts at -1, which no magnitude can equal, to mean that nothing has been reported yet. The
    // first report replaces it and later ones leave it alone.
    float bodySpeed = -1;
    void OnCollisionEnter(const Collision&) override {
        if (bodySpeed < 0) bodySpeed = GetComponent<Rigidbody>()->velocity().magnitude();
    }
};

}  // namespace

TEST_P(ImpactTest, CollisionEnterCarriesTheSpeedOfTheImpact) {
    float h = GetParam().height;
    auto* floor = Floor();
    auto* floorLog = floor->gameObject().AddComponent<ContactLog>();
    // The centre sits half of the 0.1 box above h, so the bottom face starts h over the floor's
    // top at y = 0.
    auto* item = Box("Egg", Vector3(0, h + 0.05f, 0), Vector3(0.1f, 0.1f, 0.1f));
    Body(item, 0.06f);
    auto* log = item->gameObject().AddComponent<ContactLog>();
    auto* speed = item->gameObject().AddComponent<SpeedAtReport>();
    Seconds(2);
    // Has to be an ASSERT: front() on an empty vector is undefined, so the test must stop here if
    // nothing was logged.
    ASSERT_EQ(log->collisions.size(), 1u) << "one enter, however long it rests";
    const Collision& c = log->collisions.front();
    // Free fall from rest over h ends at sqrt(2gh), about 3.0 for h = 0.46. Gravity is applied in
    // steps of about 0.2, which sets the tolerance below.
    float expected = std::sqrt(2 * 9.81f * h);
    float stepOfGravity = 9.81f * 0.02f;  // how far a discrete step may be off
    EXPECT_NEAR(c.impactVelocity.magnitude(), expected, stepOfGravity);
    EXPECT_LT(c.impactVelocity.y, 0);
    EXPECT_EQ(c.collider, floor);
    EXPECT_EQ(c.gameObject, &floor->gameObject());
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1, 1e-3f) << "points from the floor to the item";
    EXPECT_NEAR(c.GetContact(0).point.y, 0, 0.01f);
    EXPECT_LT(speed->bodySpeed, 0.85f * c.impactVelocity.magnitude()) << "by then the contact has slowed the body";

    ASSERT_EQ(floorLog->collisions.size(), 1u);
    const Collision& f = floorLog->collisions.front();
    EXPECT_EQ(f.collider, item);
    EXPECT_EQ(f.rigidbody, item->attachedRigidbody());
    // The floor has no body and did not move, so its own impactVelocity is zero. The speed of the
    // fall is in relativeVelocity instead, pointing up as seen from the floor, and the normal is
    // flipped compared with the item's report.
    EXPECT_FLOAT_EQ(f.impactVelocity.magnitude(), 0);
    EXPECT_NEAR(f.relativeVelocity.y, expected, stepOfGravity);
    EXPECT_NEAR(f.GetContact(0).normal.y, -1, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Heights, ImpactTest, ::testing::Values(DropHeight{0.1f}, DropHeight{0.46f}, DropHeight{1.5f}),
    [](const auto& info) { return CaseName(info.index, std::to_string(int(info.param.height * 100)) + "cm"); });

// The tray holds the body while its children hold the colliders, so one landing has to show up in
// two logs. The foot's underside starts at 0.9 - 0.1 = 0.8 and the plate's at 1.0, so the foot is
// the lowest part.
TEST_F(PhysicsTest, CompoundBodyReportsToTheChildAndTheBodyObject) {
    Floor();
    SceneObject* tray = Object("Tray", Vector3(0, 1, 0));
    tray->AddComponent<Rigidbody>();
    auto* trayLog = tray->AddComponent<ContactLog>();
    auto* foot = Box("Foot", Vector3(0.3f, 0.9f, 0), Vector3(0.2f, 0.2f, 0.2f), &tray->transform());
    Box("Top", Vector3(0, 1.05f, 0), Vector3(1, 0.1f, 1), &tray->transform());
    auto* footLog = foot->gameObject().AddComponent<ContactLog>();
    Seconds(2);
    ASSERT_EQ(footLog->collisions.size(), 1u);
    ASSERT_EQ(trayLog->collisions.size(), 1u);
    EXPECT_EQ(footLog->collisions.front().GetContact(0).thisCollider, foot);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOther) {
    auto* floor = Floor();
    floor->gameObject().SetLayer(9);
    auto* a = Box("A", Vector3(0, 1, 0), Vector3(0.5f, 0.5f, 0.5f));
    a->gameObject().SetLayer(8);
    Body(a);
    auto* b = Box("B", Vector3(2, 1, 0), Vector3(0.5f, 0.5f, 0.5f));
    Body(b);
    Physics::IgnoreLayerCollision(8, 9);
    // Asked with the layers the other way round, since the ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Seconds(1);
    // A second of free fall covers about 4.9, which would take A from 1 to about -3.9. B kept its
    // own layer and rests with its centre half of its 0.5 size above the floor.
    EXPECT_LT(a->transform().position().y, -2);
    EXPECT_NEAR(b->transform().position().y, 0.25f, 0.01f);

    // Moved onto an ignored layer while resting: it falls from the next step on.
    b->gameObject().SetLayer(8);
    Seconds(1);
    EXPECT_LT(b->transform().position().y, -2);
}

TEST_F(PhysicsTest, SolidTurnedTriggerLetsBodiesThroughAndReportsThem) {
    auto* floor = Floor();
    auto* floorLog = floor->gameObject().AddComponent<ContactLog>();
    auto* a = Box("A", Vector3(0, 0.25f, 0), Vector3(0.5f, 0.5f, 0.5f));
    Body(a);
    Seconds(1);
    EXPECT_NEAR(a->transform().position().y, 0.25f, 0.01f);
    floor->isTrigger = true;
    // Half a second of fall is about 1.2, enough to bring the centre from 0.25 to below the
    // floor's top. The earlier landing was logged as "collision", so it does not add to the
    // "enter" count.
    Seconds(0.5f);
    EXPECT_LT(a->transform().position().y, 0.0f);
    EXPECT_EQ(floorLog->Count("enter"), 1);
    floor->isTrigger = false;
}

// A U-shaped trough: open at the top, so a ball rests inside it unless it is made convex.
TEST_F(PhysicsTest, MeshColliderConvexCanBeSwitchedAtRunTime) {
    Floor();
    SceneObject* trough = Object("Trough", Vector3(0, 0, 0));
    auto* mesh = trough->AddComponent<MeshCollider>();
    std::vector<Vector3> v = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1},      // bottom
                              {-1, 1, -1}, {-1, 1, 1},                          // left wall top
                              {1, 1, -1},  {1, 1, 1}};                          // right wall top
    std::vector<uint32_t> idx = {0, 3, 2, 0, 2, 1,   // bottom, facing up
                                 0, 4, 5, 0, 5, 3,   // left wall, facing +x
                                 1, 2, 7, 1, 7, 6};  // right wall, facing -x
    // Wind each triangle so its normal points into the trough.
    for (size_t i = 0; i < idx.size(); i += 3) {
        // The normal is compared with the direction from the triangle's centroid to a point inside
        // the trough. For corners 0, 3, 2 the cross product is (0, 4, 0) and the dot product 2, so
        // the order stays. A negative value means the triangle faces outwards, and swapping two
        // corners turns it round.
        Vector3 n = Vector3::Cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        Vector3 c = (v[idx[i]] + v[idx[i + 1]] + v[idx[i + 2]]) / 3.0f;
        if (Vector3::Dot(n, Vector3(0, 0.5f, 0) - c) < 0) std::swap(idx[i + 1], idx[i + 2]);
    }
    mesh->SetMesh(v, idx);
    auto* ball = Object("Ball", Vector3(0, 1.5f, 0))->AddComponent<SphereCollider>();
    ball->radius = 0.2f;
    Body(ball);
    Seconds(2);
    EXPECT_NEAR(ball->transform().position().y, 0.2f, 0.02f) << "rests on the trough's bottom";

    // The hull closes the open top at y = 1, so the ball now rests at 1 + 0.2. It is lifted back
    // to 1.5 first, because its old place at 0.2 lies inside the hull.
    mesh->convex = true;
    ball->transform().SetPosition(Vector3(0, 1.5f, 0));
    Seconds(2);
    EXPECT_NEAR(ball->transform().position().y, 1.2f, 0.02f) << "rests on the hull's top";
}
