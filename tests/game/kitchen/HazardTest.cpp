#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/AudioObject.h"
#include "game/flow/Customer.h"
#include "game/kitchen/HotdogPackage.h"
#include "game/kitchen/Knife.h"
#include "game/kitchen/Meat.h"
#include "game/kitchen/Rat.h"
#include "game/story/ReactionController.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

// The knife on the shelf, a wall two metres ahead and whatever is to be cut on the counter.
class HazardTest : public KitchenScene {
protected:
    Knife* knife = nullptr;
    std::vector<std::string> sent;

    void SetUp() override {
        KitchenScene::SetUp();
        auto* reactions = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        reactions->reactionEvent.AddListener([this](const std::string& id) { sent.push_back(id); });
        // Behind the player, away from the shelf and the counter.
        Box("Wall", {0, 1.5f, -3.2f}, {6, 3, 0.2f});
        knife = Item<Knife>("Knife", 8, {0.03f, 0.02f, 0.3f});
        knife->throwForce = 60;
        knife->getMyRb()->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
        SceneObject* point = World::Get().CreateObject("Point", &knife->transform());
        point->transform().SetLocalPosition({0, 0, 0.16f});
        knife->knifePoint = &point->transform();
        SceneObject* stick = World::Get().CreateObject("Stick", &knife->transform());
        auto* thud = stick->AddComponent<AudioSource>();
        thud->playOnAwake = false;
        thud->SetClip(std::make_shared<AudioClip>("Thud", std::vector<float>(22050, 0.0f), 44100));
        knife->knifeAudio = stick->AddComponent<AudioObject>();
        Frame();
    }

    int Sent(const std::string& id) const { return int(std::count(sent.begin(), sent.end(), id)); }

    HotdogPackage* Package(Vector3 at) {
        HotdogPackage* pack = Item<HotdogPackage>("Sausage Pack", 39, {0.27f, 0.05f, 0.12f}, at);
        for (int i = 0; i < 3; ++i) {
            SceneObject* s = World::Get().CreateObject("Sausage", &pack->transform());
            s->transform().SetLocalPosition({0, 0.01f, -0.035f + 0.035f * float(i)});
            auto* rb = s->AddComponent<Rigidbody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            auto* box = s->AddComponent<BoxCollider>();
            box->size = {0.25f, 0.03f, 0.03f};
            box->SetEnabled(false);
            auto* h = s->AddComponent<Hotdog>();
            h->grabObjectID = 2;
            pack->allHotdogs.emplace_back(h);
        }
        return pack;
    }
    // Takes the knife, aims at `target` and throws it with force.
    void ThrowAt(Vector3 target) {
        Take(knife);
        Seconds(0.3f);
        LookAt(target);
        Click(kLeft);
    }
};

TEST_F(HazardTest, AThrownKnifeFliesPointFirstAndSticksInTheWall) {
    ThrowAt({0, 1.6f, -3.1f});
    EXPECT_TRUE(knife->flying());
    bool stuck = false;
    for (int f = 0; f < 120 && !stuck; ++f) {
        Frame();
        stuck = knife->isStabbed();
    }
    ASSERT_TRUE(stuck);
    EXPECT_TRUE(knife->getMyRb()->isKinematic);
    EXPECT_FALSE(knife->flying());
    EXPECT_TRUE(knife->knifeAudio->audioSource()->isPlaying());
    // Point first: its forward axis still points at the wall.
    EXPECT_LT(knife->transform().forward().z, -0.9f);
    Seconds(1);
    const Vector3 at = knife->transform().position();
    Seconds(2);
    EXPECT_LT(Vector3::Distance(knife->transform().position(), at), 1e-4f) << "it did not stay stuck";
    // Pulled out, it is an ordinary grab object again.
    player->transform().SetPosition({at.x, 1.0f, at.z + 1.2f});
    Frame();
    Take(knife);
    Seconds(0.2f);
    EXPECT_FALSE(knife->isStabbed());
}

TEST_F(HazardTest, AThrownKnifeCutsAPackageOpenAndItsSausagesFallOut) {
    HotdogPackage* pack = Package({0, kCounterTop + 0.026f, kCounterZ});
    Ref<HotdogPackage> ref(pack);
    std::vector<Hotdog*> sausages;
    for (auto& h : pack->allHotdogs) sausages.push_back(static_cast<Hotdog*>(h.get()));
    Frame();
    ThrowAt(pack->transform().position());
    Seconds(1);
    EXPECT_FALSE(ref) << "the package is still there";
    for (Hotdog* s : sausages) {
        EXPECT_EQ(s->transform().parent(), &loose->transform());
        EXPECT_FALSE(s->getMyRb()->isKinematic);
        EXPECT_TRUE(s->GetComponent<BoxCollider>()->enabled());
    }
    // It flew on and stuck in the counter or the floor, not in the package.
    Seconds(1);
    EXPECT_FALSE(knife->flying());
}

