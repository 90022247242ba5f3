/*
 * Checks coroutine tasks that a behaviour owns: when they start, in which part of a frame each
 * kind of wait resumes, and what ends them early. StartTask runs a task at once up to its first
 * wait, and later frames resume it from the scheduler, so the expected counts include that first
 * run. Steps are written to the shared journal with their frame number, where 0 means before the
 * first frame. Stopping a task, or destroying or deactivating its owner, keeps it from resuming.
 */
#include "tests/engine/scene/SceneFixture.h"

namespace {

class Host : public Behaviour {};

// A step log shared by the tasks of a test: "<what>@<frame>".
std::vector<std::string>& Steps() { return Journal(); }
void Step(const std::string& what) { Steps().push_back(what + "@" + std::to_string(Time::frameCount())); }

// Counts once at the start and once per resume, so after f frames the count is f + 1.
Task Ticker(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame();
    }
}

Task SecondsThenFlag(float s, bool* done) {
    co_await WaitForSeconds(s);
    *done = true;
}

Task RealtimeThenFlag(float s, bool* done) {
    co_await WaitForSecondsRealtime(s);
    *done = true;
}

class Tasks : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        owner = Make("Owner");
        host = owner->AddComponent<Host>();
    }
    SceneObject* owner = nullptr;
    Host* host = nullptr;
};

TEST_F(Tasks, ATaskRunsAtOnceUpToItsFirstWaitThenOncePerFrame) {
    int n = 0;
    TaskHandle h = host->StartTask(Ticker(&n));
    EXPECT_TRUE(h);
    EXPECT_EQ(n, 1);
    Frames(5);
    EXPECT_EQ(n, 6);
    EXPECT_TRUE(TaskScheduler::Get().IsRunning(h));
}

struct SecondsCase {
    const char* name;
    float timeScale;
    float seconds;
    int framesUntilDone;  // at 1/60 s frames
};

class GameSeconds : public Tasks, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(GameSeconds, WaitForSecondsCountsGameTime) {
    bool done = false;
    Time::SetTimeScale(GetParam().timeScale);
    host->StartTask(SecondsThenFlag(GetParam().seconds, &done));
    // One frame short first, so a wait that ends early fails as well as one that ends late.
    Frames(GetParam().framesUntilDone - 1);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
}

TEST_F(Tasks, AWaitIsNotLateByAFrameForARoundingError) {
    bool done = false;
    host->StartTask(SecondsThenFlag(0.5f, &done));
    Frames(49, 0.01);
    EXPECT_FALSE(done);
    Frames(1, 0.01);
    EXPECT_TRUE(done);
}

