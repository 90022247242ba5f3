/*
 * Plays story days from the customer's side: a guest walks in, speaks its order through a dialog,
 * is served, pays and leaves. The fixture adds a dialog controller, coins and day lists to the
 * customer scene, and the tests drive them with presses, clicks and thrown dishes. Progress is
 * read from sent, where each text of a dialog appears as "dialog12step0" and the dialog's end as
 * plain "dialog12". Tests clear sent just before the action they look at, so that whole lists can
 * be compared.
 */
#include "CustomerScene.h"
#include <functional>

#include "game/story/DialogObject.h"
#include "game/story/DialogTextObject.h"

namespace {

// A story day with a dialog controller: guest 0 orders a coffee on day 1 through dialog 12 and
// thanks through dialog 13, whose second line is paid for; dialog 47 is the knife line.
class StoryTest : public CustomerScene {
protected:
    void SetUp() override {
        CustomerScene::SetUp();
        SceneObject* o = World::Get().CreateObject("Dialogs");
        dialogs = o->AddComponent<DialogController>();
        dialogs->dialogTextNormal = World::Get().CreateObject("DialogText", &o->transform())->AddComponent<Text>();
        dialogs->charactersInfo = {{"narrator", Color::white}, {"guest", Color(0, 0.2f, 1, 1)}};
        Dialog(12, {"A coffee", "Black please"});
        Dialog(13, {"Thanks", "Here you go"}).dialogsChildTexts[1].payAnim = true;
        Dialog(47, {"Put that knife away"});
        coins = World::Get().CreateObject("Coins");
        // Inactive from the start, so that their appearance during the payment can be seen.
        coins->SetActive(false);
        gm->coins = coins;

        gm->gameMode = GameModes::Story;
        gm->currentDay = 1;
        OrderMenu day1;
        day1.orderItems = {OrderLine(kCoffee)};
        // Both lists are indexed by the day. On day 1 a guest takes dialog 12 and the coffee,
        // while entry 0 is an empty order.
        for (Customer* g : {guests[0], guests[1]}) {
            g->dayTextDialogID = {10, 12};
            g->dayOrders = {OrderMenu{}, day1};
        }
        queue->days = {Day{{guests[0]}}, Day{{guests[0], guests[1]}}};
        Frame();
    }
    // Returns the dialog stored in the controller, not the local copy, so setting payAnim on the
    // result changes what is played.
    DialogObject& Dialog(int id, std::vector<std::string> texts) {
        DialogObject d;
        d.dialogID = id;
        d.dialogName = std::to_string(id);
        for (auto& t : texts) {
            DialogTextObject line;
            line.mainText = true;
            line.dialogText = t;
            // An id of -1 stands for the customer now at the counter, whose own id then picks the
            // speaker's entry in charactersInfo.
            line.characterID = -1;
            d.dialogsChildTexts.push_back(line);
        }
        dialogs->allDialogs.push_back(d);
        return dialogs->allDialogs.back();
    }
    // A click on the dialog once its letters are out.
    void Next() {
        Seconds(0.3f);
        Click(kLeft);
    }
    // Brings a guest to the point where its order is on the board: one press starts dialog 12 and
    // two clicks pass its two texts. Gives null if the guest did not arrive or did not order, so
    // callers check the result first.
    Customer* OrderedCustomer() {
        Customer* c = SpawnAndWaitAtCounter();
        if (!c) return nullptr;
        PressAt(Chest(c));
        for (int i = 0; i < 2; ++i) Next();
        Seconds(0.2f);
        return c->DidOrder() ? c : nullptr;
    }

