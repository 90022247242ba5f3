#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/Content.h"
#include "engine/data/SceneBuilder.h"
#include "engine/data/SceneManager.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextGraphic.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/core/TriggerObject.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/WhiteBoard.h"
#include "game/kitchen/Bowl.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/CraftingStation.h"
#include "game/kitchen/MakingStation.h"
#include "game/kitchen/Meat.h"
#include "game/kitchen/PackageBox.h"

namespace {

template <class T> std::vector<T*> All(SceneObject& root) { return root.GetComponentsInChildren<T>(true); }

// A shipped scene built as the game builds it but not started, so that what the designer wrote
// can be read before any behaviour has run.
class SceneContent : public ::testing::TestWithParam<const char*> {
protected:
    std::unique_ptr<Scene> scene;

    void SetUp() override {
        World::Get().Reset();
        auto builder = SceneBuilder::ForScene(SceneManager::ScenePath(GetParam()), GetParam(), -1);
        ASSERT_TRUE(builder->RunToEnd()) << builder->error();
        scene = builder->TakeScene();
    }
    void TearDown() override {
        scene.reset();
        World::Get().Reset();
    }

    template <class T> std::vector<T*> Every() const {
        std::vector<T*> out;
        for (auto& r : scene->roots())
            for (T* c : All<T>(*r)) out.push_back(c);
        return out;
    }
    template <class T> T* One() const {
        auto all = Every<T>();
        EXPECT_EQ(all.size(), 1u) << GetParam() << " should hold exactly one " << typeid(T).name();
        return all.empty() ? nullptr : all[0];
    }

    // Every identifier the kitchen can hand the player: the items the package boxes copy and
    // those lying about.
    std::set<int> Obtainable() const {
        std::set<int> ids;
        GameManager* gm = One<GameManager>();
        for (PackageBox* box : Every<PackageBox>())
            if (gm && box->packageID >= 0 && box->packageID < int(gm->allObjects.size()) && gm->allObjects[size_t(box->packageID)])
                if (auto* g = gm->allObjects[size_t(box->packageID)]->GetComponent<GrabObject>()) ids.insert(g->grabObjectID);
        for (GrabObject* g : Every<GrabObject>()) ids.insert(g->grabObjectID);
        return ids;
    }
};

TEST_P(SceneContent, ThePlayerCanSeePointAtAndHoldThings) {
    PlayerController* player = One<PlayerController>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->mainCamera) << "no camera";
    EXPECT_TRUE(player->grabHolder) << "no hold point";
    EXPECT_TRUE(player->recoilObj) << "no head";
    EXPECT_TRUE(player->stepCube) << "no floor probe";
    auto has = [](int mask, int layer) { return (mask & (1 << layer)) != 0; };
    EXPECT_TRUE(has(player->interactableMask, 6) && has(player->interactableMask, 8));
    EXPECT_FALSE(has(player->interactableMask, 0) || has(player->interactableMask, 7));
    EXPECT_FALSE(has(player->pointMask, 7)) << "the aiming ray would stop at the held item";
    EXPECT_FALSE(has(player->pointMask, player->gameObject().layer())) << "the aiming ray would stop at the player";
}

TEST_P(SceneContent, TheGameManagerHasItsLooksHolderAndTemplates) {
    GameManager* gm = One<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->currentGrabObjects);
    EXPECT_TRUE(gm->startingPos);
    for (auto* mat : {&gm->cookedBurgerMat, &gm->burnedBurgerMat, &gm->cookedHotdogMat, &gm->burnedHotdogMat,
                      &gm->cookedEggMat, &gm->burnedEggMat})
        EXPECT_NE(*mat, nullptr);
    ASSERT_GT(gm->allObjects.size(), 23u);
    ASSERT_TRUE(gm->allObjects[23]);
    EXPECT_NE(gm->allObjects[23]->GetComponent<FriedEgg>(), nullptr) << "a broken egg copies allObjects[23]";
    for (PackageBox* box : Every<PackageBox>()) {
        SCOPED_TRACE(box->gameObject().Path());
        ASSERT_GE(box->packageID, 0);
        ASSERT_LT(box->packageID, int(gm->allObjects.size()));
        ASSERT_TRUE(gm->allObjects[size_t(box->packageID)]) << "the box hands out nothing";
        EXPECT_NE(gm->allObjects[size_t(box->packageID)]->GetComponent<GrabObject>(), nullptr);
        EXPECT_TRUE(box->spawnPos);
        EXPECT_FALSE(box->interactableName.empty());
    }
}

// What each dish accepts on the assembly station, as the station's rules have it.
const std::map<int, std::set<int>> kDishAdditions = {
    {0, {9, 10, 13, 14, 23, 25}}, {1, {9, 10, 14}}, {20, {14, 23, 25}}, {38, {}}, {37, {}}};

