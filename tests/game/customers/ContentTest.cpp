/*
 * Turns a small diner written as scene text into live objects and checks that the fields and
 * references arrive as written. The text names its targets by path, some of them further down the
 * list, and the test looks objects up by those same paths, so a wrong binding shows up as a
 * different address. It also copies the guest, to see that a reference inside the copied tree
 * follows the copy. The test steps no frames itself: it compares loaded data, not behaviour.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/TextGraphic.h"
#include "game/audio/AudioObject.h"
#include "game/flow/Customer.h"
#include "game/flow/CustomersController.h"
#include "game/kitchen/CabinetDoor.h"
#include "game/kitchen/Coins.h"
#include "game/kitchen/ElectricBoxRelaxMode.h"
#include "game/kitchen/GarbageCan.h"
#include "game/kitchen/PackageBox.h"
#include "game/kitchen/RelaxToggleButton.h"
#include "game/story/ReactionObject.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneText.h"

namespace {

// What a designer writes to place the customers' side of the diner and its fixtures.
const char* kDiner = R"({"objects": [
  {"name": "Guest", "active": false, "components": [
     {"type": "NavMeshAgent", "speed": 2.5, "angularSpeed": 360, "stoppingDistance": 0.1},
     {"type": "Customer", "customerID": 2, "isClickable": true, "interactableName": "Customer",
      "headRotate": {"ref": "Guest/Head"}, "dayTextDialogID": [3, 12],
      "dayOrders": [{"orderItems": [{"objectID": 7}]},
                    {"orderItems": [{"objectID": 0, "additions": [13, 13, 10]}, {"objectID": 38}]}]}],
   "children": [{"name": "Head", "position": [0, 1.6, 0]}]},
  {"name": "Customers", "components": [{"type": "CustomersController",
     "startPos": {"ref": "Door"}, "kioskPos": {"ref": "Kiosk"}, "endPos": {"ref": "Exit"},
     "days": [{"customerPrefabs": [{"ref": "Guest", "component": "Customer"}]}, {"customerPrefabs": []}],
     "allCustomers": [{"ref": "Guest", "component": "Customer"}]}]},
  {"name": "Door"}, {"name": "Kiosk"}, {"name": "Exit"},
  {"name": "Reactions", "components": [{"type": "ReactionObject", "allReactions": [
     {"reactionID": "dialog30", "delay": 2, "reactionEvent": [
        {"target": {"ref": "Reactions"}, "component": "ReactionObject", "method": "NextCustomer", "arg": 4.5},
        {"target": {"ref": "Reactions"}, "component": "ReactionObject", "method": "NextCustomerReal"},
        {"target": {"ref": "Customers"}, "component": "CustomersController", "method": "DestroyCurrentCustomer", "arg": true},
        {"target": {"ref": "Guest"}, "component": "Customer", "method": "StartKillerSequence"},
        {"target": {"ref": "RelaxBox"}, "component": "ElectricBoxRelaxMode", "method": "RelaxModeToggleClicked", "arg": 3},
        {"target": {"ref": "Door1"}, "component": "CabinetDoor", "method": "UnlockALittle"}]}]}]},
  {"name": "Door1", "components": [{"type": "CabinetDoor", "locked": true, "openPos": -100, "targetCoordinate": "Z",
     "pitchValues": [0.9, 1.1], "audioObject": {"ref": "Door1/Creak"},
     "onOpen": [{"target": {"ref": "Door1/Light"}, "method": "SetActive", "arg": true}]}],
   "children": [{"name": "Creak", "components": [{"type": "AudioObject"}]}, {"name": "Light", "active": false}]},
  {"name": "RelaxBox", "components": [{"type": "ElectricBoxRelaxMode", "fixedIntervals": [1, 5, 10],
     "allRelaxToggles": [{"redToggle": {"ref": "RelaxBox/R0"}, "greenToggle": {"ref": "RelaxBox/G0"}}],
     "intervalText": {"ref": "RelaxBox/Text", "component": "TextMeshWorld"}}],
   "children": [{"name": "R0"}, {"name": "G0"}, {"name": "Text", "components": [{"type": "TextMeshWorld"}]}]},
  {"name": "BurnSwitch", "components": [{"type": "RelaxToggleButton", "reactionName": "RelaxBurn"}]},
  {"name": "Bell", "components": [{"type": "ServiceBell"}]},
  {"name": "Sponge", "components": [{"type": "Sponge"}]},
  {"name": "Bin", "components": [{"type": "GarbageCan", "isClickable": false, "trashAudioObject": {"ref": "Door1/Creak"}}]},
  {"name": "Chute", "components": [{"type": "TrashCan"}]},
  {"name": "Money", "components": [{"type": "Coins", "coinObjects": [{"ref": "Money/C"}], "paperBill": [{"ref": "Money/N"}],
     "moneyTakeSoundObject": {"ref": "Door1/Creak"}}], "children": [{"name": "C"}, {"name": "N"}]},
  {"name": "Sausages", "components": [{"type": "PackageBox", "packageID": 20, "followRot": true, "spawnPos": {"ref": "Door"}}]}
]})";

// Lists are checked for size with ASSERT before most of the indexing, because a short list would
// otherwise be read past its end instead of failing the test.
TEST(CustomerContentTest, CustomersTheQueueAndTheFixturesArePlacedFromContent) {
    GameScope scope;
    ASSERT_TRUE(OpenSceneText("diner.json", kDiner, "Diner", 0));
    // Takes the same slash paths as the refs in the text, so "Guest/Head" is the child Head below
    // Guest. Guest is written as inactive and still has to be found.
    auto find = [](const char* path) { return World::Get().activeScene().Find(path); };

    Customer* guest = find("Guest")->GetComponent<Customer>();
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->customerID, 2);
    // The text refers to an object while the field holds a transform. Comparing addresses proves
    // it is this very head and not one that merely has equal values.
    EXPECT_EQ(guest->headRotate.get(), &find("Guest/Head")->transform());
    EXPECT_EQ(guest->dayTextDialogID, (std::vector<int>{3, 12}));
    ASSERT_EQ(guest->dayOrders.size(), 2u);
    ASSERT_EQ(guest->dayOrders[1].orderItems.size(), 2u);
    // Order and duplicates must survive loading: 13, 13, 10 stays three entries, neither sorted
    // nor merged, since the repeated 13 means the addition is wanted twice.
    EXPECT_EQ(guest->dayOrders[1].orderItems[0].additions, (std::vector<int>{13, 13, 10}));
    EXPECT_EQ(guest->dayOrders[1].orderItems[1].objectID, 38);
    EXPECT_FLOAT_EQ(find("Guest")->GetComponent<NavMeshAgent>()->speed, 2.5f);

    // A copy keeps everything and points its head at its own head.
    SceneObject* copy = Instantiate(find("Guest"), Vector3(1, 0, 2), Quaternion::identity());
    Customer* twin = copy->GetComponent<Customer>();
    EXPECT_EQ(twin->dayOrders[1].orderItems[0].additions, (std::vector<int>{13, 13, 10}));
    // Looked up from the copy, not from the scene root. Had the reference been copied as it stood,
    // it would still point at the head of the original guest.
    EXPECT_EQ(twin->headRotate.get(), &copy->Find("Head")->transform());
    EXPECT_TRUE(twin->isClickable);

    auto* queue = find("Customers")->GetComponent<CustomersController>();
    ASSERT_EQ(queue->days.size(), 2u);
    ASSERT_EQ(queue->days[0].customerPrefabs.size(), 1u);
    // A ref with a "component" key yields the component itself. It is the guest placed in the
    // scene, not the copy made above.
    EXPECT_EQ(queue->days[0].customerPrefabs[0].get(), guest);
    // A day without customers has to stay in the list as an empty entry, or later days would move
    // up by one index.
    EXPECT_TRUE(queue->days[1].customerPrefabs.empty());
    EXPECT_EQ(queue->allCustomers[0].get(), guest);
    // Kiosk comes after Customers in the text, so a reference to an object further down the list
    // has to resolve too.
    EXPECT_EQ(queue->kioskPos.get(), &find("Kiosk")->transform());
    // The six calls carry a float, a bool, an int or no argument and name five different component
    // types. The count shows that none was dropped; the test does not invoke them.
    EXPECT_EQ(find("Reactions")->GetComponent<ReactionObject>()->allReactions[0].reactionEvent.persistent.size(), 6u);

    auto* door = find("Door1")->GetComponent<CabinetDoor>();
    EXPECT_TRUE(door->locked);
    EXPECT_FLOAT_EQ(door->openPos, -100);
    // The text spells the axis as the string "Z", which has to become the enum value.
    EXPECT_EQ(door->targetCoordinate, CabinetDoor::Coordinate::Z);
    EXPECT_EQ(door->pitchValues, Vector2(0.9f, 1.1f));
    // This call names no component, so its target is the Light object itself and the method is
    // SetActive.
    EXPECT_EQ(door->onOpen.persistent.size(), 1u);
    auto* box = find("RelaxBox")->GetComponent<ElectricBoxRelaxMode>();
    EXPECT_EQ(box->fixedIntervals, (std::vector<float>{1, 5, 10}));
    EXPECT_EQ(box->allRelaxToggles[0].greenToggle.get(), find("RelaxBox/G0"));
    EXPECT_NE(box->intervalText.get(), nullptr);
    EXPECT_EQ(find("BurnSwitch")->GetComponent<RelaxToggleButton>()->reactionName, "RelaxBurn");
    // The sound object sits below Door1, outside the bin's own tree, and several fixtures share
    // it.
    EXPECT_NE(find("Bin")->GetComponent<GarbageCan>()->trashAudioObject.get(), nullptr);
    EXPECT_EQ(find("Money")->GetComponent<Coins>()->paperBill[0].get(), find("Money/N"));
    auto* package = find("Sausages")->GetComponent<PackageBox>();
    EXPECT_EQ(package->packageID, 20);
    EXPECT_TRUE(package->followRot);
}

}  // namespace
