#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/loc/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/TextGraphic.h"
#include "game/core/GrabObject.h"
#include "game/core/PlayerController.h"
#include "game/flow/DialogCustomer.h"
#include "game/flow/GameManager.h"
#include "tests/support/TestScreens.h"
#include "game/story/DialogController.h"
#include "game/story/ReactionController.h"
#include "game/story/StickyNote.h"
#include "game/ui/LanguageController.h"
#include "tests/support/GameScope.h"

namespace {

// Texts grow by one letter a frame, so step counts in these tests can be read as letters: "Hello
// there" needs 11 frames.
constexpr double kFrame = 1.0 / 60.0;
using Ev = std::tuple<int, int, bool, bool>;

// A customer at the counter that pays the way customers do: coins after 1.4 s, clicks blocked.
class PayingCustomer : public DialogCustomer {
public:
    int id = 0;
    int pays = 0;
    int GetCustomerID() const override { return id; }
    void PlayInteractAnim() override {
        ++pays;
        // At 60 frames a second the 1.4 s are 84 frames. Nothing in this class lifts the block set
        // below; the test of the coins expects it to be gone once they are shown.
        if (GameManager::instance) GameManager::instance->ShowCoins(1.4f);
        DialogController::blockSkipDialog = true;
    }
};

// Starts a dialog on the click that presses it, as a customer or a note does.
class Starter : public Behaviour {
public:
    int id = 0;
    bool skip = false;
    // Does not ask whether a dialog is running, so while enabled it starts its dialog anew on each
    // click. Tests switch it off right after the click they need.
    void Update() override {
        if (Input::GetMouseButtonDown(0)) DialogController::instance->StartDialog(id, false, skip);
    }
};

// The position after Key is the language number used by the localization test: en is 0, fr is 1
// and ar is 14.
const char* kLocales = "Key,en,fr,de,ru,es,pt-BR,it,ja,zh-Hans,ko,pl,tr,uk,nl,ar,cs,sr-Cyrl";

// Builds one table line with just English, French and Arabic filled. The loop leaves the twelve
// languages from de to nl empty, and the two commas at the end do the same for cs and sr-Cyrl.
// Texts are not quoted, so a comma inside one would shift the columns after it.
std::string Row(const std::string& key, const std::string& en, const std::string& fr, const std::string& ar) {
    std::string r = key + "," + en + "," + fr;
    for (int i = 0; i < 12; ++i) r += ",";
    r += "," + ar + ",,";
    return r;
}

class DialogTest : public ::testing::Test {
protected:
    // Outlives the scope, which unregisters it after the world has gone.
    TestScreens screens;
    GameScope scope;
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing to each
        // other's table.
        dir = std::filesystem::path(NG_TEST_ARTIFACTS) / ("dialog-loc" + std::string("-") + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The stream is a temporary that closes at the end of this statement, so the table is
        // complete on disk before Localization reads it.
        std::ofstream(dir / "LocTable.csv") << kLocales << "\n"
                                            << Row("Hello there", "Hello there", "Bonjour", "\u0645\u0631\u062d\u0628\u0627") << "\n"
                                            << Row("One burger", "One burger please", "Un burger", "") << "\n";
        Localization::Initialize(dir.string());
        GameScreens::current = &screens;

        // Created before the controller so that it updates first. It stays disabled, or the clicks
        // of other tests would start its dialog.
        starter = World::Get().CreateObject("Starter")->AddComponent<Starter>();
        starter->SetEnabled(false);
        SceneObject* o = World::Get().CreateObject("Dialogs");
        dc = o->AddComponent<DialogController>();
        text = World::Get().CreateObject("DialogText", &o->transform())->AddComponent<Text>();
        dc->dialogTextNormal = text;
        dc->charactersInfo = {{"narrator", Color(1, 1, 1, 1)}, {"cook", Color(1, 0.5f, 0, 1)}, {"guest", Color(0, 0.2f, 1, 1)}};
        // An event holds the dialog id, the index of the text, whether the dialog has ended, and
        // whether the next customer is held back.
        dc->dialogDoneEvent.AddListener([this](int d, int c, bool last, bool stop) { events.emplace_back(d, c, last, stop); });
        Step();
    }

    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    // Takes two frames, one for the press and one for the release, so letters keep appearing
    // during a click.
    static void Click() {
        InputDevices::InjectMouseButton(0, true);
        Step();
        InputDevices::InjectMouseButton(0, false);
        Step();
    }
    // Starts and lets the letters of the first text through.
    void StartAndType(int id, bool skip = false) {
        dc->StartDialog(id, false, skip);
        // Forty frames are more than the longest text here needs: "One burger please" has 17
        // letters.
        Step(40);
    }
    DialogObject& Add(int id, std::vector<bool> mains, std::vector<std::string> texts = {}) {
        DialogObject d;
        d.dialogID = id;
        d.dialogName = std::to_string(id) + " test";
        for (size_t i = 0; i < mains.size(); ++i) {
            DialogTextObject t;
            t.mainText = mains[i];
            t.dialogText = i < texts.size() ? texts[i] : "line " + std::to_string(i);
            d.dialogsChildTexts.push_back(t);
        }
        dc->allDialogs.push_back(d);
        return dc->allDialogs.back();
    }
    // The field holds the full text from the first letter on, with the letters still to come drawn
    // fully transparent. After two letters of "Hello there", visible is "He" and hidden is "llo
    // there".
    static std::string Shown(const std::string& colorHex, const std::string& visible, const std::string& hidden) {
        return "<color=#" + colorHex + ">" + visible + "</color><color=#00000000>" + hidden + "</color>";
    }
    bool Logged(const std::string& part) const {
        for (auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    DialogController* dc = nullptr;
    Text* text = nullptr;
    Starter* starter = nullptr;
    std::vector<Ev> events;
    // Refers to the scope's own log, so clearing it here empties that log too.
    std::vector<std::string>& logged = scope.log;
};

TEST_F(DialogTest, ThreeTextsRaiseEveryStartThenTheEndInOrder) {
    // The flag is set on the dialog, yet it shows up just in the end event: the three start events
    // carry false.
    Add(12, {true, false, true}).stopNextCustomer = true;
    dc->StartDialog(12, false, false);
    EXPECT_EQ(events, (std::vector<Ev>{{12, 0, false, false}}));
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_TRUE(Logged("Trying to play 12"));
    Step(10);
    Click();
    // Text 1 has had two frames for its six letters when this click comes. The click still moves
    // on to text 2; it does not complete the unfinished text first.
    Click();
    EXPECT_EQ(events, (std::vector<Ev>{{12, 0, false, false}, {12, 1, false, false}, {12, 2, false, false}}));
    EXPECT_TRUE(PlayerController::blockGlobal);
    Step(10);
    EXPECT_EQ(text->text, Shown("FFFFFF", "line 2", ""));
    Click();
    // The end event repeats the index of the last text, 2, and differs from that text's start
    // event by its flags.
    EXPECT_EQ(events.back(), Ev(12, 2, true, true));
    EXPECT_EQ(events.size(), 4u);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_FALSE(text->gameObject().activeSelf());
    // One hide at the start and one show at the end, with no further calls as the texts change.
    EXPECT_EQ(screens.crosshair, (std::vector<bool>{false, true}));
    Click();  // idle: a click does nothing
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(DialogTest, EachDialogIsLoggedOnceHoweverOftenItsTextsShow) {
    Add(12, {true, true, true});
    Add(13, {true});
    // The second round replays dialogs already seen. Dialog 12 takes three clicks and dialog 13
    // takes one, so the loop below stops as soon as the dialog is over.
    for (int round = 0; round < 2; ++round) {
        for (int id : {12, 13}) {
            StartAndType(id);
            for (int i = 0; i < 3 && dc->isDialogActive(); ++i) Click();
            ASSERT_FALSE(dc->isDialogActive());
        }
    }
    for (int id : {12, 13}) {
        SCOPED_TRACE(id);
        const std::string line = "Trying to play " + std::to_string(id);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), line), 1);
    }
}

TEST_F(DialogTest, ReplaysShowOnlyTheMainTexts) {
    struct Case {
        std::vector<bool> mains;
        bool onlyLastText;
        std::vector<Ev> replay;
    };
    // In the first case text 1 is not main, so the replay goes from 0 to 2. The end event carries
    // the index of the dialog's last text even if that text was skipped: in the fourth case the
    // replay ends with 2 after showing 0 and 1. There the asked-for start, text 2, is not main, so
    // the replay begins at text 0.
    const Case cases[] = {
        {{true, false, true}, false, {{3, 0, false, false}, {3, 2, false, false}, {3, 2, true, false}}},
        // Starting on a text that is not main jumps to the first main text.
        {{false, true, false}, false, {{3, 1, false, false}, {3, 2, true, false}}},
        // No main text at all: from text 0, and the rest are skipped.
        {{false, false}, false, {{3, 0, false, false}, {3, 1, true, false}}},
        {{true, true, false}, true, {{3, 0, false, false}, {3, 1, false, false}, {3, 2, true, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.mains) + (c.onlyLastText ? " from the last text" : ""));
        dc->allDialogs.clear();
        Add(3, c.mains);
        StartAndType(3);
        // A first run shows main and other texts alike, so one click for each text ends it. It has
        // to finish, since a dialog counts as shown just after its end.
        for (size_t i = 0; i < c.mains.size(); ++i) {
            Click();
            Step(10);
        }
        ASSERT_TRUE(dc->allDialogs[0].GetDialogShown());
        events.clear();
        std::vector<std::string> texts;
        dc->StartDialog(3, c.onlyLastText, false);
        // Stops at the end event. The limit of six keeps a replay that does not end from hanging
        // the test.
        for (int i = 0; i < 6 && !(events.size() && std::get<2>(events.back())); ++i) {
            Step(10);
            texts.push_back(text->text);
            Click();
        }
        EXPECT_EQ(events, c.replay);
        for (size_t i = 0; i < c.mains.size(); ++i) {
            bool reached = false;
            // End events are left out because they name the last text even if it was not on
            // screen.
            for (auto& [d, idx, last, stop] : c.replay) reached |= !last && idx == int(i);
            bool seen = false;
            for (auto& t : texts) seen |= t == Shown("FFFFFF", "line " + std::to_string(i), "");
            EXPECT_EQ(seen, reached) << "text " << i;
        }
        Step(2);
    }
}

TEST_F(DialogTest, RandomDialogShowsOneOfItsTextsAndEndsWithTheNextClick) {
    Add(8, {false, false, false}, {"a", "b", "c"}).playOnRandom = true;
    // A fixed seed repeats the same draws on each run of the test, so whether 30 runs reach the
    // three texts does not vary.
    Random::InitState(99);
    std::set<std::string> seen;
    for (int run = 0; run < 30; ++run) {
        events.clear();
        StartAndType(8);
        seen.insert(text->text);
        Click();
        // The events report index 0 whichever text was drawn, so the choice can be seen just in
        // the text field.
        ASSERT_EQ(events, (std::vector<Ev>{{8, 0, false, false}, {8, 0, true, false}}));
    }
    EXPECT_EQ(seen, (std::set<std::string>{Shown("FFFFFF", "a", ""), Shown("FFFFFF", "b", ""), Shown("FFFFFF", "c", "")}));
}

TEST_F(DialogTest, TheFirstClickIsSwallowedWhenAskedFor) {
    Add(4, {true, true});
    // The dialog starts here without a click in the same frame, so the request to ignore one is
    // still open 40 frames later and uses up the next click. The click after that moves on.
    StartAndType(4, true);
    Click();
    EXPECT_EQ(events.size(), 1u);
    Click();
    EXPECT_EQ(events.back(), Ev(4, 1, false, false));
}

TEST_F(DialogTest, TheClickThatStartsADialogCannotEndIt) {
    // The starter updates before the controller, so the controller sees the starting click.
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "first click ignored" : "first click counted");
        dc->allDialogs.clear();
        events.clear();
        Add(6, {true});
        starter->id = 6;
        starter->skip = skip;
        starter->SetEnabled(true);
        // This one click starts the dialog. With skip set, it is also the click that gets ignored,
        // so in both rounds the next click ends the one-text dialog.
        Click();
        starter->SetEnabled(false);
        EXPECT_EQ(events, (std::vector<Ev>{{6, 0, false, false}}));
        Step(10);
        Click();
        EXPECT_EQ(events.back(), Ev(6, 0, true, false));
        Step();
    }
}

