/*
 * Lets the bot play whole scenes for ten minutes of game time and counts how the guests were
 * served. SetUp opens the scene, listens to its reactions, furnishes the test kitchen if that is
 * the scene, makes sure there is a customer queue and only then begins play. The test sends in a
 * first guest, enables the bot and steps frames. A game over replaces the scene's objects, so the
 * loop watches them through Ref and carries its counts over from run to run.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/SceneManager.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/platform/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/bot/Bot.h"
#include "game/ui/MainMenu.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/kitchen/PackageBox.h"
#include "game/kitchen/SauceBottle.h"
#include "game/story/ReactionController.h"
#include "BotShippedScene.h"

namespace {

Addon Add(int id, float odds) {
    Addon a;
    a.addonID = id;
    a.odds = odds;
    return a;
}

AvailableOrders Entry(const char* name, int id, std::vector<Addon> addons, float time) {
    AvailableOrders e;
    e.nameOrder = name;
    e.mainOrderID = id;
    e.availableAddons = std::move(addons);
    e.prepareTime = time;
    return e;
}

// A shipped scene played in Endless or Relaxing by the bot through the player's inputs. The test kitchen is
// turned into a small diner first: boxes of every ingredient on its counters, a bin, and guests
// who come in by the front wall. The diner brings its own kitchen; guests are added when the
// scene has no customer queue of its own.
struct PlayCase {
    const char* scene;
    GameModes mode;
};

class EndlessPlayTest : public BotShippedScene<PlayCase> {
protected:
    // Plain pointers into the scene that SetUp opened. They are good for setting up only, since a
    // restart brings new objects.
    GameManager* gm = nullptr;
    CustomersController* queue = nullptr;
    // Reactions heard over all runs; a restart does not set them back.
    int good = 0, bad = 0;

    void SetUp() override {
        const std::string scene = GetParam().scene;
        ASSERT_TRUE(Open(scene));
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(ReactionController::instance, nullptr);
        // The listener belongs to this scene's controller and goes with it, which is why the test
        // adds the same one again after a restart.
        ReactionController::instance->reactionEvent.AddListener([this](const std::string& id) {
            if (id == "positiveFeedback") ++good;
            if (id == "PlayXBadParticle") ++bad;
        });
        if (scene == "TestKitchen") FurnishTestKitchen();
        gm->gameMode = GetParam().mode;
        // Read after the scene has had its first frame in Open, so a queue that the scene brings
        // along is found here and no second one is made.
        queue = CustomersController::instance;
        if (!queue) AddGuests(scene);

        ASSERT_TRUE(BeginPlay());
    }

    void FurnishTestKitchen() {
        std::string error;
        // The loose food goes; the bottles stay where they are.
        for (GrabObject* g : FindObjectsOfType<GrabObject>())
            if (!g->GetComponent<SauceBottle>()) Destroy(&g->gameObject());
        // Boxes by the index of what they hand out in the game manager's list.
        const std::pair<int, Vector3> boxes[] = {
            {0, {-2.15f, 0.9f, 0.55f}},  {3, {-2.15f, 0.9f, 0.2f}},   {1, {-2.15f, 0.9f, -0.15f}},
            {2, {-2.15f, 0.9f, -0.5f}},  {4, {-2.15f, 0.9f, -0.85f}}, {10, {-2.15f, 0.9f, -1.2f}},
            {5, {-2.05f, 0.9f, 1.25f}},  {6, {-0.55f, 0.9f, 1.25f}},  {7, {0.52f, 0.9f, 1.25f}},
            {8, {1.75f, 0.9f, 1.25f}},   {9, {2.15f, 0.9f, -1.2f}},
        };
        for (auto& [index, at] : boxes) {
            SceneObject* t = TemplateLibrary::Get("PackageBox", &error);
            ASSERT_NE(t, nullptr) << error;
            SceneObject* box = Instantiate(t, at, Quaternion::Euler(0, 90, 0));
            // Set before another frame runs, so the box does not spend one with the template's own
            // index.
            box->GetComponent<PackageBox>()->packageID = index;
        }
        SceneObject* bin = TemplateLibrary::Get("Bin", &error);
        ASSERT_NE(bin, nullptr) << error;
        Instantiate(bin, Vector3(2.1f, 0, -2.1f), Quaternion::identity());
        // Replaces the whole list, so guests can order only these four dishes. The last one has no
        // addons at all.
        gm->availableOrders = {
            Entry("Burger", 0, {Add(14, 50), Add(13, 50), Add(23, 50), Add(25, 50), Add(10, 50), Add(9, 50)}, 40),
            Entry("Hotdog", 1, {Add(14, 50), Add(10, 50), Add(9, 50)}, 30),
            Entry("Salad", 20, {Add(14, 100), Add(25, 50), Add(23, 50)}, 30),
            Entry("EggsAndSausages", 38, {}, 45),
        };
    }

    // A plain guest template and a queue that brings guests from the door to the counter.
    void AddGuests(const std::string& scene) {
        SceneObject* templates = World::Get().CreateObject("Guests");
        // The parent is switched off before the guest is made under it, so the template does not
        // act as a guest itself.
        templates->SetActive(false);
        SceneObject* guest = World::Get().CreateObject("Guest", &templates->transform());
        auto* body = guest->AddComponent<BoxCollider>();
        // A box 1.7 high centred at 0.85 reaches from the floor to the top of the head, with the
        // guest's origin at the feet.
        body->size = {0.5f, 1.7f, 0.35f};
        body->center = {0, 0.85f, 0};
        body->isTrigger = true;
        guest->AddComponent<NavMeshAgent>()->speed = 2.5f;
        guest->AddComponent<Customer>();

        SceneObject* q = World::Get().CreateObject("Queue");
        queue = q->AddComponent<CustomersController>();
        // A point placed in the scene under "Points" wins over the position given here. Otherwise
        // a new object is made under the queue, so the pointer returned is to a transform the
        // scene owns.
        auto point = [&](const char* name, Vector3 at) {
            if (SceneObject* p = World::Get().activeScene().Find(std::string("Points/") + name)) return &p->transform();
            SceneObject* p = World::Get().CreateObject(name, &q->transform());
            p->transform().SetPosition(at);
            return &p->transform();
        };
        bool kitchen = scene == "TestKitchen";
        queue->startPos = point("CustomerStart", kitchen ? Vector3(-1.3f, 0, -2.2f) : Vector3::zero);
        queue->kioskPos = point("CustomerKiosk", kitchen ? Vector3(0, 0, -2.1f) : Vector3::zero);
        queue->endPos = point("CustomerEnd", kitchen ? Vector3(1.3f, 0, -2.2f) : Vector3::zero);
        queue->allCustomers = {guest->GetComponent<Customer>()};
    }

    // The bot's own lines from the log, added to a failed check so that it tells what the bot was
    // doing.
    std::string Story() const {
        std::string s;
        for (const std::string& l : log)
            if (l.rfind("Bot:", 0) == 0) s += l + "\n";
        return s;
    }
};

TEST_P(EndlessPlayTest, TheBotServesFiveGuestsInTenMinutesWithoutAWrongItem) {
    queue->SpawnCustomer();
    BotBrain::trace = true;
    Bot::Enable();
    // A run that ends in a game over starts again in a fresh scene: its guests still count.
    int guests = 0, runs = 1;
    // These turn false when the scene's objects are destroyed, which is how the loop notices that
    // a run has ended.
    Ref<GameManager> current(gm);
    Ref<ReactionController> heard(ReactionController::instance);
    int seen = 0;
    // Fixed once, so all runs share the same 600 seconds: 36000 steps of 1/60.
    const double end = Time::time() + 600;
    while (Time::time() < end) {
        World::Get().Step(1.0 / 60);
        if (current) {
            // Copied each frame, because the count can no longer be read once the manager is gone.
            seen = current->ordersCompleted;
        } else if (GameManager::instance) {
            // If the first run ended at 3 guests and the second reaches 4, guests becomes 3 here,
            // seen starts again from 0, and the sum after the loop gives 7.
            guests += seen;
            seen = 0;
            ++runs;
            current = GameManager::instance;
        }
        // Checked apart from the manager, as nothing here requires both to be replaced in the same
        // frame.
        if (!heard && ReactionController::instance) {
            heard = ReactionController::instance;
            heard->reactionEvent.AddListener([this](const std::string& id) {
                if (id == "positiveFeedback") ++good;
                if (id == "PlayXBadParticle") ++bad;
            });
        }
    }
    // Adds the run that was still going when time ran out, or one that ended without a new manager
    // appearing.
    guests += seen;
    std::printf("guests served %d in %d run(s), items right %d, wrong %d, dishes thrown %d\n", guests, runs, good, bad,
                Bot::Get().brain().dishesServed());
    EXPECT_GE(guests, 5) << Story();
    EXPECT_EQ(bad, 0) << Story();
    // Each dish the bot counts as served must have earned exactly one good reaction; a dish that
    // missed its guest would leave the two unequal.
    EXPECT_EQ(good, Bot::Get().brain().dishesServed());
}

INSTANTIATE_TEST_SUITE_P(Scenes, EndlessPlayTest,
                         ::testing::Values(PlayCase{"TestKitchen", GameModes::Endless}, PlayCase{"Diner", GameModes::Endless},
                                           PlayCase{"Diner", GameModes::Relaxing}),
                         [](const auto& info) {
                             // The diner is played in two modes, so the scene alone would give two
                             // tests the same name.
                             return std::string(info.param.scene) + (info.param.mode == GameModes::Relaxing ? "_Relaxing" : "_Endless");
                         });

}  // namespace