TEST_P(SceneContent, EveryOrderIsShowableAndCanBeMadeFromWhatTheKitchenHandsOut) {
    GameManager* gm = One<GameManager>();
    ASSERT_NE(gm, nullptr);
    if (gm->availableOrders.empty()) GTEST_SKIP() << GetParam() << " takes no random orders";
    std::set<int> have = Obtainable();
    std::set<int> bases;
    for (CraftingStation* s : Every<CraftingStation>()) bases.insert(s->mainCraftItems.begin(), s->mainCraftItems.end());
    const std::map<int, std::vector<int>> needs = {{0, {0, 12}}, {1, {1, 2}}, {20, {20, 14}}, {38, {27, 2, 24}}};
    for (const AvailableOrders& o : gm->availableOrders) {
        SCOPED_TRACE(o.nameOrder + " (" + std::to_string(o.mainOrderID) + ")");
        EXPECT_GE(WhiteBoard::GetItemByString(o.mainOrderID), 0) << "the board cannot show it";
        auto dish = kDishAdditions.find(o.mainOrderID);
        ASSERT_NE(dish, kDishAdditions.end()) << "the kitchen makes no such dish";
        auto need = needs.find(o.mainOrderID);
        if (need != needs.end()) {
            EXPECT_TRUE(o.mainOrderID == 38 || bases.count(o.mainOrderID)) << "no station takes its base";
            for (int id : need->second) EXPECT_TRUE(have.count(id)) << "nothing hands out " << id;
        }
        EXPECT_GT(o.prepareTime, 0);
        for (const Addon& a : o.availableAddons) {
            EXPECT_TRUE(dish->second.count(a.addonID)) << a.addonID << " cannot go on it";
            EXPECT_TRUE(have.count(a.addonID)) << "nothing hands out " << a.addonID;
            EXPECT_GE(WhiteBoard::GetItemByString(a.addonID), 0) << a.addonID << " cannot be written on the board";
        }
    }
    // A salad always has its lettuce, so an order without it could never be served.
    for (const AvailableOrders& o : gm->availableOrders)
        if (o.mainOrderID == 20) {
            auto lettuce = std::find_if(o.availableAddons.begin(), o.availableAddons.end(), [](const Addon& a) { return a.addonID == 14; });
            ASSERT_NE(lettuce, o.availableAddons.end());
            EXPECT_GE(lettuce->odds, 100);
        }
}

TEST_P(SceneContent, TheBoardHasAnEntryForEveryShowableItemAndALineForEveryOrderedItem) {
    auto boards = Every<WhiteBoard>();
    if (boards.empty()) GTEST_SKIP() << GetParam() << " has no order board";
    WhiteBoard* wb = boards[0];
    EXPECT_EQ(boards.size(), 1u);
    for (int id : {0, 1, 9, 10, 13, 14, 7, 16, 17, 23, 25, 37, 38, 32, 33, 34, 20}) {
        int index = WhiteBoard::GetItemByString(id);
        ASSERT_LT(index, int(wb->allAddOnTexts.size())) << id;
        EXPECT_FALSE(wb->allAddOnTexts[size_t(index)].text.empty()) << id;
    }
    EXPECT_GE(wb->whiteBoardText.size(), 4u) << "random orders have up to four items";
    EXPECT_EQ(wb->xObjects.size(), wb->whiteBoardText.size());
    for (auto& line : wb->whiteBoardText) EXPECT_TRUE(line);
    for (auto& x : wb->xObjects) EXPECT_TRUE(x);
}

TEST_P(SceneContent, StationsAndBinsFeelItemsThroughTheirOwnTriggers) {
    std::vector<TriggerObject*> stations = Every<TriggerObject>();
    EXPECT_FALSE(stations.empty());
    for (TriggerObject* t : stations) {
        SCOPED_TRACE(t->gameObject().Path());
        bool trigger = false;
        for (Collider* c : t->gameObject().GetComponents<Collider>()) trigger = trigger || c->isTrigger;
        EXPECT_TRUE(trigger) << "contacts reach a station only through a trigger on its own object";
    }
    for (CraftingStation* s : Every<CraftingStation>()) {
        EXPECT_TRUE(s->bunPos);
        EXPECT_FALSE(s->mainCraftItems.empty());
    }
    for (MakingStation* m : Every<MakingStation>()) {
        ASSERT_EQ(m->objectPositions.size(), 3u);
        for (auto& p : m->objectPositions) EXPECT_TRUE(p.objectPos);
    }
}

