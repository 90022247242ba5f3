#include <algorithm>
#include <vector>

#include "ShippedScene.h"
#include "engine/loc/Localization.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/MakingStation.h"
#include "game/kitchen/Meat.h"
#include "tests/support/GameScope.h"

namespace {

// A cook working the test kitchen by hand: walking to a counter, taking an item, holding it
// over a station and letting it fall there, as a player does with the mouse.
class TestKitchenPlaythrough : public ShippedScene {
protected:
    void SetUp() override { Load("TestKitchen"); }

    void Counter() { StandAt(-1.45f, 0.0f, -90); }
    void Stations(float x) { StandAt(x, 0.55f, 0); }
};

TEST_F(TestKitchenPlaythrough, APattyDroppedOnTheGrillCooksAndABurgerIsAssembledOnTheCraftingStation) {
    Grill* grill = Find("Stations/Grill")->GetComponent<Grill>();
    ASSERT_NE(grill, nullptr);
    Vector3 grillTop = grill->transform().position() + Vector3(0, 0.12f, 0);
    Vector3 boardTop = Find("Stations/CraftingStation")->transform().position() + Vector3(0, 0.12f, 0);

    auto* patty = dynamic_cast<Burger*>(Item("Loose/Patty"));
    ASSERT_NE(patty, nullptr);
    Counter();
    ASSERT_NO_FATAL_FAILURE(Take(patty));
    Stations(grill->transform().position().x);
    DropOver(grillTop);
    ASSERT_GT(patty->cookValue, 0) << "the patty did not land on the grill";

    // Done at 100, which the grill reaches in 100 / grillSpeed seconds of lying on it.
    float doneAfter = 100 / grill->grillSpeed;
    Seconds(doneAfter);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Done);
    EXPECT_EQ(patty->interactableName, "Cooked Burger");

    auto* bun = dynamic_cast<Bun*>(Item("Loose/BurgerBun"));
    ASSERT_NE(bun, nullptr);
    Counter();
    ASSERT_NO_FATAL_FAILURE(Take(bun));
    Stations(boardTop.x);
    DropOver(boardTop);
    ASSERT_EQ(bun->transform().parent()->gameObject().name, "BunPos") << "the bun did not go onto the station";

    Stations(grill->transform().position().x);
    ASSERT_NO_FATAL_FAILURE(Take(patty));
    Stations(boardTop.x);
    DropOver(boardTop);
    EXPECT_EQ(bun->meatType, Bun::MeatType::Done);
    EXPECT_EQ(bun->interactableName, "Burger");

    for (const char* topping : {"Loose/Lettuce", "Loose/Cheddar", "Loose/Tomato", "Loose/Onion"}) {
        GrabObject* t = Item(topping);
        Counter();
        ASSERT_NO_FATAL_FAILURE(Take(t));
        Stations(boardTop.x);
        DropOver(boardTop);
        EXPECT_EQ(t->transform().parent(), &bun->transform()) << topping << " was not put on the burger";
    }

    for (const char* bottle : {"Loose/KetchupBottle", "Loose/MustardBottle"}) {
        GrabObject* b = Item(bottle);
        StandAt(1.45f, 0.0f, 90);
        ASSERT_NO_FATAL_FAILURE(Take(b));
        Stations(boardTop.x);
        LookAt(bun->transform().position());
        InputDevices::InjectKey(KeyCode::E, true);
        Seconds(1.2f);
        InputDevices::InjectKey(KeyCode::E, false);
        Frame(2);
        DropOver(boardTop + Vector3(0.45f, 0, 0));
    }
    EXPECT_TRUE(bun->hasKetchup);
    EXPECT_TRUE(bun->hasMustard);

    std::vector<int> got = bun->additions, want{9, 10, 13, 14, 23, 25};
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

}  // namespace

namespace {

// Started straight into the test kitchen, with no menu to begin a day, the kitchen itself
// unfreezes the player and captures the mouse once the string table is up.
TEST(TestKitchenStart, ThePlayerCanMoveAndLookWithoutAMenu) {
    GameScope scope{1, true};
    Localization::Initialize();
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("TestKitchen", &error)) << error;
    for (int i = 0; i < 60 && PlayerController::blockGlobal; ++i) World::Get().Step(1.0 / 60);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

}  // namespace

namespace {

// The lowest point of what an object and its children draw.
float ModelBottom(SceneObject& o) {
    float bottom = 1e9f;
    for (Renderer* r : o.GetComponentsInChildren<Renderer>())
        if (dynamic_cast<MeshRenderer*>(r) || dynamic_cast<SkinnedMeshRenderer*>(r)) bottom = std::min(bottom, r->bounds().min().y);
    return bottom;
}

// The hot dog the making station puts together, let fall, lies on what it falls onto: neither held
// above it by its collider nor sunk into it, and it stays where it fell.
TEST_F(TestKitchenPlaythrough, AMadeHotdogRestsWhereItFalls) {
    auto* station = Find("Stations/MakingStation")->GetComponent<MakingStation>();
    ASSERT_NE(station, nullptr);
    ASSERT_GE(station->objectPositions.size(), 3u);
    // Each part lands in the station's volume, as a dropped one does.
    int slot = 0;
    for (const char* part : {"Loose/BurgerBun2", "Loose/HotdogBun", "Loose/Sausage"}) {
        GrabObject* g = Item(part);
        ASSERT_NE(g, nullptr);
        g->transform().SetPosition(station->objectPositions[size_t(slot++)].objectPos->position() + Vector3(0, 0.05f, 0));
        station->OnTriggerOrCollision(g);
        Seconds(1);
    }
    GrabObject* hotdog = station->objectPositions[1].grabObjOnPos.get();
    ASSERT_NE(hotdog, nullptr);
    ASSERT_EQ(hotdog->grabObjectID, 3) << "no hot dog was made";
    Stations(station->transform().position().x - 0.5f);
    ASSERT_NO_FATAL_FAILURE(Take(hotdog));
    Turn(0, -60);
    Click(kRight);
    Seconds(2);
    ASSERT_EQ(player->getGrabObj(), nullptr);
    const Vector3 fell = hotdog->transform().position();
    // What it lies on meets its collider's bottom face: that face must be the model's bottom.
    auto* box = hotdog->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    const float colliderBottom = hotdog->transform().TransformPoint(box->center - Vector3(0, box->size.y / 2, 0)).y;
    EXPECT_NEAR(ModelBottom(hotdog->gameObject()), colliderBottom, 0.005f) << "the hot dog floats above or sinks into what it lies on";
    Seconds(2);
    EXPECT_LT(Vector3::Distance(hotdog->transform().position(), fell), 0.01f) << "the hot dog rolls away";
}

}  // namespace