    DialogController* dialogs = nullptr;
    SceneObject* coins = nullptr;
};

TEST_F(StoryTest, ACustomerOrdersThroughItsDialogIsServedPaysAndLeaves) {
    queue->SpawnCustomer();
    Customer* c = Current();
    Frame();
    EXPECT_FALSE(c->canInteract) << "a story customer is not pressable while it walks in";
    ASSERT_TRUE(WaitAtCounter(c));
    EXPECT_EQ(SentCount("ServiceBellSound"), 1);
    EXPECT_FALSE(c->DidOrder());
    EXPECT_TRUE(Line(0).empty()) << "nothing is on the board before the customer has spoken";
    EXPECT_EQ(DialogCustomer::current, c);

    // Drops the bell and whatever else was sent during the walk, since the next check compares the
    // whole list.
    sent.clear();
    PressAt(Chest(c));
    EXPECT_EQ(sent, std::vector<std::string>{"dialog12step0"}) << "the click that pressed the customer does not also advance";
    EXPECT_TRUE(PlayerController::blockGlobal);
    Next();
    EXPECT_EQ(sent.back(), "dialog12step1");
    Next();
    EXPECT_EQ(sent.back(), "dialog12");
    EXPECT_TRUE(c->DidOrder());
    EXPECT_EQ(Line(0), "Coffee\n");
    EXPECT_EQ(c->interactableName, "");
    Seconds(0.2f);
    EXPECT_FALSE(PlayerController::blockGlobal);

    sent.clear();
    // Held through a Ref, which reads as empty once the served dish has been destroyed.
    Ref<GrabObject> coffee = Dish(kCoffee);
    Throw(coffee.get(), c);
    EXPECT_FALSE(coffee);
    EXPECT_EQ(sent, (std::vector<std::string>{"positiveFeedback", "dialog13step0"}));
    EXPECT_FALSE(c->canInteract);

    Next();
    EXPECT_EQ(sent.back(), "dialog13step1");
    // The second line of dialog 13 is the paid one. About 0.3 s into it the coins are still hidden
    // and a click is ignored; about 1.5 s into it they are out and the block is lifted, so the
    // same click ends the dialog.
    Seconds(0.3f);
    EXPECT_EQ(c->characterAnimator->currentStateName(), "Give");
    EXPECT_TRUE(DialogController::blockSkipDialog);
    Click(kLeft);
    EXPECT_EQ(sent.back(), "dialog13step1") << "the dialog waits for the coins";
    EXPECT_FALSE(coins->activeSelf());
    Seconds(1.2f);
    EXPECT_TRUE(coins->activeSelf());
    EXPECT_FALSE(DialogController::blockSkipDialog);
    Click(kLeft);
    EXPECT_EQ(sent.back(), "dialog13");

    EXPECT_EQ(gm->ordersCompleted, 1);
    EXPECT_EQ(gm->currentCustomer, 1);
    // The next guest is just scheduled at this point, so the test looks for the pending call and
    // not for a new customer.
    EXPECT_TRUE(queue->IsInvoking("SpawnCustomer"));
    EXPECT_TRUE(c->characterAnimator->GetBool("walk"));
    EXPECT_TRUE(Line(0).empty());
}

// The guest who has eaten walks out while the next one comes in; every dialog's lines must still
// reach the scene once each, or whatever it wires to them happens twice.
TEST_F(StoryTest, AGuestWalkingOutLeavesTheAnnouncementsToTheNextOne) {
    Dialog(14, {"A note"});
    struct Case {
        const char* name;
        std::function<void(Customer* next)> start;
        std::vector<std::string> announced;
    } cases[] = {
        {"a note nobody started", [this](Customer*) { dialogs->StartDialog(14, false, false); }, {"dialog14step0", "dialog14"}},
        {"the next guest's order", [](Customer* next) { next->PressVirtual(); }, {"dialog12step0", "dialog12step1", "dialog12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue->DestroyCurrentCustomer(true);
        Ref<Customer> first = OrderedCustomer();
        ASSERT_TRUE(first);
        // Starts the walk out but leaves the guest in the world, so both guests exist while the
        // next dialog runs.
        first->GoAway(false);
        queue->SpawnCustomer();
        Customer* next = Current();
        ASSERT_NE(next, first.get());
        Frame();
        sent.clear();
        c.start(next);
        Seconds(0.1f);
        // The limit of four clicks turns a dialog that does not end into a failed assertion
        // instead of an endless loop.
        for (int i = 0; i < 4 && dialogs->isDialogActive(); ++i) Next();
        ASSERT_FALSE(dialogs->isDialogActive());
        Frame();
        // If the first guest were gone by now, nothing could have announced a line twice and the
        // check below would prove nothing.
        ASSERT_TRUE(first) << "the first guest is out of the door already";
        // The walking guests also send other ids, such as the bell, so the comparison keeps just
        // those that begin with "dialog".
        std::vector<std::string> dialogIds;
        for (const std::string& id : sent)
            if (id.rfind("dialog", 0) == 0) dialogIds.push_back(id);
        EXPECT_EQ(dialogIds, c.announced);
        // The queue's current customer is the next guest by now, so clearing the queue for the
        // following case would not remove this one.
        if (first) Destroy(&first->gameObject());
    }
}

TEST_F(StoryTest, PressingStartsNoDialogOnceTheCustomerHasOrderedNorInEndless) {
    Customer* c = OrderedCustomer();
    ASSERT_NE(c, nullptr);
    sent.clear();
    PressAt(Chest(c));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(PlayerController::blockGlobal);

    // An Endless customer can be pressed while it is still on its way, and says nothing.
    gm->gameMode = GameModes::Endless;
    queue->SpawnCustomer();
    Customer* walking = Current();
    Seconds(1.2f);
    ASSERT_TRUE(walking->canInteract);
    // Rules out the reason for silence tested above: this customer has not ordered yet, so it is
    // the game mode that keeps it quiet.
    ASSERT_FALSE(walking->DidOrder());
    PressAt(Chest(walking));
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(PlayerController::blockGlobal);
}

TEST_F(StoryTest, AnItemEightDrawsTheKnifeLineInsteadOfBadFeedbackAndCostsNoTime) {
    timer->currentTimerInSeconds = 30;
    Customer* c = OrderedCustomer();
    ASSERT_NE(c, nullptr);
    sent.clear();
    struct Case {
        int id;
        std::vector<std::string> reactions;
    };
    // The knife line comes first and has to be clicked away before the hotdog is thrown. The full
    // comparison shows that item 8 brings no bad particle along with its line.
    for (const Case& k : {Case{8, {"dialog47step0"}}, Case{kHotdog, {"PlayXBadParticle"}}}) {
        SCOPED_TRACE(k.id);
        Ref<GrabObject> wrong = Dish(k.id);
        Throw(wrong.get(), c);
        EXPECT_FALSE(wrong);
        EXPECT_EQ(sent, k.reactions);
        if (k.id == 8) {
            Next();
            EXPECT_EQ(sent.back(), "dialog47");
            Seconds(0.3f);
        }
        sent.clear();
    }
    EXPECT_FLOAT_EQ(timer->currentTimerInSeconds, 30) << "story deliveries never move the countdown";
    // Two wrong dishes later the guest still waits for its coffee and the line on the board is
    // unmarked.
    EXPECT_TRUE(c->canInteract);
    EXPECT_FALSE(Marked(0));
}

TEST_F(StoryTest, TheKnifeMakesACustomerWhoHasNotOrderedSayItsLine) {
    Customer* c = SpawnAndWaitAtCounter();
    ASSERT_NE(c, nullptr);
    sent.clear();
    // Called directly, without a thrown dish. Dialog 47 plays instead of the guest's order dialog,
    // and the order stays open.
    c->KnifeDialog();
    EXPECT_EQ(sent, std::vector<std::string>{"dialog47step0"});
    EXPECT_FALSE(c->DidOrder());
}

}  // namespace
