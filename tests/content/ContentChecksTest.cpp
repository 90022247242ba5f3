/*
 * Reads the shipped scenes and item templates for content mistakes that would leave the game
 * unplayable. SceneContent builds a scene without starting it and offers queries over its
 * components; StoryContent adds lookups for dialogs, customers and reactions. Random orders and
 * story orders both go through WhyNotMade, which compares them with the dish tables and with what
 * the scene hands out, so those tables must follow the kitchen's rules. The last tests need no
 * built scene: they look at templates and at the build list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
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
#include "game/kitchen/CoffeeStation.h"
#include "game/kitchen/FryerBasket.h"
#include "game/kitchen/Grill.h"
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
#include "game/story/DialogController.h"
#include "game/story/ReactionObject.h"
#include "game/audio/AudioObject.h"
#include "game/story/StickyNote.h"
#include "game/ui/CookbookController.h"
#include "tests/support/CaseName.h"
#include "tests/support/GameScope.h"

namespace {

template <class T> std::vector<T*> All(SceneObject& root) { return root.GetComponentsInChildren<T>(true); }

// What each dish accepts on the assembly station, as the station's rules have it.
const std::map<int, std::set<int>> kDishAdditions = {
    {0, {9, 10, 13, 14, 23, 25}}, {1, {9, 10, 14}}, {20, {14, 23, 25}}, {38, {}}, {37, {}},
    {32, {}}, {33, {}}, {34, {}}, {7, {}}};
// The items a dish is built from: its base and what goes on it first, or what its station takes.
const std::map<int, std::vector<int>> kDishNeeds = {{0, {0, 12}}, {1, {1, 2}}, {20, {20, 14}}, {38, {27, 2, 24}},
                                                    {37, {27, 36}}, {32, {29, 28}}, {33, {30, 28}}, {34, {31, 28}},
                                                    {7, {4, 5, 6}}};
// The base an assembled dish is set down as on the assembly station.
const std::map<int, int> kDishBase = {{0, 0}, {1, 1}, {20, 20}, {38, 27}, {37, 27}};

// Packs a colour as 0xRRGGBB, cutting fractions off: (1, 0.5, 0) gives 0xFF7F00. Alpha is dropped,
// so colours that differ in alpha alone count as equal. Channels must lie between 0 and 1, or one
// would spill into its neighbour's bits.
uint32_t Rgb(const Color& c) { return uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255); }

// A customer's look: the colours of all its parts, in order.
std::vector<uint32_t> Look(const Customer& c) {
    // Shape plays no part: two customers with different meshes but the same run of colours have
    // the same look. Order does matter, so swapping the colours of two parts makes a new look.
    std::vector<uint32_t> look;
    for (MeshRenderer* r : c.gameObject().GetComponentsInChildren<MeshRenderer>(true))
        if (r->mesh)
            for (const Color& col : r->mesh->colors) look.push_back(Rgb(col));
    return look;
}

// A shipped scene built as the game builds it but not started, so that what the designer wrote
// can be read before any behaviour has run.
class SceneContent : public ::testing::TestWithParam<const char*> {
protected:
    // Members are destroyed in reverse order, so the scope, declared first, outlives the scene.
    GameScope scope;
    std::unique_ptr<Scene> scene;

    void SetUp() override {
        auto builder = SceneBuilder::ForScene(SceneManager::ScenePath(GetParam()), GetParam(), -1);
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test meets a
        // null scene after a failed build.
        ASSERT_TRUE(builder->RunToEnd()) << builder->error();
        scene = builder->TakeScene();
    }
    void TearDown() override {
        // The scene is freed here while the scope still stands, since the fixture's members are
        // destroyed after TearDown.
        scene.reset();
    }

    // Walks the scene root by root and joins what each subtree holds. The pointers belong to the
    // scene and end with it in TearDown; a scene without the component gives an empty list.
    template <class T> std::vector<T*> Every() const {
        std::vector<T*> out;
        for (auto& r : scene->roots())
            for (T* c : All<T>(*r)) out.push_back(c);
        return out;
    }
    // A count other than one is recorded as a failure but does not stop the test. With none the
    // result is null, so callers check it before use; with several it is the first.
    template <class T> T* One() const {
        auto all = Every<T>();
        EXPECT_EQ(all.size(), 1u) << GetParam() << " should hold exactly one " << typeid(T).name();
        return all.empty() ? nullptr : all[0];
    }

    // Every identifier the kitchen can hand the player: the items the package boxes copy and
    // those lying about.
    std::set<int> Obtainable() const {
        // A box's packageID is an index into allObjects, not an item id. A box with packageID 23
        // adds the grabObjectID of the object at allObjects[23], whatever that id is. Boxes with a
        // bad index or an empty entry are passed over here, because the game manager's test
        // reports them.
        std::set<int> ids;
        GameManager* gm = One<GameManager>();
        for (PackageBox* box : Every<PackageBox>())
            if (gm && box->packageID >= 0 && box->packageID < int(gm->allObjects.size()) && gm->allObjects[size_t(box->packageID)])
                if (auto* g = gm->allObjects[size_t(box->packageID)]->GetComponent<GrabObject>()) ids.insert(g->grabObjectID);
        for (GrabObject* g : Every<GrabObject>()) ids.insert(g->grabObjectID);
        return ids;
    }

    // Why an item with these additions cannot be written on the board or made here; empty when it can.
    std::vector<std::string> WhyNotMade(int id, const std::vector<int>& additions) const {
        // Reasons are collected instead of stopping at the first, so one run shows all that is
        // wrong with an order.
        std::vector<std::string> why;
        const std::set<int> have = Obtainable();
        std::set<int> bases;
        for (CraftingStation* s : Every<CraftingStation>()) bases.insert(s->mainCraftItems.begin(), s->mainCraftItems.end());
        // A negative result means the board has no entry for the item.
        if (WhiteBoard::GetItemByString(id) < 0) why.push_back("the board cannot show " + std::to_string(id));
        auto dish = kDishAdditions.find(id);
        // An unknown dish returns at once with this single reason, since the checks on additions
        // below read the dish's table entry.
        if (dish == kDishAdditions.end()) return {"the kitchen makes no dish " + std::to_string(id)};
        // Dish 38 is set down as item 27, so some crafting station must list 27 among its main
        // items. Dishes without an entry in kDishBase, such as 7 or 32, skip this check.
        if (auto base = kDishBase.find(id); base != kDishBase.end() && !bases.count(base->second))
            why.push_back("no station takes the base of " + std::to_string(id));
        if (id >= 32 && id <= 34 && Every<FryerBasket>().empty()) why.push_back("no fryer for " + std::to_string(id));
        if (id == 7 && (Every<CoffeeStation>().empty() || Every<CoffeeCapsule>().empty()))
            why.push_back("no coffee machine with a capsule slot");
        if (id == 37 && Every<Grill>().empty()) why.push_back("no grill to pour pancakes on");
        // Dish 38 needs 27, 2 and 24. If no box or loose item gives 24, the reason is "nothing
        // hands out 24".
        if (auto need = kDishNeeds.find(id); need != kDishNeeds.end()) {
            for (int n : need->second)
                if (!have.count(n)) why.push_back("nothing hands out " + std::to_string(n));
        }
        // An addition has to be allowed on the dish, obtainable and writable on the board, and
        // each of these fails on its own. On dish 1, addition 14 is allowed, while 13 gives "13
        // cannot go on 1".
        for (int a : additions) {
            if (!dish->second.count(a)) why.push_back(std::to_string(a) + " cannot go on " + std::to_string(id));
            if (!have.count(a)) why.push_back("nothing hands out " + std::to_string(a));
            if (WhiteBoard::GetItemByString(a) < 0) why.push_back(std::to_string(a) + " cannot be written on the board");
        }
        return why;
    }
};

TEST_P(SceneContent, ThePlayerCanSeePointAtAndHoldThings) {
    PlayerController* player = One<PlayerController>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->mainCamera) << "no camera";
    EXPECT_TRUE(player->grabHolder) << "no hold point";
    EXPECT_TRUE(player->recoilObj) << "no head";
    EXPECT_TRUE(player->stepCube) << "no floor probe";
    // A mask holds one bit per layer: layer 6 is 64 and layer 8 is 256, so a mask of just those
    // two is 320.
    auto has = [](int mask, int layer) { return (mask & (1 << layer)) != 0; };
    EXPECT_TRUE(has(player->interactableMask, 6) && has(player->interactableMask, 8));
    // Layer 7 is the held item's, and it must be missing from both masks.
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
    // Entry 23 is read next, so the list needs at least 24 entries.
    ASSERT_GT(gm->allObjects.size(), 23u);
    ASSERT_TRUE(gm->allObjects[23]);
    EXPECT_NE(gm->allObjects[23]->GetComponent<FriedEgg>(), nullptr) << "a broken egg copies allObjects[23]";
    for (PackageBox* box : Every<PackageBox>()) {
        SCOPED_TRACE(box->gameObject().Path());
        // The range is asserted first because packageID is used as an index two lines on.
        ASSERT_GE(box->packageID, 0);
        ASSERT_LT(box->packageID, int(gm->allObjects.size()));
        ASSERT_TRUE(gm->allObjects[size_t(box->packageID)]) << "the box hands out nothing";
        EXPECT_NE(gm->allObjects[size_t(box->packageID)]->GetComponent<GrabObject>(), nullptr);
        EXPECT_TRUE(box->spawnPos);
        EXPECT_FALSE(box->interactableName.empty());
    }
}

TEST_P(SceneContent, EveryOrderIsShowableAndCanBeMadeFromWhatTheKitchenHandsOut) {
    GameManager* gm = One<GameManager>();
    ASSERT_NE(gm, nullptr);
    // A skip shows in the report that nothing was checked, where an empty loop would look like a
    // pass.
    if (gm->availableOrders.empty()) GTEST_SKIP() << GetParam() << " takes no random orders";
    for (const AvailableOrders& o : gm->availableOrders) {
        SCOPED_TRACE(o.nameOrder + " (" + std::to_string(o.mainOrderID) + ")");
        std::vector<int> every;
        // Asking for every add-on at once covers each smaller choice too, because WhyNotMade
        // judges additions one by one.
        for (const Addon& a : o.availableAddons) every.push_back(a.addonID);
        for (const std::string& why : WhyNotMade(o.mainOrderID, every)) ADD_FAILURE() << why;
        EXPECT_GT(o.prepareTime, 0);
    }
    // A salad always has its lettuce, so an order without it could never be served.
    for (const AvailableOrders& o : gm->availableOrders)
        if (o.mainOrderID == 20) {
            // Item 14 is the lettuce, and odds of 100 are the least that this test accepts as
            // certain.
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
    // Lines and xObjects must be equal in number; a line added to the board needs an xObject as
    // well.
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
        // Looks at the station's own object and not at its children. One trigger among several
        // colliders is enough.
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
    // A set keeps one copy of equal looks, so it ends up smaller than the customer list as soon as
    // two customers match. With six customers and one matching pair it holds five.
    std::set<std::vector<uint32_t>> looks;
    for (auto& ref : q->allCustomers) {
        // A null entry ends the test here, since everything after it reads the customer.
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
        // Both parameters must have been found before their types are read below.
        ASSERT_TRUE(walk && speed);
        EXPECT_EQ(walk->type, AnimatorParameterType::Bool);
        EXPECT_EQ(speed->type, AnimatorParameterType::Float);
        EXPECT_NE(anim->controller->FindState("Give"), nullptr) << "paying plays Give";
        looks.insert(Look(*c));
    }
    EXPECT_EQ(looks.size(), q->allCustomers.size()) << "two customers look the same";
}

// To check another scene, add its name here. The tests for random orders, the board and the
// customer queue skip a scene that has none of them; the others expect their objects to be there.
INSTANTIATE_TEST_SUITE_P(Shipped, SceneContent, ::testing::Values("TestKitchen", "Diner"),
    [](const auto& info) { return CaseName(info.index, info.param); });

// The story's script as the scene holds it: who comes on each night, what they say and order, and
// every dialog and reaction id the nights pass around.
class StoryContent : public SceneContent {
protected:
    // Both pointers are set by SetUp and belong to the scene.
    DialogController* dialogs = nullptr;
    CustomersController* queue = nullptr;

    void SetUp() override {
        SceneContent::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so the failure
        // has to be looked up here before the scene is used.
        if (HasFatalFailure()) return;
        auto queues = Every<CustomersController>();
        // Skipping in SetUp also keeps the test body from running, so the tests below use queue
        // and dialogs without checking them for null.
        if (queues.empty() || queues[0]->days.empty()) GTEST_SKIP() << GetParam() << " has no story";
        queue = queues[0];
        dialogs = One<DialogController>();
        ASSERT_NE(dialogs, nullptr);
    }
    // Gives the first dialog with the id, or null when there is none. Duplicate ids would hide
    // behind that first one, and a later test looks for them.
    const DialogObject* Dialog(int id) const {
        for (const DialogObject& d : dialogs->allDialogs)
            if (d.dialogID == id) return &d;
        return nullptr;
    }
    // Every customer of the story, each once.
    std::vector<Customer*> Cast() const {
        // Customers come out in the order of their first visit, and one who returns on a later
        // night is not added again. Null entries are left out here and reported by the test of the
        // seven nights.
        std::vector<Customer*> cast;
        for (const Day& day : queue->days)
            for (const auto& c : day.customerPrefabs)
                if (c && std::find(cast.begin(), cast.end(), c.get()) == cast.end()) cast.push_back(c.get());
        return cast;
    }
    // The reaction objects of the scene and of the cast.
    std::vector<ReactionObject*> Reactions() const {
        // Every sees what hangs under the scene's roots, so the cast is searched separately. An
        // object reached both ways would be listed twice, which repeats messages but changes no
        // result in the test that uses this list.
        std::vector<ReactionObject*> all = Every<ReactionObject>();
        for (Customer* c : Cast())
            for (ReactionObject* r : c->gameObject().GetComponentsInChildren<ReactionObject>(true)) all.push_back(r);
        return all;
    }
};

TEST_P(StoryContent, SevenNightsOfCustomersWhoCanBePressedSayTheirLinesAndOrderWhatTheKitchenMakes) {
    ASSERT_EQ(queue->days.size(), 7u);
    auto boards = Every<WhiteBoard>();
    ASSERT_FALSE(boards.empty());
    for (size_t d = 0; d < queue->days.size(); ++d) {
        ASSERT_FALSE(queue->days[d].customerPrefabs.empty()) << "night " << d + 1 << " has nobody";
        for (const auto& ref : queue->days[d].customerPrefabs) {
            ASSERT_TRUE(ref);
            Customer* c = ref.get();
            SCOPED_TRACE(c->gameObject().name + " on night " + std::to_string(d + 1));
            // A dialog may end on any night while the customer is there, so every night needs its entry.
            ASSERT_EQ(c->dayTextDialogID.size(), queue->days.size());
            ASSERT_EQ(c->dayOrders.size(), queue->days.size());
            EXPECT_TRUE(c->isClickable) << "a story customer orders when pressed";
            // customerID is used as an index into charactersInfo, so it must stay below that
            // list's size.
            EXPECT_LT(c->customerID, int(dialogs->charactersInfo.size())) << "no speaker colour";
            // The stored id is the ordering dialog and the id after it is the thank-you: an entry
            // of 12 calls for dialog 12 and, if something is ordered, dialog 13.
            const int k = c->dayTextDialogID[d];
            EXPECT_NE(Dialog(k), nullptr) << "no ordering dialog " << k;
            EXPECT_FALSE(Dialogs::IsCall(k) || Dialogs::IsCall(k + 1)) << "dialog " << k << " has a call's id: only the phone would announce it";
            // A customer may come just to talk. With no items there is nothing to be thanked for,
            // so the second dialog is not required.
            const auto& items = c->dayOrders[d].orderItems;
            if (!items.empty()) {
                EXPECT_NE(Dialog(k + 1), nullptr) << "no thank-you dialog " << k + 1;
            }
            // Items take up the lines here; their additions are not counted.
            EXPECT_LE(items.size(), boards[0]->whiteBoardText.size()) << "more items than the board has lines";
            for (const OrdedItemNew& item : items)
                for (const std::string& why : WhyNotMade(item.objectID, item.additions)) ADD_FAILURE() << why;
        }
    }
}

TEST_P(StoryContent, OrdersGrowFromOneItemOnTheFirstNightToThreeOrMoreOnTheFifth) {
    // Lists how many items each customer orders on a night, leaving out those who order nothing.
    // Nights count from zero: if three customers order 1, 0 and 2 items, the result is {1, 2}.
    auto sizes = [&](size_t night) {
        std::vector<size_t> n;
        for (const auto& c : queue->days[night].customerPrefabs)
            if (size_t items = c->dayOrders[night].orderItems.size()) n.push_back(items);
        return n;
    };
    for (size_t n : sizes(0)) EXPECT_EQ(n, 1u) << "night 1";
    // A loop over an empty list would pass without checking anything, so the fifth night must have
    // at least one order.
    ASSERT_FALSE(sizes(4).empty());
    for (size_t n : sizes(4)) EXPECT_GE(n, 3u) << "night 5";
}

TEST_P(StoryContent, EveryDialogHasItsOwnIdTextsAndAVoiceThatExists) {
    std::set<int> ids;
    // Dialog 47 is put in by hand because its lines may belong to the customer at the counter even
    // if no customer's nightly entry names it.
    std::set<int> customerDialogs = {47};
    // Both the ordering dialog and the thank-you after it count as started by the customer.
    for (Customer* c : Cast())
        for (int k : c->dayTextDialogID) customerDialogs.insert({k, k + 1});
    for (const DialogObject& d : dialogs->allDialogs) {
        SCOPED_TRACE(d.dialogName);
        // insert reports false when the id is already in the set, which is how a duplicate shows.
        EXPECT_TRUE(ids.insert(d.dialogID).second) << "id " << d.dialogID << " is used twice";
        // The name repeats the id as its first word, so a dialog with id 12 needs a name that
        // begins with 12.
        EXPECT_EQ(DialogController::GetIntFromFirstWord(d.dialogName), d.dialogID) << "the name does not start with the id";
        ASSERT_FALSE(d.dialogsChildTexts.empty());
        for (const DialogTextObject& t : d.dialogsChildTexts) {
            EXPECT_FALSE(t.dialogText.empty());
            // The upper end alone is checked, because a negative id has a meaning of its own,
            // handled below.
            EXPECT_LT(t.characterID, int(dialogs->charactersInfo.size()));
            // The customer at the counter speaks only the lines that customers start.
            if (t.characterID < 0) {
                EXPECT_TRUE(customerDialogs.count(d.dialogID)) << "\"" << t.dialogText << "\" has no speaker";
            }
        }
    }
    ASSERT_NE(Dialog(47), nullptr) << "the knife line";
    for (StickyNote* note : Every<StickyNote>()) {
        SCOPED_TRACE(note->gameObject().Path());
        EXPECT_NE(Dialog(note->dialogID), nullptr);
        EXPECT_TRUE(note->noteSound);
    }
}

TEST_P(StoryContent, EveryReactionTheNightsUseNamesADialogThatExistsOrAnIdSomethingAnswers) {
    // "dialog12step3" puts 12 in group 1 and 3 in group 3; "dialog12" leaves group 3 unmatched.
    // The minus sign lets negative ids through to the lookup.
    const std::regex dialogId(R"(dialog(-?\d+)(step(\d+))?)");
    std::set<std::string> answered;
    std::vector<std::pair<std::string, std::string>> sent;  // id, where
    std::vector<std::pair<int, std::string>> started;
    for (ReactionObject* r : Reactions())
        for (const auto& entry : r->allReactions) {
            answered.insert(entry.reactionID);
            const std::string where = r->gameObject().Path() + " on " + entry.reactionID;
            std::smatch m;
            // The whole id has to match. Any other id is a plain name, and for those it is enough
            // that some object answers them.
            if (std::regex_match(entry.reactionID, m, dialogId)) {
                const DialogObject* d = Dialog(std::stoi(m[1]));
                EXPECT_NE(d, nullptr) << where << ": no such dialog";
                if (d && m[3].matched) {
                    // Steps count from zero, so a dialog with three texts has step2 as its last.
                    EXPECT_LT(std::stoul(m[3]), d->dialogsChildTexts.size()) << where << ": no such text";
                }
            }
            for (const PersistentCall& call : entry.reactionEvent.persistent) {
                // get_if gives null when the argument is of another type, so a call is collected
                // when both its method and its argument type fit.
                if (auto* id = std::get_if<std::string>(&call.arg); id && call.method == "ForceInvokeReactionWithID")
                    sent.push_back({*id, where});
                if (auto* id = std::get_if<int>(&call.arg); id && call.method == "StartDialog") started.push_back({*id, where});
            }
        }
    // These checks wait until all objects have been read, because an id sent by one object may be
    // answered by a later one.
    for (const auto& [id, where] : sent) EXPECT_TRUE(answered.count(id)) << where << " sends \"" << id << "\", which nothing answers";
    for (const auto& [id, where] : started) EXPECT_NE(Dialog(id), nullptr) << where << " starts dialog " << id;
}

TEST_P(StoryContent, EveryoneOfTheCastHasALookAndASpeakerColourOfTheirOwn) {
    // Maps are used instead of sets so that a clash can name whoever already has the look or
    // colour.
    std::map<std::vector<uint32_t>, std::string> looks;
    std::map<uint32_t, std::string> colours;
    // The interface's own voices come before the cast's: the phone and Dell's notes among them.
    constexpr int kInterfaceVoices = 9;
    // The interface's colours go in first, so a customer who shares one of them is caught as a
    // clash. Two interface voices may share a colour, as the later one simply overwrites the
    // entry.
    for (int i = 0; i < kInterfaceVoices; ++i) colours[Rgb(dialogs->charactersInfo[size_t(i)].characterTextColor)] = "the interface";
    for (Customer* c : Cast()) {
        const std::string name = c->gameObject().name;
        // emplace leaves an existing entry alone and returns it, so the message names the earlier
        // customer.
        auto look = looks.emplace(Look(*c), name);
        EXPECT_TRUE(look.second) << name << " looks just like " << look.first->second;
        ASSERT_GE(c->customerID, kInterfaceVoices) << name << " speaks in one of the interface's colours";
        ASSERT_LT(c->customerID, int(dialogs->charactersInfo.size())) << name;
        auto colour = colours.emplace(Rgb(dialogs->charactersInfo[size_t(c->customerID)].characterTextColor), name);
        EXPECT_TRUE(colour.second) << name << " speaks in the colour of " << colour.first->second;
    }
}

// The recipe book's pages in order, each with its title and the dishes it teaches.
const struct RecipePage {
    const char* title;
    // A page with several dishes has to be open from the first night that orders any one of them.
    std::set<int> dishes;
} kRecipePages[] = {{"Coffee", {7}}, {"Salad", {20}}, {"Eggs & Sausages", {38}}, {"Pancakes", {37}},
                    {"Fries/Nuggets/Onion Rings", {32, 33, 34}}};

TEST_P(StoryContent, EachRecipePageOpensOnTheNightItsDishIsFirstOrdered) {
    CookbookController* book = One<CookbookController>();
    ASSERT_NE(book, nullptr);
    // The table and the book are compared by position, so a new page has to be added to both at
    // the same place.
    ASSERT_EQ(book->lockedTexts.size(), std::size(kRecipePages));
    for (size_t p = 0; p < std::size(kRecipePages); ++p) {
        const RecipePage& page = kRecipePages[p];
        SCOPED_TRACE(page.title);
        ASSERT_EQ(CookbookController::GetLockedText(int(p)), page.title) << "page " << p;
        // Stays at -1 until a night orders one of the page's dishes, and then the outer loop
        // stops. If nights 2 and 4, counted from zero, order it, the result is 2, which the
        // messages call night 3.
        int first = -1;
        for (size_t d = 0; d < queue->days.size() && first < 0; ++d)
            for (const auto& c : queue->days[d].customerPrefabs)
                for (const OrdedItemNew& item : c->dayOrders[d].orderItems)
                    if (page.dishes.count(item.objectID)) first = int(d);
        ASSERT_GE(first, 0) << "no night orders it";
        EXPECT_TRUE(CookbookController::IsRecipeOpen(int(p), false, first, book->unlockDays))
            << "still locked on night " << first + 1 << ", which orders it first";
        // The night before must still find the page locked, which pins the unlocking to the exact
        // night. A dish ordered on the very first night has no earlier one to test.
        if (first > 0) {
            EXPECT_FALSE(CookbookController::IsRecipeOpen(int(p), false, first - 1, book->unlockDays))
                << "open before night " << first + 1 << ", the first that orders it";
        }
    }
}

// Deriving from SceneContent does not bring in its list of scenes, so the story tests need their
// own.
INSTANTIATE_TEST_SUITE_P(Shipped, StoryContent, ::testing::Values("Diner"),
    [](const auto& info) { return CaseName(info.index, info.param); });



// Every item template is something a player can pick up and a station can place.
TEST(ItemTemplates, CarryABodyAColliderAndWhatTheirStationsUse) {
    GameScope scope;
    for (const char* name : {"BurgerBun", "HotdogBun", "Patty", "Sausage", "Egg", "FriedEgg", "Lettuce", "Cheddar", "Tomato",
                             "Onion", "Bowl", "Plate", "KetchupBottle", "MustardBottle", "Marker"}) {
        SCOPED_TRACE(name);
        std::string error;
        SceneObject* t = TemplateLibrary::Get(name, &error);
        // An ASSERT here also covers the code below the loop, which fetches some of the same
        // templates again without a null check.
        ASSERT_NE(t, nullptr) << error;
        auto* g = t->GetComponent<GrabObject>();
        ASSERT_NE(g, nullptr);
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(t->GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(g->interactableName.empty());
        EXPECT_FALSE(t->GetComponentsInChildren<Renderer>(true).empty());
    }
    // Gives -1 for a missing template or one without a skinned mesh, so the comparisons below fail
    // with a number and do not crash.
    auto skin = [](const char* name) {
        SceneObject* t = TemplateLibrary::Get(name);
        auto* s = t ? t->GetComponentInChildren<SkinnedMeshRenderer>(true) : nullptr;
        return s ? s->blendShapeCount() : -1;
    };
    // Blend shapes count from zero, so using shape 1 takes a count of at least 2.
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
        // Without this check, a template with no children would pass the loop below unseen.
        EXPECT_FALSE(t->children().empty()) << name << " has no slices";
        for (auto& c : t->children()) EXPECT_FALSE(c->activeSelf()) << name << ": slices show only once placed";
    }
    auto* egg = TemplateLibrary::Get("FriedEgg")->GetComponent<MeshRenderer>();
    ASSERT_NE(egg, nullptr);
    EXPECT_GE(egg->sharedMaterials.size(), 2u) << "cooking shows on the second material";
    EXPECT_EQ(TemplateLibrary::Get("Bowl")->GetComponent<Bowl>()->saladAdditions.size(), 3u);
}

TEST(BuildList, NamesScenesThatExist) {
    std::string error;
    // buildList is read after this call has loaded it, so a failed load has to end the test.
    ASSERT_TRUE(SceneManager::LoadBuildList(&error)) << error;
    for (const std::string& name : SceneManager::buildList()) {
        std::string text;
        // Reading a file proves that it is there, not that it builds; SceneContent builds the
        // scenes in its own list.
        EXPECT_TRUE(Content::ReadFile(SceneManager::ScenePath(name), text, &error)) << error;
    }
}

}  // namespace
