/*
 * Tests how a reaction id sent through ReactionController reaches the ReactionObjects registered
 * for it and runs their bound actions. The fixture builds a controller with a holder object;
 * reactors placed below it are registered in the first frame, so tests step once before they send.
 * The actions call Mark on a Probe, which appends to a static list, and the tests compare its
 * labels, frames and times. Answers come in a later frame than the send, so each send is followed
 * by at least one more step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/flow/GameManager.h"
#include "game/core/PlayerController.h"
#include "game/story/DialogController.h"
#include "game/story/ReactionController.h"
#include "game/story/ReactionObject.h"
#include "tests/support/GameScope.h"
#include "tests/support/SceneText.h"

// What a bound action saw when it ran.
struct Hit {
    std::string label;
    uint64_t frame;
    double time;
    // A copy of Probe::senderState from the moment of the call, so later changes do not alter it.
    int senderState;
};

// The target of bound actions: records every call.
class Probe : public Behaviour {
public:
    // Static, so hits from different probes share one list, and they outlive the world. Every test
    // that uses a Probe has to clear them first.
    static inline std::vector<Hit> hits;
    static inline int senderState = 0;
    void Mark(const std::string& label) { hits.push_back({label, Time::frameCount(), Time::time(), senderState}); }
};

// Makes Mark reachable by its name, which is how a PersistentCall refers to its method.
NG_TYPE(Probe, Behaviour) { t.Method("Mark", &Probe::Mark); }

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Entry {
    std::string id;
    float delay;
    std::vector<std::string> marks;
};

class ReactionTest : public ::testing::Test {
protected:
    GameScope scope;
    void SetUp() override {
        NgRegister_Probe();
        Probe::hits.clear();
        Probe::senderState = 0;
        gm = World::Get().CreateObject("GameManager")->AddComponent<GameManager>();
        controller = World::Get().CreateObject("Reactions")->AddComponent<ReactionController>();
        holder = World::Get().CreateObject("Holder");
        controller->reactionObjectHolder = holder;
        probe = World::Get().CreateObject("Probe")->AddComponent<Probe>();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(kFrame);
    }
    // Component and method are given as text, so a misspelt name is not caught by the compiler.
    static PersistentCall Call(Object* target, const std::string& component, const std::string& method,
                               const std::string& arg) {
        PersistentCall c;
        c.target = target;
        c.component = component;
        c.method = method;
        c.arg = arg;
        c.hasArg = true;
        return c;
    }
    // Only builds the object; the controller registers it in the next frame. The filter is looked
    // at then, so a test that needs a certain game mode sets it before stepping. The returned
    // pointer lets a test add further actions or destroy the object.
    ReactionObject* AddReactor(const std::string& name, GameModes filter, const std::vector<Entry>& entries,
                               SceneObject* parent = nullptr) {
        SceneObject* o = World::Get().CreateObject(name, &(parent ? parent : holder.get())->transform());
        auto r = o->AddComponent<ReactionObject>();
        r->reactionObjectGameMode = filter;
        for (const Entry& e : entries) {
            ReactionObject::ReactionEvent ev;
            ev.reactionID = e.id;
            ev.delay = e.delay;
            for (const std::string& m : e.marks) ev.reactionEvent.persistent.push_back(Call(probe, "Probe", "Mark", m));
            r->allReactions.push_back(std::move(ev));
        }
        return r;
    }
    std::vector<std::string> Seen() const {
        std::vector<std::string> out;
        for (const Hit& h : Probe::hits) out.push_back(h.label);
        return out;
    }

    GameManager* gm = nullptr;
    ReactionController* controller = nullptr;
    Ref<SceneObject> holder;
    Probe* probe = nullptr;
};

using Labels = std::vector<std::string>;

// Order goes by reactor first and by entry within it, and the actions of one entry run in list
// order. The entry for y lies between two for x and must not answer.
TEST_F(ReactionTest, EveryMatchingEntryAnswersInRegistrationAndListOrder) {
    AddReactor("A", GameModes::All, {{"x", 0, {"A1"}}, {"y", 0, {"Ay"}}, {"x", 0, {"A2", "A3"}}});
    AddReactor("B", GameModes::All, {{"x", 0, {"B1"}}});
    Frames(1);
    controller->InvokeReaction("x");
    EXPECT_TRUE(Probe::hits.empty()) << "actions ran inside the send";
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"A1", "A2", "A3", "B1"}));
}

TEST_F(ReactionTest, IdsMatchExactly) {
    AddReactor("A", GameModes::All, {{"Clock", 0, {"hit"}}});
    Frames(1);
    // Covers a different case, a trailing space, a shorter and a longer id and the empty one, so
    // neither trimming nor prefix matching would pass.
    for (const char* id : {"clock", "Clock ", "Cloc", "ClockClicked", ""}) controller->InvokeReaction(id);
    Frames(2);
    EXPECT_TRUE(Probe::hits.empty());
    controller->InvokeReaction("Clock");
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"hit"}));
}

// The longer delay is listed first, so the result shows that delays run side by side and not one
// after the other. An action runs in the first frame at or after its due time, hence the window of
// one frame. 40 frames are about 0.67 seconds, past the longer delay of 0.5.
TEST_F(ReactionTest, EntriesWithTheSameIdEachKeepTheirOwnDelay) {
    AddReactor("A", GameModes::All, {{"x", 0.5f, {"late"}}, {"x", 0.2f, {"early"}}});
    Frames(1);
    double sent = Time::time();
    controller->InvokeReaction("x");
    Frames(40);
    ASSERT_EQ(Seen(), (Labels{"early", "late"}));
    EXPECT_GE(Probe::hits[0].time - sent, 0.2 - 1e-6);
    EXPECT_LT(Probe::hits[0].time - sent, 0.2 + kFrame + 1e-6);
    EXPECT_GE(Probe::hits[1].time - sent, 0.5 - 1e-6);
    EXPECT_LT(Probe::hits[1].time - sent, 0.5 + kFrame + 1e-6);
}

// Sends once from its own Update and changes its state right after, as a sender would.
class Sender : public Behaviour {
public:
    std::string id;
    bool sent = false;
    uint64_t sentInFrame = 0;
    // The state changes only after InvokeReaction returns. An answer run inside the send would
    // record 0, one run afterwards records 1.
    void Update() override {
        if (sent) return;
        sent = true;
        sentInFrame = Time::frameCount();
        ReactionController::instance->InvokeReaction(id);
        Probe::senderState = 1;
    }
};

TEST_F(ReactionTest, AZeroDelayAnswerSeesWhatTheSenderChangedAfterSending) {
    AddReactor("A", GameModes::All, {{"go", 0, {"seen"}}});
    Frames(1);
    auto sender = World::Get().CreateObject("Sender")->AddComponent<Sender>();
    // Set before the next frame, in which the first Update sends the id.
    sender->id = "go";
    Frames(3);
    ASSERT_TRUE(sender->sent);
    ASSERT_EQ(Probe::hits.size(), 1u);
    EXPECT_EQ(Probe::hits[0].senderState, 1);
    EXPECT_GT(Probe::hits[0].frame, sender->sentInFrame);
}

struct FilterCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    GameModes filter;
    GameModes running;
    bool answers;
};

class ModeFilter : public ReactionTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ModeFilter, DecidesWhetherTheObjectIsRegistered) {
    const FilterCase& c = GetParam();
    // Has to be set before the first frame, since the filter is tested when the object registers.
    gm->gameMode = c.running;
    AddReactor("A", c.filter, {{"x", 0, {"hit"}}});
    Frames(1);
    controller->InvokeReaction("x");
    Frames(1);
    EXPECT_EQ(Probe::hits.size(), c.answers ? 1u : 0u);
}

// All lets an object answer in every mode only when it is the filter. As the running mode it is no
// wildcard: a Story object stays silent there.
INSTANTIATE_TEST_SUITE_P(Cases, ModeFilter,
                         ::testing::Values(FilterCase{"all_in_default", GameModes::All, GameModes::All, true},
                                           FilterCase{"all_in_endless", GameModes::All, GameModes::Endless, true},
                                           FilterCase{"endless_in_story", GameModes::Endless, GameModes::Story, false},
                                           FilterCase{"endless_in_endless", GameModes::Endless, GameModes::Endless, true},
                                           FilterCase{"endless_in_relaxing", GameModes::Endless, GameModes::Relaxing, false},
                                           FilterCase{"story_in_default", GameModes::Story, GameModes::All, false},
                                           FilterCase{"relaxing_in_relaxing", GameModes::Relaxing, GameModes::Relaxing, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Switching to the matching mode later does not help, because the object was never registered and
// nothing looks at it again.
TEST_F(ReactionTest, AFilterThatFailedAtRegistrationNeverAnswers) {
    gm->gameMode = GameModes::Story;
    AddReactor("A", GameModes::Endless, {{"x", 0, {"hit"}}});
    Frames(1);
    gm->gameMode = GameModes::Endless;
    controller->InvokeReaction("x");
    Frames(2);
    EXPECT_TRUE(Probe::hits.empty());
}

TEST_F(ReactionTest, TheFilterIsTestedAgainWhenTheDelayEnds) {
    gm->gameMode = GameModes::Endless;
    AddReactor("A", GameModes::Endless, {{"x", 0.2f, {"hit"}}});
    Frames(1);
    controller->InvokeReaction("x");
    Frames(3);
    gm->gameMode = GameModes::Story;
    Frames(20);
    EXPECT_TRUE(Probe::hits.empty());
}

// The controller has registered the object in the first frame, and the call by hand adds a second
// listener. Registration does not look for an earlier one.
TEST_F(ReactionTest, RegisteringTwiceAnswersTwice) {
    auto r = AddReactor("A", GameModes::All, {{"x", 0, {"hit"}}});
    Frames(1);
    r->SetupReactionObject();
    controller->InvokeReaction("x");
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"hit", "hit"}));
}

// Inner comes first because its group was created before Later, and switching the group off does
// not hide it from the search. Outside has the same id but lies beyond the holder, so only two
// listeners are counted.
TEST_F(ReactionTest, InactiveObjectsBelowTheHolderAreRegisteredInHierarchyOrder) {
    SceneObject* group = World::Get().CreateObject("Group", &holder->transform());
    AddReactor("Inner", GameModes::All, {{"x", 0, {"inner"}}}, group);
    AddReactor("Later", GameModes::All, {{"x", 0, {"later"}}});
    group->SetActive(false);
    auto outside = World::Get().CreateObject("Outside")->AddComponent<ReactionObject>();
    outside->allReactions.push_back({"x", 0, {}});
    Frames(1);
    EXPECT_EQ(controller->reactionEvent.listenerCount(), 2u);
    controller->InvokeReaction("x");
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"inner", "later"}));
}

// The listener accepts every mode, so what decides here is the filter of the object that sends.
TEST_F(ReactionTest, ForcedReactionsRespectTheSendersFilter) {
    gm->gameMode = GameModes::Story;
    auto storyOnly = AddReactor("Story", GameModes::Story, {});
    auto endlessOnly = AddReactor("Endless", GameModes::Endless, {});
    AddReactor("Listener", GameModes::All, {{"chained", 0, {"chained"}}});
    Frames(1);
    endlessOnly->ForceInvokeReactionWithID("chained");
    Frames(2);
    EXPECT_TRUE(Probe::hits.empty());
    storyOnly->ForceInvokeReactionWithID("chained");
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"chained"}));
}

// The first entry marks the probe and then sends the second id from within an action. That send is
// also deferred, so a chain advances by one link per frame.
TEST_F(ReactionTest, ABoundForcedReactionChainsIntoTheNextFrame) {
    auto first = AddReactor("First", GameModes::All, {{"start", 0, {"first"}}});
    first->allReactions[0].reactionEvent.persistent.push_back(
        Call(first, "ReactionObject", "ForceInvokeReactionWithID", "second"));
    AddReactor("Second", GameModes::All, {{"second", 0, {"second"}}});
    Frames(1);
    controller->InvokeReaction("start");
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"first"}));
    Frames(1);
    ASSERT_EQ(Seen(), (Labels{"first", "second"}));
    EXPECT_EQ(Probe::hits[1].frame, Probe::hits[0].frame + 1);
}

TEST_F(ReactionTest, PausingHoldsPendingActions) {
    AddReactor("A", GameModes::All, {{"x", 0.1f, {"hit"}}});
    Frames(1);
    controller->InvokeReaction("x");
    Frames(3);
    // The 120 steps at scale 0 would be two seconds of play, far beyond the delay, so a pending
    // action that counted real time would show up.
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_TRUE(Probe::hits.empty());
    // 0.1 s of play is 6 frames: 3 before the pause, 3 after it.
    Time::SetTimeScale(1);
    // That makes 5 frames of play, one short of the delay. The next two reach the sixth with one
    // to spare for rounding.
    Frames(2);
    EXPECT_TRUE(Probe::hits.empty());
    Frames(2);
    EXPECT_EQ(Seen(), (Labels{"hit"}));
}

// The wait does not belong to the answering object, so switching that object off leaves the action
// pending.
TEST_F(ReactionTest, DeactivatingTheAnsweringObjectDoesNotCancelItsActions) {
    auto r = AddReactor("A", GameModes::All, {{"x", 0.2f, {"hit"}}});
    Frames(1);
    controller->InvokeReaction("x");
    r->gameObject().SetActive(false);
    Frames(20);
    EXPECT_EQ(Seen(), (Labels{"hit"}));
}

TEST_F(ReactionTest, ADestroyedObjectKeepsAnsweringWithActionsOnLiveTargets) {
    // A customer registers itself from outside the holder and later leaves.
    SceneObject* customer = World::Get().CreateObject("Customer");
    auto own = customer->AddComponent<Probe>();
    auto r = customer->AddComponent<ReactionObject>();
    ReactionObject::ReactionEvent ev;
    ev.reactionID = "dialog3";
    // One action aims at the customer's own probe and one at the probe of the scene. Once the
    // customer is gone the first is skipped without stopping the second.
    ev.reactionEvent.persistent = {Call(own, "Probe", "Mark", "own"), Call(probe, "Probe", "Mark", "scene")};
    r->allReactions.push_back(ev);
    Frames(1);
    // Registration has to come before Destroy; the customer is not below the holder, so the
    // controller does not find it.
    r->SetupReactionObject();
    Destroy(customer);
    Frames(1);
    controller->InvokeReaction("dialog3");
    Frames(1);
    EXPECT_EQ(Seen(), (Labels{"scene"}));
}

// Unlike the test above, the object dies between the send and the end of the delay. Its action
// targets the fixture's probe, which is still alive, and has to run.
TEST_F(ReactionTest, AnObjectDestroyedWhileWaitingStillRunsItsActions) {
    auto r = AddReactor("A", GameModes::All, {{"x", 0.2f, {"hit"}}});
    Frames(1);
    controller->InvokeReaction("x");
    Destroy(&r->gameObject());
    Frames(20);
    EXPECT_EQ(Seen(), (Labels{"hit"}));
}

TEST_F(ReactionTest, AnUnansweredIdDoesNothingAndLogsNothing) {
    AddReactor("A", GameModes::All, {{"x", 0, {"hit"}}});
    Frames(1);
    int lines = 0;
    int listener = Debug::AddListener([&](const std::string&, LogType) { ++lines; });
    controller->InvokeReaction("nobody");
    Frames(2);
    // Removed before the test ends, because the callback holds a reference to the local counter.
    Debug::RemoveListener(listener);
    EXPECT_EQ(lines, 0);
    EXPECT_TRUE(Probe::hits.empty());
}

TEST_F(ReactionTest, WithoutAControllerNothingRegistersOrSends) {
    Destroy(&controller->gameObject());
    // Lets the destruction take effect; only then is the instance expected to be null. Registering
    // and sending must both cope with that.
    Frames(1);
    ASSERT_EQ(ReactionController::instance, nullptr);
    auto r = AddReactor("A", GameModes::All, {{"x", 0, {"hit"}}});
    r->SetupReactionObject();
    r->ForceInvokeReactionWithID("x");
    Frames(2);
    EXPECT_TRUE(Probe::hits.empty());
}

// Builds the same wiring from scene text: references by name, a filter, a delay and a bound call.
// Both reactors share one id and the running mode is Endless, so only the first may answer. Ten
// frames are about 0.17 seconds, past its delay of 0.1.
TEST(ReactionContent, ReactionWiringLoadsFromAScene) {
    NgRegister_Probe();
    GameScope scope;
    Probe::hits.clear();
    const char* text = R"({"objects": [
        {"name": "GameManager", "components": [{"type": "GameManager", "gameMode": "Endless"}]},
        {"name": "Probe", "components": [{"type": "Probe"}]},
        {"name": "Reactions", "components": [{"type": "ReactionController", "reactionObjectHolder": {"ref": "Holder"}}]},
        {"name": "Holder", "children": [
            {"name": "Lights", "components": [{"type": "ReactionObject", "reactionObjectGameMode": "Endless",
                "allReactions": [{"reactionID": "TurnOffLights", "delay": 0.1,
                    "reactionEvent": [{"target": {"ref": "Probe"}, "component": "Probe", "method": "Mark", "arg": "off"}]}]}]},
            {"name": "StoryOnly", "components": [{"type": "ReactionObject", "reactionObjectGameMode": "Story",
                "allReactions": [{"reactionID": "TurnOffLights",
                    "reactionEvent": [{"target": {"ref": "Probe"}, "component": "Probe", "method": "Mark", "arg": "story"}]}]}]}
        ]}]})";
    ASSERT_TRUE(OpenSceneText("reactions.json", text, "Reactions", 0));
    for (int i = 0; i < 2; ++i) World::Get().Step(kFrame);
    ASSERT_NE(ReactionController::instance, nullptr);
    ReactionController::instance->InvokeReaction("TurnOffLights");
    for (int i = 0; i < 10; ++i) World::Get().Step(kFrame);
    ASSERT_EQ(Probe::hits.size(), 1u);
    EXPECT_EQ(Probe::hits[0].label, "off");
}

// The action targets the ReactionObject that holds it and passes a number, where Mark takes text.
// The scene text has no GameManager and the reactor names no mode, and the reaction still has to
// run.
TEST(ReactionContent, AReactionCanStartADialog) {
    GameScope scope;
    const char* text = R"({"objects": [
        {"name": "Dialogs", "components": [{"type": "DialogController", "allDialogs": [
            {"dialogID": 5, "dialogName": "5 greeting", "dialogsChildTexts": [{"dialogText": "Hello there", "mainText": true}]}]}]},
        {"name": "Reactions", "components": [{"type": "ReactionController", "reactionObjectHolder": {"ref": "Holder"}}]},
        {"name": "Holder", "children": [
            {"name": "Greeter", "components": [{"type": "ReactionObject", "allReactions": [{"reactionID": "Greet",
                "reactionEvent": [{"target": {"ref": "Holder/Greeter"}, "component": "ReactionObject", "method": "StartDialog", "arg": 5}]}]}]}
        ]}]})";
    ASSERT_TRUE(OpenSceneText("greeting.json", text, "Greeting", 0));
    for (int i = 0; i < 2; ++i) World::Get().Step(kFrame);
    // Cleared first, so that the block seen at the end comes from the dialog and is not left from
    // before.
    PlayerController::blockGlobal = false;
    ReactionController::instance->InvokeReaction("Greet");
    for (int i = 0; i < 3; ++i) World::Get().Step(kFrame);
    EXPECT_EQ(DialogController::instance->GetLastDialogID(), 5);
    EXPECT_TRUE(PlayerController::blockGlobal) << "the dialog holds the player";
}

}  // namespace
