#include <algorithm>
#include <vector>

#include "ShippedScene.h"
#include "engine/loc/Localization.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/TextGraphic.h"
#include "game/kitchen/Bowl.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/flow/GameManager.h"
#include "game/flow/WhiteBoard.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/CoffeeStation.h"
#include "game/kitchen/Cup.h"
#include "game/kitchen/Fries.h"
#include "game/kitchen/FryerBasket.h"
#include "game/kitchen/Grill.h"
#include "game/kitchen/Meat.h"
#include "game/ui/LanguageController.h"

namespace {

// A cook working the diner's kitchen by hand: everything comes out of the package boxes, is
// cooked on the line and put together on the assembly board, as a player does it.
class DinerPlaythrough : public ShippedScene {
protected:
    Grill* grill = nullptr;
    Vector3 grillTop, boardTop;

    void SetUp() override {
        Load("Diner");
        grill = Find("Kitchen/Stations/Grill")->GetComponent<Grill>();
        ASSERT_NE(grill, nullptr);
        grillTop = grill->transform().position() + Vector3(0, 0.12f, 0);
        boardTop = Find("Kitchen/Stations/CraftingStation")->transform().position() + Vector3(0, 0.12f, 0);
    }

    // Walks up to a package box (the ingredient boxes stand on the back counter, the sauce and
    // pen boxes on the side counter), presses it and checks the item arrived in the hands.
    GrabObject* FromBox(const std::string& box) {
        SceneObject* b = Find("Kitchen/PackageBoxes/" + box);
        EXPECT_NE(b, nullptr) << box;
        if (!b) return nullptr;
        Vector3 p = b->transform().position();
        if (p.z < -2.5f) StandAt(p.x, -2.25f, 180);
        else if (p.z > 1.4f) StandAt(p.x, p.z - 0.65f, 0);  // on the service counter
        else StandAt(p.x - 0.75f, p.z, 90);
        LookAt(p + Vector3(0, 0.1f, 0));
        Click(kLeft);
        GrabObject* held = player->getGrabObj();
        EXPECT_NE(held, nullptr) << box << " handed out nothing";
        return held;
    }
    void AtGrill() { StandAt(-2.5f, grill->transform().position().z, -90); }
    // An Endless customer at the counter whose order is one `dish`.
    Customer* OrderOf(int dish) {
        GameManager::instance->gameMode = GameModes::Endless;
        CustomersController::instance->SpawnCustomer();
        Customer* c = CustomersController::instance->GetCurrentCustomer();
        EXPECT_NE(c, nullptr);
        for (int i = 0; c && i < 60 * 40 && !c->DidOrder(); ++i) Frame();
        EXPECT_TRUE(c && c->DidOrder()) << "the customer never ordered";
        if (!c) return nullptr;
        OrdedItemNew item;
        item.objectID = dish;
        c->endlessOrder = {item};
        WhiteBoard::instance->UpdateWhiteBoard(c->endlessOrder, false);
        return c;
    }
    // Throws what the hands hold over the counter at the customer; true once it was taken.
    bool Serve(Customer* c) {
        const int before = GameManager::instance->ordersCompleted;
        StandAt(Find("Points/CustomerKiosk")->transform().position().x, 1.05f, 0);
        LookAt(c->transform().position() + Vector3(0, 1.1f, 0));
        Click(kLeft);
        for (int i = 0; i < 60 * 3 && GameManager::instance->ordersCompleted == before; ++i) Frame();
        return GameManager::instance->ordersCompleted == before + 1;
    }
    void Use() {
        InputDevices::InjectKey(KeyCode::E, true);
        Frame();
        InputDevices::InjectKey(KeyCode::E, false);
        Frame();
    }
    void AtBoard() { StandAt(-2.5f, boardTop.z, -90); }
};

TEST_F(DinerPlaythrough, ABurgerWithLettuceAndKetchupIsMadeFromWhatTheBoxesHandOut) {
    auto* patty = dynamic_cast<Burger*>(FromBox("BoxPatties"));
    ASSERT_NE(patty, nullptr) << "the patty box hands out no patty";
    AtGrill();
    DropOver(grillTop);
    ASSERT_GT(patty->cookValue, 0) << "the patty did not land on the grill";
    Seconds(100 / grill->grillSpeed);
    EXPECT_EQ(patty->meatType, Bun::MeatType::Done);

    auto* bun = dynamic_cast<Bun*>(FromBox("BoxBurgerBuns"));
    ASSERT_NE(bun, nullptr);
    EXPECT_EQ(bun->grabObjectID, 0);
    AtBoard();
    DropOver(boardTop);
    ASSERT_EQ(bun->transform().parent()->gameObject().name, "BunPos") << "the bun did not go onto the board";

    AtGrill();
    ASSERT_NO_FATAL_FAILURE(Take(patty));
    AtBoard();
    DropOver(boardTop);
    EXPECT_EQ(bun->interactableName, "Burger");

    GrabObject* lettuce = FromBox("BoxLettuce");
    ASSERT_NE(lettuce, nullptr);
    AtBoard();
    DropOver(boardTop);
    EXPECT_EQ(lettuce->transform().parent(), &bun->transform());

    GrabObject* ketchup = FromBox("BoxKetchup");
    ASSERT_NE(ketchup, nullptr);
    EXPECT_EQ(ketchup->grabObjectID, 10);
    AtBoard();
    LookAt(bun->transform().position());
    InputDevices::InjectKey(KeyCode::E, true);
    Seconds(1.2f);
    InputDevices::InjectKey(KeyCode::E, false);
    Frame(2);
    std::vector<int> got = bun->additions;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{10, 14}));
    EXPECT_EQ(bun->meatType, Bun::MeatType::Done);
}

