#include "engine/scene/Registered.h"

#include <memory>

#include "tests/engine/scene/SceneFixture.h"

namespace {

class Tag : public Behaviour, public Registered<Tag> {};

std::vector<std::string> Names(const std::vector<Tag*>& tags) {
    std::vector<std::string> out;
    for (Tag* t : tags) out.push_back(t->gameObject().name);
    return out;
}

// The registry stands in for FindObjectsOfType in the frame's hot paths: it must find the same
// components in the same order, however the objects were made, moved and removed.
class Registry : public SceneTest {
protected:
    static Tag* Tagged(const std::string& name, SceneObject* parent = nullptr) {
        return Make(name, parent)->AddComponent<Tag>();
    }
    static void ExpectSameAsSearch() {
        EXPECT_EQ(Names(Registered<Tag>::LiveInHierarchyOrder()), Names(FindObjectsOfType<Tag>()));
        auto live = Registered<Tag>::Live();
        EXPECT_EQ(live.size(), FindObjectsOfType<Tag>().size());
    }
};

TEST_F(Registry, FindsWhatTheSceneSearchFindsInItsOrder) {
    // Made children first, then parents, then moved about: creation order is not hierarchy order.
    SceneObject* b = Make("B");
    SceneObject* a = Make("A");
    Tagged("B2", b);
    Tagged("B1", b);
    b->AddComponent<Tag>();
    a->AddComponent<Tag>();
    Tagged("A1", a)->transform().SetAsFirstSibling();
    b->transform().SetAsFirstSibling();
    Tagged("A0", a)->transform().SetAsFirstSibling();
    ExpectSameAsSearch();
    EXPECT_EQ(Names(Registered<Tag>::LiveInHierarchyOrder()), (Lines{"B", "B2", "B1", "A", "A0", "A1"}));
}

TEST_F(Registry, LeavesOutInactiveDestroyedAndTemplateObjectsAndPutsThePersistentSceneLast) {
    DontDestroyOnLoad(&Tagged("Kept")->gameObject());
    Tagged("Plain");
    SceneObject* off = Make("Off");
    Tagged("UnderOff", off);
    off->SetActive(false);
    Tag* gone = Tagged("Gone");
    Tagged("AfterGone");
    Destroy(&gone->gameObject());
    Frames(1);
    SceneObject* tpl = World::Get().templateScene().AddRoot(std::make_unique<SceneObject>("Template"));
    tpl->AddComponent<Tag>();
    ExpectSameAsSearch();
    EXPECT_EQ(Names(Registered<Tag>::LiveInHierarchyOrder()), (Lines{"Plain", "AfterGone", "Kept"}));
    off->SetActive(true);
    ExpectSameAsSearch();
    EXPECT_EQ(Names(Registered<Tag>::LiveInHierarchyOrder()), (Lines{"Plain", "UnderOff", "AfterGone", "Kept"}));
}

}  // namespace
