/*
 * Builds the customers' half of the diner in code and gives tests the moves they share. SetUp
 * wires board, clock, catalog, queue and guest templates together and then bakes the mesh. From
 * there the helpers spawn a guest, step frames until it stands at the counter, and hand it a dish
 * by a real throw or by a plain fall. Tests choose the game mode before spawning, and hold a Ref
 * to an item or guest that may vanish while frames run.
 */
#pragma once
#include <memory>
#include <nlohmann/json.hpp>

#include "DinerScene.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/data/LoadContext.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextGraphic.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/DialogCustomer.h"
#include "game/flow/TimerController.h"
#include "game/flow/WhiteBoard.h"
#include "game/kitchen/Bun.h"
#include "game/story/DialogController.h"
#include "tests/support/OrderLine.h"

// Dishes and toppings share one range of ids, and no two here are equal. Tests use them both as
// objectID and inside additions.
constexpr int kBurger = 0, kHotdog = 1, kCoffee = 7, kMustard = 9, kKetchup = 10, kCheddar = 13, kLettuce = 14,
              kPancakes = 37, kEggs = 38;

// The diner with the customers' side of it: the door, the spot in front of the counter and the
// way out on a baked navigation mesh, the order whiteboard, the Endless countdown (its display
// hidden, so only deliveries move it), the customer queue with four guest templates, and an
// orders catalog of burgers, hot dogs and coffee.
class CustomerScene : public DinerScene {
protected:
    // A guest is 0.6 deep, so at this spot its front face is at z 1.45. Dish creates items at z
    // 0.7, clear of that face.
    static constexpr float kKioskZ = 1.75f;

    WhiteBoard* board = nullptr;
    TimerController* timer = nullptr;
    CustomersController* queue = nullptr;
    // guests[i] has customerID i. These are the templates; tests reach the guest that actually
    // walks in through Current().
    std::vector<Customer*> guests;

    void SetUp() override {
        // Comes first because the code below already uses gm, which the base fixture provides.
        DinerScene::SetUp();

        SceneObject* b = World::Get().CreateObject("WhiteBoard");
        board = b->AddComponent<WhiteBoard>();
        // Text line i and mark i belong together, and four of each cover the longest order the
        // tests expect. Marks start hidden, so a visible one means that item was delivered.
        for (int i = 0; i < 4; ++i) {
            board->whiteBoardText.push_back(World::Get().CreateObject("Line" + std::to_string(i), &b->transform())->AddComponent<TextMeshWorld>());
            SceneObject* mark = World::Get().CreateObject("X" + std::to_string(i), &b->transform());
            mark->SetActive(false);
            board->xObjects.push_back(mark);
        }
        const char* names[17] = {"Burger", "Hot dog", "Mustard", "Ketchup", "Cheddar", "Lettuce", "Coffee", "Item 16", "Item 17",
                                 "Item 23", "Item 25", "Pancakes", "Eggs", "Fries", "Onion rings", "Nuggets", "Salad"};
        for (const char* n : names) board->allAddOnTexts.push_back({Color::white, n});

        timer = World::Get().CreateObject("Timer")->AddComponent<TimerController>();
        SceneObject* countdown = World::Get().CreateObject("Countdown");
        timer->timerText = countdown->AddComponent<Text>();
        countdown->SetActive(false);
        SceneObject* column = World::Get().CreateObject("Popups");
        column->AddComponent<VerticalLayoutGroup>();
        timer->bonusVerticalLayout = &column->transform();
        SceneObject* popup = World::Get().CreateObject("PopupTemplate");
        timer->bonusTextPrefab = popup->AddComponent<Text>();
        // The popup template stands outside the Popups column, so the column's children are only
        // the popups made while a test runs.
        popup->SetActive(false);

        gm->availableOrders = {Entry(kBurger, 20, true, {{kCheddar, 50, true}, {kLettuce, 50, false}, {kKetchup, 50, false}}),
                               Entry(kHotdog, 15, false, {{kMustard, 50, false}}), Entry(kCoffee, 10, false, {})};

        queue = World::Get().CreateObject("Customers")->AddComponent<CustomersController>();
        queue->startPos = &Point("Door", {4, 0, 8})->transform();
        queue->kioskPos = &Point("Kiosk", {0, 0, kKioskZ})->transform();
        queue->endPos = &Point("Exit", {-5, 0, 8})->transform();
        for (int i = 0; i < 4; ++i) guests.push_back(Guest("Guest " + std::to_string(i), i));
        queue->allCustomers.assign(guests.begin(), guests.end());

        std::string error;
        // Guests walk with a NavMeshAgent, so the mesh must exist before a test spawns one. A
        // fatal failure here also keeps the test body from running.
        ASSERT_TRUE(NavMesh::Bake(&error)) << error;
        Frame();
    }