TEST_F(DinerPlaythrough, AnEggFromItsBoxBreaksOnTheGrillAndFries) {
    GrabObject* egg = FromBox("BoxEggs");
    ASSERT_NE(egg, nullptr);
    AtGrill();
    DropOver(grillTop);
    auto eggs = World::Get().FindObjectsOfType<FriedEgg>();
    ASSERT_EQ(eggs.size(), 1u) << "the egg did not break into a fried egg";
    FriedEgg* fried = eggs[0];
    Seconds(100 / grill->grillSpeed + 0.5f);
    EXPECT_EQ(fried->meatType, Bun::MeatType::Done) << "the fried egg fell off the grill";
    EXPECT_TRUE(fried->canInteract);
    EXPECT_EQ(fried->interactableName, "Fried Egg");
}

TEST_F(DinerPlaythrough, WhatIsDroppedInTheBinIsGone) {
    Ref<GrabObject> plate = FromBox("BoxPlates");
    ASSERT_TRUE(plate);
    SceneObject* bin = Find("Kitchen/Bin");
    Vector3 p = bin->transform().position();
    StandAt(p.x + 0.7f, p.z, -90);
    DropOver(p + Vector3(0, 0.7f, 0));
    EXPECT_FALSE(plate) << "the plate is still there";
}

TEST_F(DinerPlaythrough, TheRelaxSwitchesTurnHazardsOffAndCycleThePauseBetweenCustomers) {
    GameManager* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    StandAt(0.9f, -2.4f, 180);
    auto press = [&](int i) {
        LookAt(Find("Kitchen/RelaxBox/Switch" + std::to_string(i))->transform().position());
        Click(kLeft);
        Frame(3);
    };
    press(0);
    EXPECT_FALSE(gm->canBurnStuff);
    EXPECT_TRUE(Find("Kitchen/RelaxBox/Red0")->activeSelf());
    EXPECT_FALSE(Find("Kitchen/RelaxBox/Green0")->activeSelf());
    press(1);
    EXPECT_FALSE(gm->canRotStuff);
    press(2);
    EXPECT_FALSE(gm->canBreakStuff);
    press(3);
    EXPECT_FLOAT_EQ(gm->relaxModeInterval, 3);
    EXPECT_EQ(Find("Kitchen/RelaxBox/Interval")->GetComponent<TextGraphic>()->text, "3");
    press(0);
    EXPECT_TRUE(gm->canBurnStuff);
}

