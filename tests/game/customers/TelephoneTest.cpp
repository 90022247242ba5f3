#include "CustomerScene.h"
#include "game/story/DialogObject.h"
#include "game/story/DialogTextObject.h"
#include "game/story/Phone.h"

namespace {

// The kitchen telephone on the wall beside the player, with the day's calls -1 and -2 (three and
// one texts), a note's dialog 12 and a dialog 5; the customer queue holds one guest a day.
class TelephoneTest : public CustomerScene {
protected:
    void SetUp() override {
        CustomerScene::SetUp();
        SceneObject* d = World::Get().CreateObject("Dialogs");
        dialogs = d->AddComponent<DialogController>();
        dialogs->dialogTextNormal = World::Get().CreateObject("DialogText", &d->transform())->AddComponent<Text>();
        dialogs->charactersInfo = {{"caller", Color::white}};
        Dialog(0, {"Hello", "Open up"}, true);
        Dialog(-1, {"It's me", "Lock the door", "Bye"}, true);
        Dialog(-2, {"Again"}, true);
        Dialog(12, {"A note"}, false);
        Dialog(5, {"Other"}, false);

        gm->gameMode = GameModes::Story;
        queue->days = {Day{{guests[0]}}, Day{{guests[1]}}, Day{{guests[2]}}};

        SceneObject* p = Box("Telephone", {1.0f, 1.5f, 0.0f}, {0.2f, 0.3f, 0.2f});
        phone = p->AddComponent<Phone>();
        phone->interactableName = "Phone";
        phone->startPhoneNumbers = {0, -1, -2};
        phone->canInteract = false;
        Frame();
        sent.clear();
    }
    void Dialog(int id, std::vector<std::string> texts, bool call) {
        DialogObject o;
        o.dialogID = id;
        o.dialogName = std::to_string(id) + " dialog";
        o.phoneCall = call;
        for (auto& t : texts) o.dialogsChildTexts.push_back({true, t, 0, false});
        dialogs->allDialogs.push_back(o);
    }
    // The scene's answers to the telephone's reactions, as the diner wires them.
    void WireLikeTheDiner() {
        reactions->reactionEvent.AddListener([this](const std::string& id) {
            if (id == "PhoneCallReceived") phone->canInteract = true;
            if (id == "PhoneEnd") {
                phone->CheckNextCustomer();
                phone->canInteract = false;
            }
        });
    }
    void Next() {
        Seconds(0.3f);
        Click(kLeft);
    }
    std::vector<std::string> DialogIds() const {
        std::vector<std::string> out;
        for (const std::string& id : sent)
            if (id.rfind("dialog", 0) == 0) out.push_back(id);
        return out;
    }