// A frame moves game time by 1/60 s times the scale, so one second takes 60, 120 or 30 frames. A
// wait of zero seconds still gives up its turn and ends in the first frame.
INSTANTIATE_TEST_SUITE_P(Scales, GameSeconds,
                         ::testing::Values(SecondsCase{"Normal", 1, 1.0f, 60}, SecondsCase{"Half", 0.5f, 1.0f, 120},
                                           SecondsCase{"Double", 2, 1.0f, 30},
                                           SecondsCase{"ZeroSecondsIsNextFrame", 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tasks, WaitForSecondsNeverEndsWhileTimeIsPausedButRealTimeWaitsDo) {
    bool game = false, real = false;
    Time::SetTimeScale(0);
    host->StartTask(SecondsThenFlag(0.5f, &game));
    host->StartTask(RealtimeThenFlag(0.5f, &real));
    Frames(29);
    EXPECT_FALSE(real);
    Frames(1);
    EXPECT_TRUE(real);
    Frames(600);
    EXPECT_FALSE(game);
    // The game wait made no progress in 630 paused frames, so it still needs its full 30.
    Time::SetTimeScale(1);
    Frames(30);
    EXPECT_TRUE(game);
}

TEST_F(Tasks, ARealTimeWaitCountsTheWholeOfALongFrame) {
    bool real = false, game = false;
    host->StartTask(RealtimeThenFlag(0.5f, &real));
    host->StartTask(SecondsThenFlag(0.5f, &game));
    Frames(1, 1.0);  // a one-second hitch: game time moves 0.333 s of it
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
}

TEST_F(Tasks, WaitUntilAndWaitWhileCheckOncePerFrame) {
    bool open = false;
    auto waiter = [](bool* flag) -> Task {
        co_await WaitUntil([flag] { return *flag; });
        Step("until");
        co_await WaitWhile([flag] { return *flag; });
        Step("while");
    };
    host->StartTask(waiter(&open));
    Frames(3);
    EXPECT_TRUE(Steps().empty());
    open = true;
    // The flag is looked at once a frame, so a change made after frame 3 is seen in frame 4. The
    // second wait begins there, holds through 5 and 6 and ends in 7.
    Frames(1);
    EXPECT_EQ(Steps(), (Lines{"until@4"}));
    Frames(2);
    open = false;
    Frames(1);
    EXPECT_EQ(Steps(), (Lines{"until@4", "while@7"}));
}

TEST_F(Tasks, AParentResumesInTheFrameItsChildEnds) {
    auto child = []() -> Task {
        Step("child begins");
        co_await NextFrame();
        co_await NextFrame();
        Step("child ends");
    };
    // The coroutine reaches the captured child through the lambda object, so parent must stay
    // alive while its task runs.
    auto parent = [child]() -> Task {
        Step("parent begins");
        co_await child();
        Step("parent resumes");
        co_await NextFrame();
        Step("parent ends");
    };
    TaskHandle h = host->StartTask(parent());
    EXPECT_EQ(Steps(), (Lines{"parent begins@0", "child begins@0"}));
    Frames(4);
    // The child's two waits end in frames 1 and 2. The parent goes on within frame 2, with no
    // frame lost in handing over, and its own wait takes it to frame 3.
    EXPECT_EQ(Steps(), (Lines{"parent begins@0", "child begins@0", "child ends@2", "parent resumes@2", "parent ends@3"}));
    EXPECT_FALSE(TaskScheduler::Get().IsRunning(h));
    EXPECT_EQ(TaskScheduler::Get().Count(), 0u);
}

TEST_F(Tasks, AChildThatNeverWaitsLetsTheParentGoOnAtOnce) {
    auto child = []() -> Task {
        Step("child");
        co_return;
    };
    auto parent = [child]() -> Task {
        co_await child();
        co_await child();
        Step("parent");
        co_await NextFrame();
    };
    host->StartTask(parent());
    // Both children and the parent's code after them run inside StartTask, before a frame has
    // passed.
    EXPECT_EQ(Steps(), (Lines{"child@0", "child@0", "parent@0"}));
}

TEST_F(Tasks, StoppingAParentDestroysTheChildItWaitsFor) {
    bool childDone = false, parentDone = false;
    auto parent = [](bool* c, bool* p) -> Task {
        co_await SecondsThenFlag(0.1f, c);
        *p = true;
    };
    TaskHandle h = host->StartTask(parent(&childDone, &parentDone));
    // The child needs 6 frames for its 0.1 s, so it is stopped in mid-wait.
    Frames(2);
    host->StopTask(h);
    // StopTask empties the handle it is given, so code that still wants to ask about the task
    // afterwards must keep a copy.
    EXPECT_FALSE(h);
    Frames(30);
    EXPECT_FALSE(childDone);
    EXPECT_FALSE(parentDone);
    EXPECT_EQ(TaskScheduler::Get().Count(), 0u);
}

TEST_F(Tasks, StopTaskEndsOnlyThatTask) {
    int a = 0, b = 0;
    TaskHandle ha = host->StartTask(Ticker(&a));
    TaskHandle hb = host->StartTask(Ticker(&b));
    Frames(2);
    host->StopTask(ha);
    Frames(3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 6);
    EXPECT_FALSE(TaskScheduler::Get().IsRunning(ha));
    EXPECT_TRUE(TaskScheduler::Get().IsRunning(hb));
    TaskHandle empty;
    host->StopTask(empty);
    EXPECT_TRUE(TaskScheduler::Get().IsRunning(hb));
}

TEST_F(Tasks, StopAllTasksEndsEveryTaskOfThisBehaviourOnly) {
    auto other = Make("Other")->AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    host->StartTask(Ticker(&a));
    host->StartTask(Ticker(&b));
    other->StartTask(Ticker(&c));
    host->StopAllTasks();
    Frames(3);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 4);
    EXPECT_EQ(TaskScheduler::Get().CountFor(host), 0u);
}

TEST_F(Tasks, ATaskWhoseOwnerIsDestroyedWhileWaitingNeverResumes) {
    bool resumed = false;
    host->StartTask(SecondsThenFlag(0.5f, &resumed));
    // A third of the way into a wait of 30 frames.
    Frames(10);
    Destroy(owner);
    Frames(60);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(TaskScheduler::Get().Count(), 0u);
}

TEST_F(Tasks, ATaskWhoseOwnerDestroysItselfStopsAtItsNextWait) {
    bool after = false;
    auto selfDestruct = [](Host* h, bool* after) -> Task {
        co_await NextFrame();
        // The task runs on after destroying its own object; it is the wait below that it does not
        // come back from.
        Destroy(&h->gameObject());
        co_await NextFrame();
        *after = true;
    };
    host->StartTask(selfDestruct(host, &after));
    Frames(5);
    EXPECT_FALSE(after);
    EXPECT_EQ(TaskScheduler::Get().Count(), 0u);
}

TEST_F(Tasks, ATaskCanStopItself) {
    struct State {
        TaskHandle handle;
        int steps = 0;
    } state;
    auto quitter = [](Host* h, State* s) -> Task {
        for (;;) {
            // This wait has to come before the handle is read, because StartTask runs the body up
            // to here before its result is stored in state.
            co_await NextFrame();
            ++s->steps;
            if (s->steps == 2) {
                h->StopTask(s->handle);
                ++s->steps;  // the task runs on to its next wait
            }
        }
    };
    state.handle = host->StartTask(quitter(host, &state));
    // The stop inside the task empties the stored handle, so the question afterwards needs a copy.
    TaskHandle copy = state.handle;
    Frames(6);
    // Frame 1 makes 1, frame 2 makes 2, and the step after the stop makes 3.
    EXPECT_EQ(state.steps, 3);
    EXPECT_FALSE(TaskScheduler::Get().IsRunning(copy));
    EXPECT_EQ(TaskScheduler::Get().Count(), 0u);
}

TEST_F(Tasks, ATaskCanStopAllTasksOfItsOwner) {
    int other = 0;
    auto stopper = [](Host* h) -> Task {
        co_await NextFrame();
        h->StopAllTasks();
        co_await NextFrame();
        Step("after");
    };
    host->StartTask(Ticker(&other));
    host->StartTask(stopper(host));
    Frames(4);
    // The ticker began to wait first, so in frame 1 it counts to 2 before the stopper ends both
    // tasks.
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(Steps().empty());
}

TEST_F(Tasks, ATaskThatEndsAtOnceLeavesNoHandle) {
    auto quick = []() -> Task {
        Step("ran");
        co_return;
    };
    TaskHandle h = host->StartTask(quick());
    // Without a wait in its body the task is over when StartTask returns, so there is nothing left
    // to refer to.
    EXPECT_FALSE(h);
    EXPECT_EQ(Steps(), (Lines{"ran@0"}));
    EXPECT_EQ(TaskScheduler::Get().Count(), 0u);
}

TEST_F(Tasks, TasksCannotStartOnAnInactiveObject) {
    LogCapture log;
    owner->SetActive(false);
    int n = 0;
    TaskHandle h = host->StartTask(Ticker(&n));
    EXPECT_FALSE(h);
    // Making the task runs none of its body; that is left to StartTask, which refuses here, so the
    // count stays 0.
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(log.Has("Owner", LogType::Warning));
}

TEST_F(Tasks, DeactivationStopsTasksForGood) {
    int n = 0;
    host->StartTask(Ticker(&n));
    Frames(2);
    owner->SetActive(false);
    // Switching back on restarts nothing: 1 at the start and 2 frames leave the count at 3.
    owner->SetActive(true);
    Frames(3);
    EXPECT_EQ(n, 3);
}

// Journals its frame hooks and starts a task that waits for the end of the frame.
class EndOfFrameHost : public Behaviour {
public:
    void Update() override {
        Journal().push_back("Update");
        if (Time::frameCount() == 2) StartTask(AtEnd());
    }
    void LateUpdate() override { Journal().push_back("LateUpdate"); }
    Task AtEnd() {
        Journal().push_back("task begins");
        co_await WaitForEndOfFrame();
        Journal().push_back("end of frame " + std::to_string(Time::frameCount()));
        // Asked for at the end of a frame, so it lasts until the end of the next one.
        co_await WaitForEndOfFrame();
        Journal().push_back("end of frame " + std::to_string(Time::frameCount()));
    }
};

TEST_F(Tasks, EndOfFrameWaitsResumeInTheSameFrameAfterLateUpdate) {
    Make("E")->AddComponent<EndOfFrameHost>();
    World::Get().AddSystem(&marks);
    // Frame 1 passes before the journal is cleared, so the task started in frame 2 falls in the
    // first frame listed. All three frames add up to 0.015 s, less than one physics step of 0.02
    // s.
    Frames(1, 0.005);
    Journal().clear();
    Frames(2, 0.005);  // frames without a physics step
    EXPECT_EQ(Journal(), (Lines{"BeginFrame", "Update", "task begins", "AnimationStep", "LateUpdate", "Render",
                                "end of frame 2", "EndFrame", "BeginFrame", "Update", "AnimationStep", "LateUpdate",
                                "Render", "end of frame 3", "EndFrame"}));
}

class NextFrameHost : public Behaviour {
public:
    void Update() override { Journal().push_back("Update@" + std::to_string(Time::frameCount())); }
    void LateUpdate() override { Journal().push_back("LateUpdate@" + std::to_string(Time::frameCount())); }
};

TEST_F(Tasks, NextFrameResumesAfterUpdateAndBeforeLateUpdate) {
    Make("N")->AddComponent<NextFrameHost>();
    auto waiter = []() -> Task {
        co_await NextFrame();
        Step("resumed");
    };
    host->StartTask(waiter());
    Frames(1);
    // The task was started before frame 1, so frame 1 is its next frame.
    EXPECT_EQ(Journal(), (Lines{"Update@1", "resumed@1", "LateUpdate@1"}));
}

TEST_F(Tasks, WaitForFixedUpdateResumesAfterTheNextPhysicsStep) {
    class FixedHost : public Behaviour {
    public:
        void FixedUpdate() override { Journal().push_back("FixedUpdate"); }
        void Update() override { Journal().push_back("Update"); }
    };
    Make("F")->AddComponent<FixedHost>();
    auto waiter = []() -> Task {
        co_await WaitForFixedUpdate();
        // Resumed within the physics step, so deltaTime is the step's 0.02 s and not the frame's
        // 0.04 s.
        Journal().push_back("resumed " + std::to_string(Time::deltaTime()));
        co_await WaitForFixedUpdate();
        Journal().push_back("again");
    };
    host->StartTask(waiter());
    Frames(1, 0.01);  // no physics step in this frame
    EXPECT_EQ(Journal(), (Lines{"Update"}));
    // The 0.01 s left over from the first frame makes 0.05 s, enough for two steps of 0.02 s.
    Frames(1, 0.04);  // two
    EXPECT_EQ(Journal(), (Lines{"Update", "FixedUpdate", "resumed " + std::to_string(0.02f), "FixedUpdate", "again", "Update"}));
}

TEST_F(Tasks, TasksOfManyOwnersResumeInTheOrderTheyWaited) {
    auto second = Make("Second")->AddComponent<Host>();
    auto named = [](const char* name) -> Task {
        for (int i = 0; i < 2; ++i) {
            co_await NextFrame();
            Step(name);
        }
    };
    // Started first though its owner was made last, which tells the order of waiting from the
    // order of the objects.
    second->StartTask(named("b"));
    host->StartTask(named("a"));
    Frames(2);
    EXPECT_EQ(Steps(), (Lines{"b@1", "a@1", "b@2", "a@2"}));
}

TEST_F(Tasks, ATaskStartedByAResumedTaskWaitsForItsOwnTurn) {
    auto inner = []() -> Task {
        Step("inner begins");
        co_await NextFrame();
        Step("inner resumes");
    };
    auto outer = [inner](Host* h) -> Task {
        co_await NextFrame();
        // The inner task runs to its wait inside this call. That wait is not taken up by the round
        // of resumes now going on, so it ends in frame 2.
        h->StartTask(inner());
        Step("outer goes on");
    };
    host->StartTask(outer(host));
    Frames(2);
    EXPECT_EQ(Steps(), (Lines{"inner begins@1", "outer goes on@1", "inner resumes@2"}));
}

}  // namespace
