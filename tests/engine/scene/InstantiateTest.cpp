/*
 * Copies a small tree, Box with Lid with Hinge, next to a separate Shelf, and checks what
 * Instantiate carries over. Crate holds one field of each kind that needs care: plain values,
 * references into and out of the tree, and event calls bound by name. Only what NG_TYPE lists is
 * copied; references to something inside the tree are turned to its counterpart in the copy, and
 * those to the outside stay. Further tests cover the pose with and without a parent, the hooks of
 * a fresh copy, and missing or unregistered input.
 */
#include "engine/data/Reflect.h"
#include "tests/engine/core_math/MathAsserts.h"
#include "tests/engine/scene/SceneFixture.h"

namespace {

class Crate : public Behaviour {
public:
    int count = 0;
    float weight = 0;
    std::string label;
    bool sealed = false;
    Ref<SceneObject> lid;
    Ref<Crate> partner;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> contents;
    UnityEvent onOpen;
    Event<int> onCount;

    // From here on the members are results written by the event methods below or plain runtime
    // state; none is registered, so a copy begins with these defaults.
    int opened = 0;
    // Starts at -1 so that a handler that was not called differs from one called with 0.
    int lastCount = -1;
    Ref<SceneObject> stored;
    int runtimeOnly = 0;  // not serialized

    void Open() { ++opened; }
    void SetCount(int n) { lastCount = n; }
    void Store(SceneObject* o) { stored = o; }
};

// Known to nobody's registry: copies of it are refused loudly.
class Unlisted : public Behaviour {};

}  // namespace

// This list decides what a copy receives: a field left out keeps its default there, as runtimeOnly
// does. Methods are listed because event calls look them up by their string name, so a renamed
// method needs its string here and in the calls changed together.
NG_TYPE(Crate, Behaviour) {
    t.Field("count", &Crate::count);
    t.Field("weight", &Crate::weight);
    t.Field("label", &Crate::label);
    t.Field("sealed", &Crate::sealed);
    t.Field("lid", &Crate::lid);
    t.Field("partner", &Crate::partner);
    t.Field("anchor", &Crate::anchor);
    t.Field("contents", &Crate::contents);
    t.Field("onOpen", &Crate::onOpen);
    t.Field("onCount", &Crate::onCount);
    t.Method("Open", &Crate::Open);
    t.Method("SetCount", &Crate::SetCount);
    t.Method("Store", &Crate::Store);
}

namespace {

// Builds a call that names an object, the Crate on it and a method. With hasArg set the stored arg
// is passed; without it a method that takes a value gets the one given to Invoke, as SetCount
// does.
PersistentCall Call(Object* target, const std::string& method, MethodArg arg = {}, bool hasArg = false) {
    PersistentCall c;
    c.target = target;
    c.component = "Crate";
    c.method = method;
    c.arg = arg;
    c.hasArg = hasArg;
    return c;
}

class InstantiateTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        NgRegister_Crate();
        NgRegister_Recorder();
        box = Make("Box");
        // Local offsets on different axes, so a wrong parent, order or rotation in a copy shows in
        // its world positions.
        box->transform().SetLocalPosition({1, 0, 0});
        lid = Make("Lid", box);
        lid->transform().SetLocalPosition({0, 1, 0});
        hinge = Make("Hinge", lid);
        hinge->transform().SetLocalPosition({0, 0, 0.5f});
        shelf = Make("Shelf");

        crate = box->AddComponent<Crate>();
        lidCrate = lid->AddComponent<Crate>();
        shelfCrate = shelf->AddComponent<Crate>();
        crate->count = 3;
        crate->weight = 1.5f;
        crate->label = "eggs";
        crate->sealed = true;
        crate->lid = lid;
        crate->partner = lidCrate;
        crate->anchor = &hinge->transform();
        // One entry inside the tree and one outside, so a single list shows both treatments of a
        // reference.
        crate->contents = {lid, shelf};
        // The third call needs remapping twice, once for its target Box and once for its argument
        // Lid. The cast makes the argument an Object pointer.
        crate->onOpen.persistent = {Call(lid, "Open"), Call(shelf, "Open"), Call(box, "Store", static_cast<Object*>(lid), true)};
        crate->onCount.persistent = {Call(lid, "SetCount")};
        // Differs from the default 0, so a copy that reads 0 proves the field was not carried
        // over.
        crate->runtimeOnly = 7;
        lidCrate->count = 9;
    }
    SceneObject *box = nullptr, *lid = nullptr, *hinge = nullptr, *shelf = nullptr;
    Crate *crate = nullptr, *lidCrate = nullptr, *shelfCrate = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeAndEverySerializedField) {
    // The given pose replaces Box's own position (1,0,0). A quarter turn about Y swings Hinge's
    // local z offset of 0.5 onto world x, hence (5.5,1,5) below.
    SceneObject* copy = Instantiate(box, Vector3(5, 0, 5), Quaternion::Euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Box(Clone)");
    SceneObject* copyLid = copy->Find("Lid");
    ASSERT_NE(copyLid, nullptr);
    ASSERT_NE(copy->Find("Lid/Hinge"), nullptr);

    auto c = copy->GetComponent<Crate>();
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, crate);
    EXPECT_EQ(c->count, 3);
    EXPECT_FLOAT_EQ(c->weight, 1.5f);
    EXPECT_EQ(c->label, "eggs");
    EXPECT_TRUE(c->sealed);
    EXPECT_EQ(c->runtimeOnly, 0);
    EXPECT_EQ(copyLid->GetComponent<Crate>()->count, 9);

    EXPECT_TRUE(Near(copy->transform().position(), {5, 0, 5}));
    EXPECT_TRUE(Near(copyLid->transform().position(), {5, 1, 5}));
    EXPECT_TRUE(Near(copy->Find("Lid/Hinge")->transform().position(), {5.5f, 1, 5}));
    // Box, Shelf and the copy; the copied Lid and Hinge are children and do not count as roots.
    EXPECT_EQ(World::Get().activeScene().roots().size(), 3u);
}