    DialogController* dialogs = nullptr;
    Phone* phone = nullptr;
};

TEST_F(TelephoneTest, StartCallTakesTheDaysCallAndRingsOnlyOnDaysThatHaveOne) {
    struct Case {
        int day;
        int dialog;
        bool rings;
    } cases[] = {{0, 0, true}, {1, -1, true}, {2, -2, true}, {3, 77, false}, {-1, 77, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        gm->currentDay = c.day;
        phone->dialogID = 77;
        sent.clear();
        phone->StartCall();
        EXPECT_EQ(phone->dialogID, c.dialog);
        EXPECT_EQ(Sent("PhoneCallReceived"), c.rings);
    }
    sent.clear();
    phone->PhoneCall();
    EXPECT_EQ(sent, std::vector<std::string>{"PhoneCallReceived"}) << "PhoneCall rings with whatever dialogID holds";
    EXPECT_EQ(phone->dialogID, 77);
}

// A night without a call between two that have one keeps its place in the list, so the calls
// after it stay on their own nights; that night the phone is silent and sends the guest itself.
TEST_F(TelephoneTest, ANightMarkedWithoutACallStaysSilentSendsItsGuestAndLeavesTheLaterCallsOnTheirNights) {
    WireLikeTheDiner();
    phone->startPhoneNumbers = {0, 999, -2};
    struct Case {
        int day;
        bool rings;
        int dialog;
    } cases[] = {{0, true, 0}, {1, false, 77}, {2, true, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        queue->DestroyCurrentCustomer(true);
        gm->currentDay = c.day;
        gm->currentCustomer = 0;
        phone->dialogID = 77;
        sent.clear();
        phone->StartCall();
        Frame();
        EXPECT_EQ(Sent("PhoneCallReceived"), c.rings);
        EXPECT_EQ(phone->canInteract, c.rings);
        EXPECT_EQ(phone->dialogID, c.dialog);
        if (c.rings) {
            phone->canInteract = false;
            continue;
        }
        const double start = Time::time();
        while (!Current() && Time::time() - start < 8) Frame();
        ASSERT_NE(Current(), nullptr) << "a night without a call still gets its guest";
        EXPECT_GE(Time::time() - start, 4.0 - kFrame);
        EXPECT_LE(Time::time() - start, 7.0 + 2 * kFrame);
        EXPECT_EQ(Current()->gameObject().name.rfind("Guest 1", 0), 0u) << Current()->gameObject().name;
    }
    // Its mark is no dialog the phone waits for.
    sent.clear();
    queue->DestroyCurrentCustomer(true);
    Dialog(999, {"Not a call"}, false);
    dialogs->StartDialog(999, false, false);
    Seconds(0.2f);
    for (int i = 0; i < 5 && PlayerController::blockGlobal; ++i) Next();
    phone->CheckNextCustomer();
    Seconds(7.2f);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(TelephoneTest, PickingUpPlaysTheCallAnnouncesEveryTextAndSendsTheFirstCustomerFourToSevenSecondsLater) {
    WireLikeTheDiner();
    gm->currentDay = 1;
    phone->StartCall();
    Frame();
    ASSERT_TRUE(phone->canInteract) << "ringing makes the phone pressable";
    PressAt(phone->transform().position());
    EXPECT_TRUE(Sent("PhoneAnswer"));
    EXPECT_TRUE(PlayerController::blockGlobal) << "the call holds the player";
    for (int i = 0; i < 3; ++i) Next();
    const double ended = Time::time();
    Frame();
    EXPECT_EQ(DialogIds(), (std::vector<std::string>{"dialog-1step0", "dialog-1step1", "dialog-1step2", "dialog-1"}));
    EXPECT_EQ(SentCount("PhoneEnd"), 1);
    EXPECT_FALSE(phone->canInteract);
    EXPECT_FALSE(PlayerController::blockGlobal);

    while (!Current() && Time::time() - ended < 8) Frame();
    ASSERT_NE(Current(), nullptr) << "the call's end sends the day's customer";
    const double after = Time::time() - ended;
    EXPECT_GE(after, 4.0 - kFrame);
    EXPECT_LE(after, 7.0 + 2 * kFrame);
    EXPECT_EQ(gm->currentCustomer, 0) << "the day's index is not advanced";
    EXPECT_EQ(Current()->gameObject().name.rfind("Guest 1", 0), 0u) << Current()->gameObject().name;
}

// A guest in the diner hears every dialog end too; a call's texts and its end must still reach
// the scene once each, or whatever the scene does on them happens twice.
TEST_F(TelephoneTest, AGuestInTheDinerLeavesACallsAnnouncementsToThePhone) {
    WireLikeTheDiner();
    gm->currentDay = 1;
    queue->SpawnCustomer();
    Frame();
    ASSERT_NE(Current(), nullptr);
    phone->StartCall();
    Frame();
    ASSERT_TRUE(phone->canInteract);
    sent.clear();
    PressAt(phone->transform().position());
    ASSERT_TRUE(Sent("PhoneAnswer"));
    for (int i = 0; i < 3; ++i) Next();
    Frame();
    EXPECT_EQ(DialogIds(), (std::vector<std::string>{"dialog-1step0", "dialog-1step1", "dialog-1step2", "dialog-1"}));
}

// Night 2's call has the id -1, so "no dialog yet" must be told apart from it: a call's end
// checked before any dialog ran would otherwise send the night's guest.
TEST_F(TelephoneTest, NoDialogYetIsNotNightTwosCall) {
    struct Case {
        const char* name;
        int played;  // Dialogs::kNoDialog: none
        int lastId;
        bool sendsCustomer;
    } cases[] = {
        // In this order: an unknown id leaves the controller with no dialog run yet.
        {"before any dialog", Dialogs::kNoDialog, Dialogs::kNoDialog, false},
        {"after an id no dialog has", 99, Dialogs::kNoDialog, false},
        {"after night 2's call", -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue->DestroyCurrentCustomer(true);
        if (c.played != Dialogs::kNoDialog) {
            dialogs->StartDialog(c.played, false, false);
            Seconds(0.2f);
            for (int i = 0; i < 5 && PlayerController::blockGlobal; ++i) Next();
        }
        EXPECT_EQ(dialogs->GetLastDialogID(), c.lastId);
        phone->CheckNextCustomer();
        Seconds(7.2f);
        EXPECT_EQ(Current() != nullptr, c.sendsCustomer);
    }
}

TEST_F(TelephoneTest, OnlyCallsOfIdZeroOrLessAreAnnouncedAndOnlyTheDaysCallsSendACustomer) {
    struct Case {
        int dialog;
        bool announced;
        bool sendsCustomer;
    } cases[] = {{12, false, false}, {5, false, false}, {0, true, true}, {-2, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        sent.clear();
        queue->DestroyCurrentCustomer(true);
        dialogs->StartDialog(c.dialog, false, false);
        Seconds(0.2f);
        for (int i = 0; i < 5 && PlayerController::blockGlobal; ++i) Next();
        Frame();
        const bool anyDialogId = !DialogIds().empty();
        EXPECT_EQ(anyDialogId, c.announced);
        phone->CheckNextCustomer();
        Seconds(7.2f);
        EXPECT_EQ(Current() != nullptr, c.sendsCustomer);
    }
}

}  // namespace