// Fries: a raw portion from the island into the fryer's basket, fried to done, the basket
// lifted, the portion scooped up with a container from its box and thrown to the customer.
// A second portion left in burns and is thrown out of the basket.
TEST_F(DinerPlaythrough, FriesAreFriedLiftedScoopedIntoAContainerAndServedAndBurnedOnesThrownOut) {
    Customer* c = OrderOf(32);
    ASSERT_NE(c, nullptr);
    auto* basket = Find("Kitchen/Stations/Fryer/Rig0/Basket")->GetComponent<FryerBasket>();
    const Vector3 over = basket->transform().position() + Vector3(0, 0.15f, 0);
    auto atFryer = [&] { StandAt(-2.45f, basket->transform().position().z, -90); };
    ASSERT_NE(FromBox("BoxRawFries"), nullptr);
    atFryer();
    DropOver(over);
    ASSERT_EQ(basket->GetFryerObjectIndex(), 0) << "the fries did not go into the basket";
    Seconds(9.5f);
    ASSERT_TRUE(basket->isClickable) << "not done";
    LookAt(basket->transform().position());
    Click(kLeft);
    ASSERT_TRUE(basket->canCollectFriedItems()) << "pressing the basket did not lift it";

    auto* box = dynamic_cast<Fries*>(FromBox("BoxFriesBox"));
    ASSERT_NE(box, nullptr);
    atFryer();
    LookAt(basket->transform().position());
    Use();
    EXPECT_EQ(box->grabObjectID, 32) << "the container scooped nothing";
    EXPECT_EQ(basket->GetFryerObjectIndex(), -1);
    EXPECT_TRUE(Serve(c)) << "the thrown fries did not serve the order";

    ASSERT_NE(FromBox("BoxRawFries"), nullptr);
    atFryer();
    DropOver(over);
    Seconds(17.5f);
    ASSERT_TRUE(basket->burned);
    LookAt(basket->transform().position());
    Click(kLeft);
    Seconds(0.9f);
    EXPECT_EQ(basket->interactableName, "Throw Out");
    LookAt(basket->transform().position());
    Click(kLeft);
    EXPECT_EQ(basket->GetFryerObjectIndex(), -1) << "the burned fries are still in the basket";
    EXPECT_FALSE(basket->canCollectFriedItems());
}

// Coffee: a cup from its box set on the machine, a capsule dropped into the slot, the pour
// waited out, a lid on the cup, and the finished coffee taken off the machine and served.
TEST_F(DinerPlaythrough, ACoffeeIsBrewedFromACapsuleIntoACupFinishedWithALidAndServed) {
    Customer* c = OrderOf(7);
    ASSERT_NE(c, nullptr);
    auto* machine = Find("Kitchen/CoffeeMachine")->GetComponent<CoffeeStation>();
    const Vector3 cupAt = machine->cupPos->position();
    auto atMachine = [&] { StandAt(cupAt.x, 1.15f, 0); };
    GrabObject* cup = FromBox("BoxCoffeeCup");
    ASSERT_NE(cup, nullptr);
    atMachine();
    DropOver(cupAt + Vector3(0, 0.06f, 0));
    ASSERT_NE(machine->currentCraftingObj, nullptr) << "the cup did not go onto the machine; it lies at " << cup->transform().position().x << ", " << cup->transform().position().y << ", " << cup->transform().position().z;
    Ref<GrabObject> capsule = FromBox("BoxCoffeeCapsule");
    ASSERT_TRUE(capsule);
    atMachine();
    DropOver(Find("Kitchen/CoffeeMachine/Slot")->transform().position() + Vector3(0, 0.15f, 0));
    ASSERT_TRUE(machine->alreadyHasCoffeeCapsule()) << "the capsule did not go into the slot; it lies at " << capsule->transform().position().x << ", " << capsule->transform().position().y << ", " << capsule->transform().position().z;
    EXPECT_FALSE(capsule) << "the capsule is still about";
    Seconds(11);
    ASSERT_TRUE(machine->isPoured());
    GrabObject* lid = FromBox("BoxCupLid");
    ASSERT_NE(lid, nullptr);
    atMachine();
    // In front of the spout, under the machine's head.
    DropOver(machine->currentCraftingObj->lidPosition->position() + Vector3(0, 0.03f, -0.12f));
    const Vector3 lidAt = lid->transform().position();
    ASSERT_EQ(cup->grabObjectID, 7) << "the lid did not finish the coffee; it lies at " << lidAt.x << ", " << lidAt.y << ", " << lidAt.z;
    EXPECT_EQ(cup->interactableName, "Coffee");
    ASSERT_NO_FATAL_FAILURE(Take(cup));
    EXPECT_EQ(machine->currentCraftingObj, nullptr);
    EXPECT_TRUE(Serve(c)) << "the thrown coffee did not serve the order";
}

