/*
 * Checks how components and objects are found in an object tree, and what becomes of objects when
 * the active scene is replaced. The lookup tests share one tree of five named objects, so an
 * expected list of ids reads as a path through it. The scene swap tests attach components, run
 * frames and swap; where they clear the journal first, the counts that follow tell of the swap and
 * the frames after it. Frames are numbered from 1.
 */
#include "tests/engine/scene/SceneFixture.h"

namespace {

class Marker : public Behaviour {
public:
    std::string id;
};
class SpecialMarker : public Marker {};

std::vector<std::string> Ids(const std::vector<Marker*>& ms) {
    std::vector<std::string> out;
    for (auto m : ms) out.push_back(m->id);
    return out;
}

class Lookup : public SceneTest {
protected:
    // A{B{D}, C(inactive){E}} with a Marker named after each object, and two on B.
    void SetUp() override {
        SceneTest::SetUp();
        a = Make("A");
        b = Make("B", a);
        d = Make("D", b);
        c = Make("C", a);
        e = Make("E", c);
        for (auto o : {a, b, d, c, e}) o->AddComponent<Marker>()->id = o->name;
        // Added after B's plain marker, so B comes before B2 in component order; the lookups below
        // depend on that.
        b->AddComponent<SpecialMarker>()->id = "B2";
        // Switched off last, so the markers of C and E exist but count as inactive, E through its
        // parent.
        c->SetActive(false);
    }
    SceneObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr, *e = nullptr;
};

TEST_F(Lookup, ComponentsInChildrenComeInHierarchyOrderSelfFirst) {
    // Depth first: B's two components and its child D come before its sibling C, which is left out
    // together with E while C is inactive.
    EXPECT_EQ(Ids(a->GetComponentsInChildren<Marker>()), (Lines{"A", "B", "B2", "D"}));
    EXPECT_EQ(Ids(a->GetComponentsInChildren<Marker>(true)), (Lines{"A", "B", "B2", "D", "C", "E"}));
    EXPECT_EQ(Ids(b->GetComponentsInChildren<Marker>()), (Lines{"B", "B2", "D"}));
    EXPECT_TRUE(c->GetComponentsInChildren<Marker>().empty());
    EXPECT_EQ(Ids(c->GetComponentsInChildren<Marker>(true)), (Lines{"C", "E"}));
}

TEST_F(Lookup, TheFirstComponentInChildrenSkipsInactiveObjectsUnlessAsked) {
    EXPECT_EQ(a->GetComponentInChildren<Marker>()->id, "A");
    EXPECT_EQ(a->GetComponentInChildren<SpecialMarker>()->id, "B2");
    EXPECT_EQ(c->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(c->GetComponentInChildren<Marker>(true)->id, "C");
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(Lookup, ComponentLookupsMatchDerivedTypesInComponentOrder) {
    EXPECT_EQ(b->GetComponent<Marker>()->id, "B");
    EXPECT_EQ(b->GetComponent<SpecialMarker>()->id, "B2");
    EXPECT_EQ(b->GetComponents<Marker>().size(), 2u);
    // A base type matches the first component that derives from it. The transform comes before the
    // markers and is a Component but not a Behaviour, so this lookup and the next give different
    // results.
    EXPECT_EQ(b->GetComponent<Behaviour>(), b->GetComponent<Marker>());
    EXPECT_EQ(b->GetComponent<Component>(), &b->transform());
    EXPECT_EQ(d->GetComponent<SpecialMarker>(), nullptr);
}

TEST_F(Lookup, ComponentInParentWalksUpFromSelf) {
    EXPECT_EQ(d->GetComponentInParent<Marker>()->id, "D");
    EXPECT_EQ(d->GetComponentInParent<SpecialMarker>()->id, "B2");
    // The way up from E is C, then A; B is a sibling of C and is not looked at.
    EXPECT_EQ(e->GetComponentInParent<SpecialMarker>(), nullptr);
    EXPECT_EQ(d->GetComponent<Marker>()->GetComponentInParent<SpecialMarker>()->id, "B2");
}

TEST_F(Lookup, FindObjectOfTypeSearchesActiveObjectsOfEveryLiveScene) {
    EXPECT_EQ(FindObjectOfType<Marker>()->id, "A");
    EXPECT_EQ(FindObjectOfType<SpecialMarker>()->id, "B2");
    // A, B, B2 and D are active; C and E make it six.
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 4u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 6u);

    a->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(true)->id, "A");

    SceneObject* keeper = Make("Keeper");
    keeper->AddComponent<SpecialMarker>()->id = "K";
    DontDestroyOnLoad(keeper);
    EXPECT_EQ(FindObjectOfType<Marker>()->id, "K");
}

TEST_F(Lookup, TemplatesAreNotFoundAmongLiveObjects) {
    auto holder = std::make_unique<SceneObject>("Tpl");
    SceneObject* tpl = World::Get().templateScene().AddRoot(std::move(holder));
    tpl->AddComponent<Recorder>();
    // Even a search that takes in inactive objects passes over the template scene. The empty
    // journal shows that adding the recorder there ran none of its hooks, Awake included.
    EXPECT_EQ(FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(Lookup, FindAndPathUseNamesSeparatedBySlashes) {
    EXPECT_EQ(a->Find("B/D"), d);
    EXPECT_EQ(a->Find("C/E"), e);
    EXPECT_EQ(a->Find("B/E"), nullptr);
    EXPECT_EQ(World::Get().activeScene().Find("A/B/D"), d);
    EXPECT_EQ(e->Path(), "A/C/E");
    EXPECT_EQ(World::Get().activeScene().ObjectCount(), 5u);
}

class SceneSwap : public SceneTest {};

TEST_F(SceneSwap, ObjectsKeptForTheNextSceneSurviveAndTheRestIsDestroyed) {
    SceneObject* keeper = Make("Keeper");
    SceneObject* keeperChild = Make("KeeperChild", keeper);
    auto kr = keeper->AddComponent<Recorder>();
    keeperChild->AddComponent<Recorder>();
    SceneObject* other = Make("Other");
    SceneObject* otherChild = Make("OtherChild", other);
    other->AddComponent<Recorder>();
    otherChild->AddComponent<Recorder>();
    int keeperTicks = 0, otherTicks = 0;
    // The counter comes in as a pointer parameter, which the coroutine copies into its own frame;
    // a capture would be read through the lambda object instead.
    auto tick = [](int* n) -> Task {
        for (;;) {
            ++*n;
            co_await NextFrame();
        }
    };
    // Starting runs the body to its first wait, so both counters are 1 before a frame has passed
    // and 2 after the first frame.
    kr->StartTask(tick(&keeperTicks));
    other->GetComponent<Recorder>()->StartTask(tick(&otherTicks));
    DontDestroyOnLoad(keeperChild);  // the whole root goes along
    Ref<SceneObject> otherRef = other, otherChildRef = otherChild, keeperRef = keeper;
    Frames(1);
    Journal().clear();

    World::Get().ReplaceActiveSceneNow(std::make_unique<Scene>("Next", 1, true));
    EXPECT_EQ(World::Get().activeScene().name(), "Next");
    EXPECT_FALSE(otherRef);
    EXPECT_FALSE(otherChildRef);
    EXPECT_EQ(CountOf("Other.OnDestroy"), 1);
    EXPECT_EQ(CountOf("OtherChild.OnDestroy"), 1);
    EXPECT_EQ(CountOf("Keeper.OnDestroy"), 0);
    EXPECT_EQ(CountOf("KeeperChild.OnDisable"), 0);
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(keeper->scene(), &World::Get().persistentScene());
    EXPECT_EQ(keeperChild->scene(), &World::Get().persistentScene());

    Frames(2);
    // One update before the swap and two after. The keeper's task ticked 1 + 1 + 2 = 4 times,
    // while the other's stopped at 2 with its owner.
    EXPECT_EQ(kr->updates, 3);
    EXPECT_EQ(keeperTicks, 4);
    EXPECT_EQ(otherTicks, 2);
    EXPECT_EQ(FindObjectOfType<Recorder>(), kr);
}

TEST_F(SceneSwap, ADeferredSwapHappensAtTheEndOfTheFrame) {
    class Loader : public Behaviour {
    public:
        void Update() override {
            if (Time::frameCount() != 2) return;
            auto next = std::make_unique<Scene>("Next", 1, true);
            // The recorder joins a scene that is not active yet. Its Awake waits for the swap, and
            // so comes after the old scene's OnDestroy.
            next->AddRoot(std::make_unique<SceneObject>("Arrival"))->AddComponent<Recorder>();
            World::Get().ReplaceActiveScene(std::move(next));
        }
    };
    SceneObject* o = Make("Old");
    o->AddComponent<Loader>();
    o->AddComponent<Recorder>();
    World::Get().AddSystem(&marks);
    Frames(1);
    Journal().clear();
    Frames(1);
    EXPECT_EQ(World::Get().activeScene().name(), "Next");
    EXPECT_LT(IndexOf("Old.LateUpdate"), IndexOf("Old.OnDestroy"));
    EXPECT_LT(IndexOf("Old.OnDestroy"), IndexOf("Arrival.Awake"));
    EXPECT_LT(IndexOf("Arrival.OnEnable"), IndexOf("EndFrame"));
    EXPECT_EQ(CountOf("Arrival.Start"), 0);
    Frames(1);
    EXPECT_EQ(CountOf("Arrival.Start"), 1);
    EXPECT_EQ(CountOf("Arrival.Update"), 1);
}

// Swaps the scene at once from its Update in frame 2, as a restart button's handler may.
class SwapNow : public Behaviour {
public:
    void Update() override {
        if (Time::frameCount() == 2) World::Get().ReplaceActiveSceneNow(std::make_unique<Scene>("Next", 1, true));
    }
};

TEST_F(SceneSwap, ASwapMadeNowFromUpdateLeavesTheRestOfTheFrameToTheSurvivors) {
    SceneObject* first = Make("First");
    auto fr = first->AddComponent<Recorder>();
    Make("Swapper")->AddComponent<SwapNow>();
    // These come after the swapper, so in frame 2 they are destroyed before their turn to update.
    for (int i = 0; i < 20; ++i) Make("Old" + std::to_string(i))->AddComponent<Recorder>();
    std::vector<Recorder*> lasts;
    for (int i = 0; i < 3; ++i) {
        SceneObject* last = Make("Last");
        lasts.push_back(last->AddComponent<Recorder>());
        DontDestroyOnLoad(last);
    }
    DontDestroyOnLoad(first);
    Frames(1);
    Journal().clear();
    // Frames 2 and 3: the swap happens in the first of them, and the survivors still get one
    // Update and one LateUpdate in both. Three Last objects over two frames give six LateUpdate
    // entries.
    Frames(2);
    EXPECT_EQ(CountOf("Old3.Update"), 0);
    EXPECT_EQ(CountOf("Old3.OnDestroy"), 1);
    EXPECT_EQ(CountOf("Old3.LateUpdate"), 0);
    EXPECT_EQ(fr->updates, 3);
    for (auto r : lasts) EXPECT_EQ(r->updates, 3);
    EXPECT_EQ(CountOf("First.LateUpdate"), 2);
    EXPECT_EQ(CountOf("Last.LateUpdate"), 6);
    EXPECT_EQ(World::Get().behaviourCount(), 4u);
}

TEST_F(SceneSwap, PendingCallsOfTheOldSceneDieWithIt) {
    SceneObject* o = Make("Old");
    Destroy(o, 1.0f);
    World::Get().ReplaceActiveSceneNow(std::make_unique<Scene>("Next", 1, true));
    SceneObject* n = Make("New");
    Ref<SceneObject> ref = n;
    // Two seconds, twice the delay of the pending Destroy, so a call carried over into the new
    // scene would have come due.
    Frames(120);
    EXPECT_TRUE(ref);
}

}  // namespace