TEST_F(InstantiateTest, ReferencesIntoTheCopiedTreePointAtTheCopyAndOthersStay) {
    SceneObject* copy = Instantiate(box, Vector3::zero, Quaternion::identity());
    SceneObject* copyLid = copy->Find("Lid");
    auto c = copy->GetComponent<Crate>();
    EXPECT_EQ(c->lid.get(), copyLid);
    EXPECT_EQ(c->partner.get(), copyLid->GetComponent<Crate>());
    EXPECT_EQ(c->anchor.get(), &copy->Find("Lid/Hinge")->transform());
    ASSERT_EQ(c->contents.size(), 2u);
    EXPECT_EQ(c->contents[0].get(), copyLid);
    EXPECT_EQ(c->contents[1].get(), shelf);

    // Remapping must write to the copy alone and leave the original's references as they were.
    EXPECT_EQ(crate->lid.get(), lid);
    EXPECT_EQ(crate->partner.get(), lidCrate);
}

TEST_F(InstantiateTest, EventCallsOfTheCopyTargetTheCopy) {
    SceneObject* copy = Instantiate(box, Vector3::zero, Quaternion::identity());
    SceneObject* copyLid = copy->Find("Lid");
    auto c = copy->GetComponent<Crate>();
    // One Invoke runs the three stored calls: Open on the copied Lid, Open on the shared Shelf,
    // and Store on the copied Box with the copied Lid as its argument.
    c->onOpen.Invoke();
    EXPECT_EQ(copyLid->GetComponent<Crate>()->opened, 1);
    EXPECT_EQ(lidCrate->opened, 0);
    EXPECT_EQ(shelfCrate->opened, 1);
    EXPECT_EQ(c->stored.get(), copyLid);

    c->onCount.Invoke(4);
    EXPECT_EQ(copyLid->GetComponent<Crate>()->lastCount, 4);
    EXPECT_EQ(lidCrate->lastCount, -1);
}

TEST_F(InstantiateTest, TheCopyComesAliveAtOnceAndStartsNextFrame) {
    box->AddComponent<Recorder>();
    // Gets the original's Start done before the journal is cleared, so a Start line for Box later
    // on would be a repeat.
    Frames(1);
    Journal().clear();
    SceneObject* copy = Instantiate(box, Vector3::zero, Quaternion::identity());
    EXPECT_EQ(Journal(), (Lines{"Box(Clone).Awake", "Box(Clone).OnEnable"}));
    EXPECT_TRUE(copy->activeInHierarchy());
    Frames(1);
    EXPECT_EQ(CountOf("Box(Clone).Start"), 1);
    EXPECT_EQ(CountOf("Box.Start"), 0);
}

TEST_F(InstantiateTest, ActiveFlagsAndEnabledSwitchesAreCopied) {
    // Set on the original before copying, so these switches must be in place on the copy before it
    // comes alive; otherwise the copied Lid would awake and the Recorder would write OnEnable.
    lid->SetActive(false);
    lidCrate->SetEnabled(false);
    auto r = box->AddComponent<Recorder>();
    r->SetEnabled(false);
    Journal().clear();
    SceneObject* copy = Instantiate(box, Vector3::zero, Quaternion::identity());
    SceneObject* copyLid = copy->Find("Lid");
    EXPECT_FALSE(copyLid->activeSelf());
    EXPECT_FALSE(copyLid->activeInHierarchy());
    EXPECT_FALSE(copyLid->GetComponent<Crate>()->enabled());
    EXPECT_FALSE(copyLid->GetComponent<Crate>()->awoken());
    EXPECT_FALSE(copy->GetComponent<Recorder>()->enabled());
    EXPECT_EQ(Journal(), (Lines{"Box(Clone).Awake"}));
}