TEST_P(SceneContent, TheQueueSendsAtLeastSixCustomersThatLookDifferentAndWalkTurnAndPay) {
    auto queues = Every<CustomersController>();
    if (queues.empty()) GTEST_SKIP() << GetParam() << " has no customers";
    CustomersController* q = queues[0];
    EXPECT_TRUE(q->startPos && q->kioskPos && q->endPos);
    EXPECT_GE(q->allCustomers.size(), 6u);
    std::set<std::vector<uint32_t>> looks;
    for (auto& ref : q->allCustomers) {
        ASSERT_TRUE(ref);
        Customer* c = ref.get();
        SCOPED_TRACE(c->gameObject().name);
        EXPECT_NE(c->GetComponent<NavMeshAgent>(), nullptr);
        EXPECT_NE(c->GetComponent<Collider>(), nullptr) << "thrown food would pass through";
        EXPECT_TRUE(c->headRotate);
        Animator* anim = c->characterAnimator.get();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->controller, nullptr);
        const AnimatorParameter* walk = anim->controller->FindParameter("walk");
        const AnimatorParameter* speed = anim->controller->FindParameter("walkSpeed");
        ASSERT_TRUE(walk && speed);
        EXPECT_EQ(walk->type, AnimatorParameterType::Bool);
        EXPECT_EQ(speed->type, AnimatorParameterType::Float);
        EXPECT_NE(anim->controller->FindState("Give"), nullptr) << "paying plays Give";
        // A customer's look: the colours of all its parts, in order.
        std::vector<uint32_t> look;
        for (MeshRenderer* r : c->gameObject().GetComponentsInChildren<MeshRenderer>(true))
            if (r->mesh)
                for (const Color& col : r->mesh->colors) look.push_back(uint32_t(col.r * 255) << 16 | uint32_t(col.g * 255) << 8 | uint32_t(col.b * 255));
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), q->allCustomers.size()) << "two customers look the same";
}

INSTANTIATE_TEST_SUITE_P(Shipped, SceneContent, ::testing::Values("TestKitchen", "Diner"));

// Every item template is something a player can pick up and a station can place.
TEST(ItemTemplates, CarryABodyAColliderAndWhatTheirStationsUse) {
    World::Get().Reset();
    for (const char* name : {"BurgerBun", "HotdogBun", "Patty", "Sausage", "Egg", "FriedEgg", "Lettuce", "Cheddar", "Tomato",
                             "Onion", "Bowl", "Plate", "KetchupBottle", "MustardBottle", "Marker"}) {
        SCOPED_TRACE(name);
        std::string error;
        SceneObject* t = TemplateLibrary::Get(name, &error);
        ASSERT_NE(t, nullptr) << error;
        auto* g = t->GetComponent<GrabObject>();
        ASSERT_NE(g, nullptr);
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(t->GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(g->interactableName.empty());
        EXPECT_FALSE(t->GetComponentsInChildren<Renderer>(true).empty());
    }
    auto skin = [](const char* name) {
        SceneObject* t = TemplateLibrary::Get(name);
        auto* s = t ? t->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
        return s ? s->blendShapeCount() : -1;
    };
    EXPECT_GE(skin("BurgerBun"), 2) << "the top half lifts on blend shape 1";
    EXPECT_GE(skin("HotdogBun"), 1);
    EXPECT_GE(skin("Lettuce"), 1);
    EXPECT_GE(skin("Cheddar"), 1);
    for (const char* name : {"BurgerBun", "HotdogBun"}) {
        Bun* bun = TemplateLibrary::Get(name)->GetComponent<Bun>();
        EXPECT_TRUE(bun->bunSkinMesh && bun->ketchupObj && bun->mustardObj) << name;
    }
    EXPECT_TRUE(TemplateLibrary::Get("HotdogBun")->GetComponent<Bun>()->lettuceObj);
    for (const char* name : {"Tomato", "Onion"}) {
        SceneObject* t = TemplateLibrary::Get(name);
        EXPECT_NE(t->GetComponent<MeshRenderer>(), nullptr) << name << " hides its own model when sliced";
        EXPECT_FALSE(t->children().empty()) << name << " has no slices";
        for (auto& c : t->children()) EXPECT_FALSE(c->activeSelf()) << name << ": slices show only once placed";
    }
    auto* egg = TemplateLibrary::Get("FriedEgg")->GetComponent<MeshRenderer>();
    ASSERT_NE(egg, nullptr);
    EXPECT_GE(egg->sharedMaterials.size(), 2u) << "cooking shows on the second material";
    EXPECT_EQ(TemplateLibrary::Get("Bowl")->GetComponent<Bowl>()->saladAdditions.size(), 3u);
    World::Get().Reset();
}

TEST(BuildList, NamesScenesThatExist) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadBuildList(&error)) << error;
    for (const std::string& name : SceneManager::buildList()) {
        std::string text;
        EXPECT_TRUE(Content::ReadFile(SceneManager::ScenePath(name), text, &error)) << error;
    }
}

}  // namespace