// Pancakes: batter poured on the grill from the bottle, the pancakes grown and cooked, and three
// of them set on a plate on the board, which becomes the order of pancakes served.
TEST_F(DinerPlaythrough, BatterPouredOnTheGrillMakesPancakesThatStackIntoThePlateOfPancakesServed) {
    Customer* c = OrderOf(37);
    ASSERT_NE(c, nullptr);
    GrabObject* plate = FromBox("BoxPlates");
    ASSERT_NE(plate, nullptr);
    AtBoard();
    DropOver(boardTop);
    const Vector3 g = grill->transform().position() + Vector3(0, 0.09f, 0);
    const Vector3 bin = Find("Kitchen/Bin")->transform().position();
    // Pours a pancake at each spot, throws the bottle away and sets the cooked pancakes on the plate.
    auto pour = [&](std::vector<Vector3> spots) {
        ASSERT_NE(FromBox("BoxPancakeMix"), nullptr);
        AtGrill();
        for (const Vector3& at : spots) {
            LookAt(at);
            InputDevices::InjectKey(KeyCode::E, true);
            Seconds(1.3f);
            InputDevices::InjectKey(KeyCode::E, false);
            Frame(2);
        }
        std::vector<Pancake*> poured = World::Get().FindObjectsOfType<Pancake>();
        std::erase_if(poured, [](Pancake* p) { return p->transform().parent() && p->transform().parent()->gameObject().name != "Loose"; });
        ASSERT_EQ(poured.size(), spots.size()) << "the batter poured the wrong number of pancakes";
        StandAt(bin.x + 0.7f, bin.z, -90);
        DropOver(bin + Vector3(0, 0.7f, 0));
        Seconds(100 / grill->grillSpeed);
        for (Pancake* p : poured) {
            ASSERT_EQ(p->meatType, Bun::MeatType::Done) << "a pancake did not cook";
            AtGrill();
            ASSERT_NO_FATAL_FAILURE(Take(p));
            AtBoard();
            DropOver(boardTop);
        }
    };
    pour({g + Vector3(-0.12f, 0, -0.17f), g + Vector3(0.12f, 0, 0.17f)});
    EXPECT_EQ(plate->GetNumberOfAddition(35), 2);
    pour({g + Vector3(0, 0, -0.15f)});
    EXPECT_EQ(plate->grabObjectID, 37) << "three pancakes did not make the plate of pancakes";
    EXPECT_EQ(plate->interactableName, "Pancakes");
    ASSERT_NO_FATAL_FAILURE(Take(plate));
    EXPECT_TRUE(Serve(c)) << "the thrown pancakes did not serve the order";
}