TEST_F(InstantiateTest, UnderAParentThePoseIsTakenInWorldSpace) {
    SceneObject* table = Make("Table");
    table->transform().SetLocalPosition({0, 2, 0});
    table->transform().SetLocalEulerAngles({0, 180, 0});
    SceneObject* copy = Instantiate(box, Vector3(1, 1, 1), Quaternion::identity(), &table->transform());
    EXPECT_EQ(copy->parentObject(), table);
    EXPECT_TRUE(Near(copy->transform().position(), {1, 1, 1}));
    EXPECT_TRUE(SameRotation(copy->transform().rotation(), Quaternion::identity()));
    // World (1,1,1) minus the table's (0,2,0) is (1,-1,1); undoing its half turn about Y flips x
    // and z, giving (-1,-1,-1).
    EXPECT_TRUE(Near(copy->transform().localPosition(), {-1, -1, -1}));
}

TEST_F(InstantiateTest, WithoutAPoseACopyUnderAParentKeepsTheLocalPose) {
    SceneObject* table = Make("Table");
    table->transform().SetLocalPosition({0, 2, 0});
    SceneObject* copy = Instantiate(box, &table->transform());
    // Box's local (1,0,0) is kept as it is, so the table's height moves the copy to (1,2,0) in the
    // world.
    EXPECT_TRUE(Near(copy->transform().localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(copy->transform().position(), {1, 2, 0}));
}

TEST_F(InstantiateTest, ACopyOfAChildWithoutAParentStaysWhereTheOriginalIs) {
    // Turns the parent so that Lid's local and world rotation differ. Lid stands at (1,1,0) in the
    // world but (0,1,0) locally; a root copy made from the local pose would land in the wrong
    // place, unrotated.
    box->transform().SetLocalEulerAngles({0, 90, 0});
    SceneObject* copy = Instantiate(lid);
    EXPECT_EQ(copy->parentObject(), nullptr);
    EXPECT_TRUE(Near(copy->transform().position(), lid->transform().position()));
    EXPECT_TRUE(SameRotation(copy->transform().rotation(), lid->transform().rotation()));
}

TEST_F(InstantiateTest, CopyingAComponentReturnsTheMatchingComponentOfTheCopy) {
    auto second = box->AddComponent<Crate>();
    second->count = 42;
    // Copying a component copies its whole object, then returns the counterpart found by place
    // among the components: the second Crate of the original gives index 1 of the copy. Looking it
    // up by type alone would return the first, with count 3.
    Crate* copied = Instantiate(second, Vector3(0, 3, 0), Quaternion::identity());
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, second);
    EXPECT_EQ(copied->count, 42);
    EXPECT_EQ(copied->gameObject().name, "Box(Clone)");
    EXPECT_EQ(copied->gameObject().GetComponents<Crate>()[1], copied);
    EXPECT_TRUE(Near(copied->transform().position(), {0, 3, 0}));

    Crate* ofChild = Instantiate(lidCrate, Vector3::zero, Quaternion::identity());
    EXPECT_EQ(ofChild->gameObject().name, "Lid(Clone)");
    EXPECT_EQ(ofChild->count, 9);

    Ref<Crate> ref = crate;
    Crate* fromRef = Instantiate(ref, Vector3::zero, Quaternion::identity());
    ASSERT_NE(fromRef, nullptr);
    EXPECT_EQ(fromRef->count, 3);

    // The null pointer needs a type for the component to be deduced from. The log is captured only
    // now, so the count of one belongs to this call.
    const Crate* none = nullptr;
    LogCapture log;
    EXPECT_EQ(Instantiate(none, Vector3::zero, Quaternion::identity()), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(InstantiateTest, AnUnregisteredComponentIsNotCopiedAndSaysSo) {
    // Unlisted has no NG_TYPE. The copy goes on without it, and the logged error names the object
    // that lost a component.
    box->AddComponent<Unlisted>();
    LogCapture log;
    SceneObject* copy = Instantiate(box, Vector3::zero, Quaternion::identity());
    EXPECT_EQ(copy->GetComponent<Unlisted>(), nullptr);
    EXPECT_NE(copy->GetComponent<Crate>(), nullptr);
    EXPECT_TRUE(log.Has("Box", LogType::Error));
}

TEST_F(InstantiateTest, ACopyOfACopyRemapsAgain) {
    SceneObject* first = Instantiate(box, Vector3::zero, Quaternion::identity());
    SceneObject* second = Instantiate(first, Vector3::zero, Quaternion::identity());
    EXPECT_EQ(second->name, "Box(Clone)(Clone)");
    // The first copy's reference already points to its own Lid, so the second copy must be
    // remapped from that one, not from the original Box.
    EXPECT_EQ(second->GetComponent<Crate>()->lid.get(), second->Find("Lid"));
}

TEST_F(InstantiateTest, CopyingAMissingObjectLogsAndReturnsNothing) {
    LogCapture log;
    const SceneObject* none = nullptr;
    EXPECT_EQ(Instantiate(none, Vector3::zero, Quaternion::identity()), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

}  // namespace
