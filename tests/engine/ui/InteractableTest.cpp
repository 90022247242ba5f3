/*
 * Changes the canvas groups above a button, and the button's place in the hierarchy, one edit at a
 * time. After each edit the button's own answer is compared with a written expectation and with
 * LookedUp(), which walks the parents afresh. The edits build on each other, so their order is
 * part of the test.
 */
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UITestFixture.h"

namespace {

// A button keeps the canvas groups above it between frames; whatever is done to the groups or
// to where the button hangs must still decide whether it is interactable, as a fresh look up
// the hierarchy does.
class Interactable : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        outer = Element("Outer", 0, 0, 200, 100);
        inner = Element("Inner", 0, 0, 100, 50, outer);
        other = Element("Other", 100, 0, 100, 50);
        button = Element("Button", 0, 0, 50, 20, inner)->AddComponent<Button>();
    }
    // Goes from the button's own object up to the root. The first group that is not interactable
    // decides for false; a group that ignores its parents ends the walk, so with such a group on
    // inner, a blocking outer is never reached.
    bool LookedUp() const {
        if (!button->interactable) return false;
        for (const SceneObject* o = &button->gameObject(); o; o = o->parentObject())
            if (auto g = o->GetComponent<CanvasGroup>()) {
                // Tested before ignoreParentGroups, because a group that ignores its parents can
                // still block by itself.
                if (!g->interactable) return false;
                if (g->ignoreParentGroups) break;
            }
        return true;
    }

public:
    // Public because the edit functions are plain lambdas outside the class and reach the objects
    // through a reference to it.
    SceneObject* outer = nullptr;
    SceneObject* inner = nullptr;
    SceneObject* other = nullptr;
    Button* button = nullptr;
};

struct Edit {
    const char* what;
    std::function<void(Interactable&)> apply;
    bool interactable;
};

TEST_F(Interactable, FollowsEveryChangeOfTheGroupsAboveIt) {
    // Each entry starts from what the ones before it left: the third gives false only because
    // outer still blocks from the first.
    const Edit edits[] = {
        {"a blocking group added above", [](Interactable& f) { f.outer->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"an own group that ignores its parents",
         [](Interactable& f) { f.inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true; }, true},
        {"the own group stops ignoring", [](Interactable& f) { f.inner->GetComponent<CanvasGroup>()->ignoreParentGroups = false; }, false},
        {"the blocking group lets through", [](Interactable& f) { f.outer->GetComponent<CanvasGroup>()->interactable = true; }, true},
        {"moved under a blocking panel", [](Interactable& f) {
             f.other->AddComponent<CanvasGroup>()->interactable = false;
             f.button->transform().SetParent(&f.other->transform(), false);
         },
         false},
        {"the blocking group destroyed", [](Interactable& f) { World::Get().DestroyImmediate(f.other->GetComponent<CanvasGroup>()); }, true},
        {"moved back", [](Interactable& f) { f.button->transform().SetParent(&f.inner->transform(), false); }, true},
        {"the button itself switched off", [](Interactable& f) { f.button->interactable = false; }, false},
    };
    EXPECT_TRUE(button->IsInteractable());
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        // Runs a frame before the edit, so that the button has had the chance to keep the groups
        // as they were.
        Step();
        e.apply(*this);
        EXPECT_EQ(button->IsInteractable(), e.interactable);
        EXPECT_EQ(button->IsInteractable(), LookedUp());
    }
}

}  // namespace