TEST_F(DialogTest, ADoublePressOnWhatStartsADialogLeavesItsFirstTextShown) {
    struct Case {
        const char* name;
        bool startedLater;  // started a frame after the press, asking for the next click to be ignored
        int framesBetween;  // from the first press's release to the second press
    } cases[] = {
        {"quick double press", false, 1},
        {"slower double press", false, 6},
        {"quick double press, dialog started after the press", true, 1},
        {"slower double press, dialog started after the press", true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc->allDialogs.clear();
        events.clear();
        Add(6, {true, true});
        if (c.startedLater) {
            // Nothing listens to this press. The dialog is started by hand afterwards and told to
            // ignore the next click, which is the second press.
            Click();
            dc->StartDialog(6, false, true);
        } else {
            starter->id = 6;
            starter->SetEnabled(true);
            Click();
            starter->SetEnabled(false);
        }
        // The first Click already includes a release frame. With framesBetween at 6, the second
        // press therefore comes eight frames after the first, and it is still ignored.
        Step(c.framesBetween);
        Click();
        EXPECT_EQ(events, (std::vector<Ev>{{6, 0, false, false}})) << "the second press skipped the first text";
        Step(10);
        Click();
        EXPECT_EQ(events.back(), Ev(6, 1, false, false)) << "the next press after it moves the dialog on";
        Step(10);
        Click();
        EXPECT_EQ(events.back(), Ev(6, 1, true, false));
        Step(2);
    }
}

TEST_F(DialogTest, TheClickThatPressedSomethingIsTheOneSwallowedWhicheverUpdatesFirst) {
    // This starter updates after the controller: the controller has looked at the frame's click
    // before the dialog exists.
    Starter* late = World::Get().CreateObject("LateStarter")->AddComponent<Starter>();
    // Added after the controller, unlike the fixture's own starter, which is what gives it the
    // later update.
    late->id = 6;
    late->skip = true;
    Add(6, {true, true});
    // The starting click counts as the ignored one although the controller had already passed it
    // in this frame. If the request stayed open, the next click would be swallowed as well and
    // text 0 would remain.
    Click();
    // Left enabled, it would start dialog 6 again on the next click instead of letting it move on.
    late->SetEnabled(false);
    ASSERT_EQ(events, (std::vector<Ev>{{6, 0, false, false}}));
    Step(10);
    Click();
    EXPECT_EQ(events.back(), Ev(6, 1, false, false)) << "the player's next click moves the dialog on";
}

TEST_F(DialogTest, EveryDeviceThePlayerPlaysWithMovesADialogOn) {
    const int pad = InputDevices::InjectGamepadAdded();
    struct Case {
        const char* name;
        std::function<void(bool)> press;
    } cases[] = {
        {"left mouse button", [](bool down) { InputDevices::InjectMouseButton(0, down); }},
        {"gamepad south", [pad](bool down) { InputDevices::InjectGamepadButton(pad, GamepadButton::South, down); }},
        {"Enter", [](bool down) { InputDevices::InjectKey(KeyCode::Return, down); }},
        {"keypad Enter", [](bool down) { InputDevices::InjectKey(KeyCode::KeypadEnter, down); }},
        {"Space", [](bool down) { InputDevices::InjectKey(KeyCode::Space, down); }},
        {"tap", [](bool down) { InputDevices::InjectTouch(3, down ? TouchPhase::Began : TouchPhase::Ended, {400, 300}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dc->allDialogs.clear();
        events.clear();
        Add(9, {true, true});
        StartAndType(9);
        // Press and release each get a frame of their own, so that the second press below is a new
        // one and not a button still held down.
        c.press(true);
        Step();
        c.press(false);
        Step();
        EXPECT_EQ(events.back(), Ev(9, 1, false, false));
        Step(10);
        c.press(true);
        Step();
        c.press(false);
        Step();
        EXPECT_EQ(events.back(), Ev(9, 1, true, false));
        Step(2);
    }
}

TEST_F(DialogTest, ClicksWaitForTheCoinsOfAPayingCustomer) {
    GameManager* gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
    SceneObject* coins = World::Get().CreateObject("Coins");
    coins->SetActive(false);
    gm->coins = coins;
    PayingCustomer customer;
    customer.id = 2;
    DialogCustomer::current = &customer;
    // Text 1 is the paid one. Its speaker is set to -1, so its colour comes from customer 2, the
    // guest: a green of 0.2 is 33 in hex, which gives 0033FF.
    DialogObject& d = Add(30, {true, true, true}, {"One burger", "Hello there", "line 2"});
    d.dialogsChildTexts[1].payAnim = true;
    d.dialogsChildTexts[1].characterID = -1;
    StartAndType(30);
    EXPECT_EQ(customer.pays, 0);
    Click();
    Step();
    EXPECT_EQ(customer.pays, 1);
    EXPECT_TRUE(DialogController::blockSkipDialog);
    // Each round takes 12 frames, so the three clicks fall within about 0.65 s of the text's
    // start. That is well before the coins, and none of them may move the dialog.
    for (int i = 0; i < 3; ++i) {
        Click();
        Step(10);
    }
    EXPECT_EQ(events.back(), Ev(30, 1, false, false));
    EXPECT_EQ(text->text, Shown("0033FF", "Hello there", ""));
    // With these 60 frames about 99 have passed since the text began, which is 1.65 s.
    Step(60);  // the coins come 1.4 s after the text began
    EXPECT_TRUE(coins->activeSelf());
    EXPECT_FALSE(DialogController::blockSkipDialog);
    Click();
    EXPECT_EQ(events.back(), Ev(30, 2, false, false));
}

TEST_F(DialogTest, PhoneCallsSendPhoneEndOnceAtTheirEnd) {
    auto* rc = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
    std::vector<std::string> sent;
    rc->reactionEvent.AddListener([&](std::string id) { sent.push_back(id); });
    Add(-1, {true, true}).phoneCall = true;
    Add(2, {true});
    StartAndType(-1);
    Click();
    Step(10);
    EXPECT_TRUE(sent.empty());
    Click();
    EXPECT_EQ(sent, (std::vector<std::string>{"PhoneEnd"}));
    // The call is over, so this click finds no dialog and must not send a second PhoneEnd.
    Click();
    // Dialog 2 is not marked as a phone call, so its end adds nothing to sent.
    StartAndType(2);
    Click();
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(DialogTest, LettersAppearOnePerFrameInTheSpeakersColour) {
    PayingCustomer customer;
    customer.id = 1;
    struct Case {
        int characterID;
        bool customerHere;
        std::string hex;
        bool warned;
    };
    // Id 2 picks the third entry, the guest. An id of -1 asks the current customer, whose id 1
    // gives the cook: a green of 0.5 becomes 80 in hex. With no customer, or with an id past the
    // three entries such as 7, the text falls back to white and a warning is logged.
    const Case cases[] = {{2, false, "0033FF", false}, {-1, true, "FF8000", false}, {-1, false, "FFFFFF", true}, {7, false, "FFFFFF", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("character " + std::to_string(c.characterID));
        dc->allDialogs.clear();
        logged.clear();
        DialogCustomer::current = c.customerHere ? &customer : nullptr;
        Add(1, {true}, {"Hello there"}).dialogsChildTexts[0].characterID = c.characterID;
        dc->StartDialog(1, false, false);
        EXPECT_FALSE(text->gameObject().activeSelf());
        Step();  // the end of the starting frame shows the first letter
        EXPECT_TRUE(text->gameObject().activeSelf());
        const std::string full = "Hello there";
        // Each pass expects one more letter than the last: first "H" with "ello there" hidden,
        // then "He", up to the full 11. The check after the loop comes one frame later and shows
        // that nothing further is added.
        for (size_t k = 1; k <= full.size(); ++k) {
            ASSERT_EQ(text->text, Shown(c.hex, full.substr(0, k), full.substr(k))) << k;
            Step();
        }
        EXPECT_EQ(text->text, Shown(c.hex, full, ""));
        EXPECT_EQ(Logged("shown in white"), c.warned);
        Click();
        Step();
    }
}

TEST_F(DialogTest, TextsAreLocalizedAndShapedForArabic) {
    auto* lc = World::Get().CreateObject("Language")->AddComponent<LanguageController>();
    struct Case {
        int language;
        std::string entry;
        std::string shown;
    };
    // An entry is the key into the table. One that is not in the table is shown as it stands, and
    // Arabic is shaped by ArabicFixer before it is shown.
    const Case cases[] = {
        {0, "Hello there", "Hello there"},
        {1, "Hello there", "Bonjour"},
        {1, "Not in the table", "Not in the table"},
        {14, "Hello there", ArabicFixer::Fix("\u0645\u0631\u062d\u0628\u0627", true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + " in language " + std::to_string(c.language));
        PlayerPrefs::SetInt("languagePref", c.language);
        lc->ChangeLanguage(c.language);
        Step(2);
        dc->allDialogs.clear();
        Add(1, {true}, {c.entry});
        StartAndType(1);
        EXPECT_EQ(text->text, Shown("FFFFFF", c.shown, ""));
        // Returns the table's plain string: for Arabic the letters are not yet shaped, so it
        // differs from the shown text in that language.
        EXPECT_EQ(dc->ChangeStringReference(c.entry), c.language == 14 ? "\u0645\u0631\u062d\u0628\u0627" : c.shown);
        Click();
    }
}

TEST_F(DialogTest, ANewDialogReplacesTheRunningOneWithoutAnEndEvent) {
    Add(1, {true, true}, {"Hello there", "line 1"});
    Add(2, {true}, {"One burger"});
    StartAndType(1);
    EXPECT_EQ(dc->GetLastDialogID(), 1);
    // Dialog 1 is still on its first text here. It gives way at once, so events hold its start and
    // no end.
    dc->StartDialog(2, false, false);
    Step(40);
    EXPECT_EQ(text->text, Shown("FFFFFF", "One burger please", ""));
    EXPECT_EQ(dc->GetLastDialogID(), 2);
    Click();
    EXPECT_EQ(events, (std::vector<Ev>{{1, 0, false, false}, {2, 0, false, false}, {2, 0, true, false}}));
    // A replaced dialog does not count as shown, so its next run is a first run with the texts
    // that are not main included.
    EXPECT_FALSE(dc->allDialogs[0].GetDialogShown());
}

TEST_F(DialogTest, AnUnknownDialogIsLoggedAndLeavesThePlayerFree) {
    EXPECT_EQ(dc->GetLastDialogID(), DialogController::kNoDialog);
    // A dialog without texts is treated like an unknown id: one log line that names the id, no
    // event, no hold on the player, and no change to the last dialog id.
    Add(1, {});
    for (int id : {99, 1}) {
        logged.clear();
        dc->StartDialog(id, false, true);
        Step(3);
        EXPECT_TRUE(events.empty());
        EXPECT_FALSE(PlayerController::blockGlobal);
        EXPECT_TRUE(text->text.empty());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(std::to_string(id)), std::string::npos) << logged[0];
    }
    EXPECT_EQ(dc->GetLastDialogID(), DialogController::kNoDialog);
}

TEST_F(DialogTest, DialogIdsComeFromTheFirstWordOfTheirNames) {
    struct Case {
        std::string name;
        int id;
    };
    // The first word has to be a whole number, sign allowed. "12abc" fails because of its letters,
    // and a leading blank leaves the first word empty. A failed name gets the id -1.
    const Case cases[] = {{"12 Customer order", 12}, {"-3 phone", -3}, {"+4 note", 4}, {"7", 7},
                          {"Phone call", -1},      {"", -1},         {"12abc day", -1}, {" 5 leading blank", -1}};
    dc->allDialogs.clear();
    for (const Case& c : cases) {
        DialogObject d;
        d.dialogName = c.name;
        // A value that no case expects, so an id left unwritten would fail the comparison.
        d.dialogID = 1000;
        dc->allDialogs.push_back(d);
    }
    logged.clear();
    dc->GetIDsFromName();
    int failures = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(dc->allDialogs[i].dialogID, cases[i].id) << '"' << cases[i].name << '"';
        // Counts the names that cannot be read, four in this list. A dialog really named "-1"
        // would have the same id without being a failure, hence the second condition.
        failures += cases[i].id == -1 && cases[i].name != "-1";
    }
    int cantGet = 0;
    for (auto& l : logged) cantGet += l == "CANT GET INT!!!";
    EXPECT_EQ(cantGet, failures);
}

TEST_F(DialogTest, TheFirstDialogWithAnIdIsTheOneUsed) {
    Add(5, {true}, {"Hello there"});
    Add(5, {true}, {"One burger"});
    // Starts at a value that neither lookup gives, so both results, 0 for a match and -1 for none,
    // must have been written by the call.
    int pos = 7;
    EXPECT_EQ(dc->getDialogObject(5, pos), &dc->allDialogs[0]);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(dc->getDialogObject(6, pos), nullptr);
    EXPECT_EQ(pos, -1);
    StartAndType(5);
    EXPECT_EQ(text->text, Shown("FFFFFF", "Hello there", ""));
}

TEST_F(DialogTest, PressingANoteShowsItsDialogWithThePressingClickIgnored) {
    Add(52, {true, true}, {"Hello there", "One burger"});
    StickyNote* note = World::Get().CreateObject("Note")->AddComponent<StickyNote>();
    note->dialogID = 52;
    Step();
    note->canInteract = false;
    // A note that cannot be interacted with ignores the press and starts nothing.
    note->Press();
    EXPECT_TRUE(events.empty());
    note->canInteract = true;
    note->Press();
    EXPECT_EQ(events, (std::vector<Ev>{{52, 0, false, false}}));
    EXPECT_TRUE(PlayerController::blockGlobal);
    // Press was called directly, with no mouse click in that frame, so the ignored click is still
    // to come: the first Click below is swallowed and the second moves on.
    Step(20);
    Click();
    EXPECT_EQ(events.size(), 1u);
    Click();
    EXPECT_EQ(events.back(), Ev(52, 1, false, false));
}

TEST_F(DialogTest, EveryTextEntryIsOfferedOnceForTheStringTable) {
    Add(1, {true, true}, {"Hello there", "One burger"});
    Add(2, {true, true, true}, {"One burger", "", "line 9"});
    // Five texts give three entries in the order they first appear: the second "One burger" is
    // dropped and the empty text is left out.
    EXPECT_EQ(dc->GenerateLocalization(), (std::vector<std::string>{"Hello there", "One burger", "line 9"}));
}

}  // namespace