TEST_F(HazardTest, AThrownKnifeCutsARatOnTheFloor) {
    Rat* rat = Item<Rat>("Rat", 15, {0.08f, 0.06f, 0.2f}, {0, 0.04f, -1});
    // It holds still for the throw.
    rat->ratMoveSpeed = 0;
    rat->minMaxRotateSpeed = Vector2(0, 0);
    Frame();
    ThrowAt(rat->transform().position());
    for (int f = 0; f < 90 && !rat->isCut(); ++f) Frame();
    EXPECT_TRUE(rat->isCut()) << "the knife missed the rat";
    EXPECT_EQ(Sent("RatCut"), 1);
}

TEST_F(HazardTest, ADroppedKnifeCutsNothingAndNeverSticks) {
    Ref<HotdogPackage> pack(Package({0, kCounterTop + 0.026f, kCounterZ}));
    Frame();
    Take(knife);
    LookLevel();
    DropHere();
    Seconds(2);
    EXPECT_TRUE(pack);
    EXPECT_FALSE(knife->isStabbed());
    EXPECT_FALSE(knife->getMyRb()->isKinematic);
}

TEST_F(HazardTest, AKnifeHittingACustomerWhoHasNotOrderedMakesItReactAndIsGone) {
    SceneObject* body = Box("Customer", {0, 1.4f, -2.2f}, {0.6f, 1.6f, 0.4f});
    auto* customer = body->AddComponent<Customer>();
    // A killer on the player's heels answers the knife by ending the story: easy to see here.
    customer->followPlayer = true;
    Frame();
    Ref<Knife> k(knife);
    ThrowAt(body->transform().position());
    Seconds(1);
    EXPECT_FALSE(k);
    EXPECT_EQ(Sent("EndCredit"), 1);
}

TEST_F(HazardTest, CuttingTwiceHasNoFurtherEffect) {
    SceneObject* whole = World::Get().CreateObject("Whole", &loose->transform());
    whole->transform().SetPosition({1, 0.1f, 1});
    whole->AddComponent<Rigidbody>();
    whole->AddComponent<BoxCollider>()->size = {0.07f, 0.06f, 0.07f};
    auto* item = whole->AddComponent<ExplodeGrabObj>();
    std::vector<GrabObject*> pieces;
    for (int i = 0; i < 3; ++i) {
        SceneObject* p = World::Get().CreateObject("Piece", &whole->transform());
        p->AddComponent<Rigidbody>()->isKinematic = true;
        p->AddComponent<BoxCollider>()->size = {0.05f, 0.01f, 0.05f};
        pieces.push_back(p->AddComponent<GrabObject>());
        p->SetActive(false);
        item->allExplodePieces.emplace_back(pieces.back());
    }
    Rat* rat = Item<Rat>("Rat", 15, {0.08f, 0.06f, 0.2f}, {1, 0.04f, -1});
    Frame();
    Ref<ExplodeGrabObj> ref(item);
    item->Cut();
    item->Cut();
    rat->Cut();
    rat->Cut();
    Seconds(0.5f);
    EXPECT_FALSE(ref);
    for (GrabObject* p : pieces) {
        EXPECT_TRUE(p->gameObject().activeSelf());
        EXPECT_EQ(p->transform().parent(), &loose->transform());
        EXPECT_FALSE(p->getMyRb()->isKinematic);
    }
    EXPECT_EQ(Sent("RatCut"), 1);
    EXPECT_TRUE(rat->isCut());
}

TEST_F(HazardTest, ARatRunsAboutTheKitchenFloorAndNeverLeavesIt) {
    Rat* rat = Item<Rat>("Rat", 15, {0.08f, 0.06f, 0.2f}, {Rat::kMaxX - 0.1f, 0.04f, Rat::kMaxZ - 0.1f});
    rat->ratMoveSpeed = 3;
    Frame();
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int f = 0; f < 60 * 30; ++f) {
        Frame();
        const Vector3 p = rat->transform().position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    EXPECT_GE(minX, Rat::kMinX);
    EXPECT_LE(maxX, Rat::kMaxX);
    EXPECT_GE(minZ, Rat::kMinZ);
    EXPECT_LE(maxZ, Rat::kMaxZ);
    EXPECT_GT(maxX - minX + maxZ - minZ, 1.0f) << "the rat hardly moved";
    // Squeaks half a second in and every four seconds after.
    EXPECT_EQ(Sent("RatSound"), 8);
}

TEST_F(HazardTest, ARatHeldBackTurnsFaster) {
    Rat* rat = Item<Rat>("Rat", 15, {0.08f, 0.06f, 0.2f}, {0, 0.04f, -1});
    rat->maxAddRotateWhenWallIsHit = 100;
    struct Case {
        float speed, extra;
    } cases[] = {{0, 100}, {0.875f, 75}, {2.0f, 100 * (1 - 2.0f / 3.5f)}, {2.625f, 0}, {3.0f, 0}, {5, 0}};
    for (const Case& c : cases) EXPECT_NEAR(rat->MapValue(c.speed), c.extra, 1e-3) << "speed " << c.speed;
}

}  // namespace