    // The id doubles as the entry's name, so Entry(7, ...) is called "7". Two entries may share an
    // id and differ only in time, which one test relies on.
    static AvailableOrders Entry(int id, float prepareTime, bool counted, std::vector<Addon> addons) {
        AvailableOrders e;
        e.nameOrder = std::to_string(id);
        e.mainOrderID = id;
        e.prepareTime = prepareTime;
        e.countAdditionInPrepareTime = counted;
        e.availableAddons = std::move(addons);
        return e;
    }
    static SceneObject* Point(const std::string& name, Vector3 at) {
        SceneObject* o = World::Get().CreateObject(name);
        o->transform().SetPosition(at);
        return o;
    }
    // No transition leads into Give, so it has to be played directly; it falls back to Idle when
    // its half-second clip ends. Idle and Walk follow the "walk" flag with a 0.1 second blend, and
    // "walkSpeed" scales the Walk clip.
    static std::shared_ptr<AnimatorController> GuestAnimations() {
        static const char* json = R"({
          "parameters": [{"name": "walk", "type": "bool"}, {"name": "walkSpeed", "type": "float", "default": 1}],
          "defaultState": "Idle",
          "states": [
            {"name": "Idle", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Legs", "property": "position", "keys": [[0, 0, 0, 0]]}]}},
            {"name": "Walk", "speedParameter": "walkSpeed", "clip": {"length": 1, "loop": true, "tracks": [{"path": "Legs", "property": "position", "keys": [[0, 0, 0, 0], [1, 0, 0.1, 0]]}]}},
            {"name": "Give", "clip": {"length": 0.5, "tracks": [{"path": "Legs", "property": "position", "keys": [[0, 0, 0, 0.2]]}]}}
          ],
          "transitions": [
            {"from": "Idle", "to": "Walk", "duration": 0.1, "conditions": [{"parameter": "walk", "mode": "if"}]},
            {"from": "Walk", "to": "Idle", "duration": 0.1, "conditions": [{"parameter": "walk", "mode": "ifNot"}]},
            {"from": "Give", "to": "Idle", "duration": 0.1, "exitTime": 1}
          ]})";
        LoadContext ctx;
        ctx.file = "(guest)";
        auto c = AnimatorController::FromJson(nlohmann::json::parse(json), ctx);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(c, nullptr) << ctx.error;
        return c;
    }
    // A guest template: a kinematic body the size of a person that items hit, an agent, an
    // animator with a head bone, legs and the head the player's view turns to.
    static Customer* Guest(const std::string& name, int id) {
        // The templates live in their own scene, apart from the active one where the tests act.
        Scene& templates = World::Get().templateScene();
        SceneObject* root = templates.AddRoot(std::make_unique<SceneObject>(name));
        auto child = [&](const char* n, Vector3 at) {
            SceneObject* c = templates.AddRoot(std::make_unique<SceneObject>(n));
            // Each part is added as a root and then hung below the guest. The position set
            // afterwards is relative to the guest, so Head sits 1.6 above its feet.
            c->transform().SetParent(&root->transform(), false);
            c->transform().SetLocalPosition(at);
            return c;
        };
        SceneObject* head = child("Head", {0, 1.6f, 0});
        child("Legs", {0, 0.4f, 0});
        auto* rb = root->AddComponent<Rigidbody>();
        // A kinematic body is not pushed by what hits it, so a thrown dish cannot shift the guest
        // and movement is left to the agent.
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* box = root->AddComponent<BoxCollider>();
        box->size = {0.6f, 1.7f, 0.6f};
        // Half of the 1.7 height, which puts the bottom of the box at the guest's feet and its top
        // at 1.7.
        box->center = {0, 0.85f, 0};
        auto* agent = root->AddComponent<NavMeshAgent>();
        agent->speed = 3.5f;
        agent->angularSpeed = 720;
        agent->acceleration = 16;
        auto* animator = root->AddComponent<Animator>();
        animator->controller = GuestAnimations();
        // Names the same child that headRotate points to below, so tests can read the turned head
        // from that transform.
        animator->headBone = "Head";
        auto* c = root->AddComponent<Customer>();
        c->customerID = id;
        c->isClickable = true;
        c->interactableName = "Customer";
        c->characterAnimator = animator;
        c->headRotate = &head->transform();
        return c;
    }

    Customer* Current() const { return queue->GetCurrentCustomer(); }
    // 1.2 above the feet lies well inside the 1.7 high body box, so an aimed throw meets the body.
    Vector3 Chest(const Customer* c) const { return c->transform().position() + Vector3(0, 1.2f, 0); }

    // Spawns the next customer and lets it walk in and turn; null when it never arrived.
    // An Endless run with a minute on the clock and its next guest waiting at the counter with
    // `order`; null if the guest never got there.
    Customer* EndlessGuestAtCounter(std::vector<OrdedItemNew>& order) {
        gm->gameMode = GameModes::Endless;
        // The starting value that tests count from: one wrong item, for example, leaves 55.
        timer->currentTimerInSeconds = 60;
        return SpawnAndWaitAtCounter(&order);
    }
    Customer* SpawnAndWaitAtCounter(std::vector<OrdedItemNew>* order = nullptr) {
        queue->SpawnCustomer();
        Customer* c = Current();
        if (!c) return nullptr;
        Frame();
        // The guest's own order is replaced one frame after the spawn, once it has been drawn, and
        // before the guest reaches the counter.
        if (order) c->endlessOrder = *order;
        return WaitAtCounter(c) ? c : nullptr;
    }
    // Gives up after 1200 frames, which is 20 seconds at 60 frames a second. The walk from Door is
    // about 7.4 units, a little over 2 seconds at speed 3.5.
    bool WaitAtCounter(Customer* c) {
        for (int i = 0; i < 60 * 20; ++i) {
            Frame();
            // All three conditions are needed. In Endless canInteract is true from the start, so
            // only the turned head and the distance of under 0.2 show that the guest has arrived.
            if (c->canInteract && c->isFollowingWithTheHead() && Vector3::Distance(c->transform().position(), queue->kioskPos->position()) < 0.2f)
                return true;
        }
        return false;
    }

    template <class T = GrabObject>
    T* Dish(int id, std::vector<int> additions = {}) {
        // The returned pointer dangles once the item is delivered, so a caller that wants to check
        // for that keeps a Ref.
        T* g = Item<T>("Dish " + std::to_string(id), id, {0, 1.5f, 0.7f});
        g->additions = std::move(additions);
        return g;
    }
    // Puts the item into the player's hands, aims at the customer's chest and throws it.
    void Throw(GrabObject* g, const Customer* c) {
        Frame();
        g->InstantEquip();
        Frame();
        // A failure here leaves only Throw; the calling test carries on with its next line.
        ASSERT_EQ(player->getGrabObj(), g);
        LookAt(Chest(c));
        Seconds(0.3f);
        // The Ref turns null when the item is destroyed, so the loop below stops at delivery. An
        // item that is not taken uses up the 60 frames.
        Ref<GrabObject> flying = g;
        Click(kLeft);
        for (int i = 0; i < 60 && flying; ++i) Frame();
        Frame();
    }
    // Lets the item fall onto the customer's head.
    void DropOnto(GrabObject* g, const Customer* c) {
        // Starts 0.4 above the top of the body box. Under normal gravity that fall takes about 0.3
        // seconds, so one second is ample.
        g->transform().SetPosition(c->transform().position() + Vector3(0, 2.1f, 0));
        Seconds(1.0f);
    }
    bool Marked(int line) const { return board->xObjects[size_t(line)]->activeSelf(); }
    std::string Line(int line) const { return board->whiteBoardText[size_t(line)]->text; }
};