// An Endless customer comes in through the front door, walks the dining room to the counter,
// turns to the kitchen and writes the order on the board; a salad made and thrown over the
// counter serves it and the customer leaves.
TEST_F(DinerPlaythrough, AnEndlessCustomerWalksToTheCounterOrdersIsServedASaladAndLeaves) {
    GameManager* gm = GameManager::instance;
    CustomersController* queue = CustomersController::instance;
    ASSERT_NE(queue, nullptr);
    gm->gameMode = GameModes::Endless;
    queue->SpawnCustomer();
    Ref<Customer> customer = queue->GetCurrentCustomer();
    ASSERT_TRUE(customer);
    for (int i = 0; i < 60 * 40 && !customer->DidOrder(); ++i) Frame();
    ASSERT_TRUE(customer->DidOrder()) << "the customer never reached the counter, stopped at "
                                      << customer->transform().position().x << ", " << customer->transform().position().z;
    Vector3 kiosk = Find("Points/CustomerKiosk")->transform().position();
    EXPECT_LT(Vector3::Distance(customer->transform().position(), kiosk), 0.3f);
    float yaw = customer->transform().eulerAngles().y;
    EXPECT_NEAR(yaw, 180, 5) << "the customer does not face the kitchen";
    ASSERT_NE(WhiteBoard::instance, nullptr);
    EXPECT_FALSE(WhiteBoard::instance->whiteBoardText[0]->text.empty()) << "nothing was written on the board";

    // The order is replaced by one salad with only its lettuce, which this cook then makes.
    OrdedItemNew salad;
    salad.objectID = 20;
    salad.additions = {14};
    customer->endlessOrder = {salad};
    WhiteBoard::instance->UpdateWhiteBoard(customer->endlessOrder, false);

    auto* bowl = dynamic_cast<Bowl*>(FromBox("BoxBowls"));
    ASSERT_NE(bowl, nullptr);
    AtBoard();
    DropOver(boardTop);
    GrabObject* lettuce = FromBox("BoxLettuce");
    ASSERT_NE(lettuce, nullptr);
    AtBoard();
    DropOver(boardTop);
    EXPECT_EQ(bowl->additions, (std::vector<int>{14}));
    ASSERT_NO_FATAL_FAILURE(Take(bowl));

    StandAt(kiosk.x, 1.05f, 0);
    LookAt(customer->transform().position() + Vector3(0, 1.1f, 0));
    Click(kLeft);
    for (int i = 0; i < 60 * 3 && gm->ordersCompleted == 0; ++i) Frame();
    EXPECT_EQ(gm->ordersCompleted, 1) << "the thrown salad did not serve the order";
    // Served, the customer walks off and the next one is sent in.
    Customer* served = customer.get();
    for (int i = 0; i < 60 * 5 && queue->GetCurrentCustomer() == served; ++i) Frame();
    EXPECT_NE(queue->GetCurrentCustomer(), served) << "no next customer came";
    EXPECT_NE(queue->GetCurrentCustomer(), nullptr);
}

// The order board in every language: the longest order the catalog can give is written in
// glyphs the language's fonts have, inside each line's slot, at no less than 60% of its size.
TEST_F(DinerPlaythrough, TheBoardWritesTheLongestOrderInEveryLanguage) {
    FontLibrary::EnsureLoaded();
    Localization::Initialize();
    ASSERT_NE(LanguageController::instance, nullptr);
    WhiteBoard* board = WhiteBoard::instance;
    ASSERT_NE(board, nullptr);
    const std::vector<OrdedItemNew> order = {{0, false, {14, 13, 23, 25, 10, 9}, -1}, {1, false, {14, 10, 9}, -1},
                                             {20, false, {14, 25, 23}, -1}, {38, false, {}, -1}};
    const int languages = int(Localization::availableLocales().size());
    ASSERT_GE(languages, 17);
    for (int language = 0; language < languages; ++language) {
        SCOPED_TRACE(Localization::availableLocales()[size_t(language)].code);
        PlayerPrefs::SetInt("languagePref", language);
        LanguageController::instance->ChangeLanguage(language);
        Frame(3);
        board->UpdateWhiteBoard(order, false);
        for (size_t line = 0; line < order.size(); ++line) {
            TextMeshWorld* slot = board->whiteBoardText[line].get();
            ASSERT_NE(slot, nullptr);
            const UIRect r = slot->worldRect();
            const float ppu = TextMeshWorld::kWorldRasterPixels / slot->fontSize;
            const TextLayoutResult shown = slot->Layout(r.width, r.height, ppu);
            EXPECT_EQ(shown.missingGlyphs, 0) << "line " << line << " \"" << slot->text << "\"";
            ASSERT_FALSE(shown.lines.empty());
            const TextOverflow kept = slot->overflow;
            slot->overflow = TextOverflow::Overflow;
            const float natural = slot->Layout(r.width, r.height, ppu).lines[0].height;
            slot->overflow = kept;
            EXPECT_GE(shown.lines[0].height, natural * 0.6f) << "line " << line << " is shrunk to a smudge";
        }
    }
}

}  // namespace
