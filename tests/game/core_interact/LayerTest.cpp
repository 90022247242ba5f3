/*
 * Checks which renderers an interactable gathers from its children and which objects change layer
 * when it is switched. Build creates the counter, lets one frame run so that set-up assigns the
 * starting layers, and only then gathers the renderers. SetMeshesLayer works from that gathered
 * list, so tests can alter the list or destroy an object in between and see the effect on each
 * part's layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/World.h"
#include "game/core/GrabObject.h"
#include "game/core/Interactable.h"
#include "tests/support/GameScope.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A counter with a top, a steam effect, a drawer that is an interactable of its own, a cup that
// can be picked up and a hidden part, each with a renderer.
class Layers : public ::testing::Test {
protected:
    GameScope scope;

    // The type of the root is a template argument, so the same tree can be built around a plain
    // interactable or a grab object, both used through an Interactable pointer.
    template <class Outer> void Build() {
        root = World::Get().CreateObject("Counter");
        outer = root->AddComponent<Outer>();
        rootMesh = root->AddComponent<MeshRenderer>();
        top = Child("Top", root);
        top->AddComponent<MeshRenderer>();
        steam = Child("Steam", root);
        steam->AddComponent<ParticleSystem>();
        steam->AddComponent<ParticleSystemRenderer>();
        drawer = Child("Drawer", root);
        drawer->AddComponent<Interactable>();
        drawer->AddComponent<MeshRenderer>();
        SceneObject* knob = Child("Knob", drawer);
        knob->AddComponent<MeshRenderer>();
        cup = Child("Cup", root);
        cup->AddComponent<GrabObject>();
        cup->AddComponent<MeshRenderer>();
        hidden = Child("Hidden", root);
        hidden->AddComponent<MeshRenderer>();
        hidden->SetActive(false);
        World::Get().Step(kFrame);
        // Gathered after the frame and after the hidden part was switched off, so the list shows
        // that inactive children are included.
        outer->GetChildMeshes();
    }
    SceneObject* Child(const std::string& name, SceneObject* parent) {
        return World::Get().CreateObject(name, &parent->transform());
    }
    std::vector<std::string> MeshObjects() const {
        std::vector<std::string> names;
        // An entry whose renderer has been destroyed tests false and is named "<gone>" instead of
        // being followed.
        for (auto& r : outer->allObjectMeshes) names.push_back(r ? r->gameObject().name : "<gone>");
        return names;
    }

    SceneObject *root = nullptr, *top = nullptr, *steam = nullptr, *drawer = nullptr, *cup = nullptr, *hidden = nullptr;
    Interactable* outer = nullptr;
    MeshRenderer* rootMesh = nullptr;
};

TEST_F(Layers, ChildMeshesAreEveryRendererButParticles) {
    Build<Interactable>();
    // The expected order is depth first, parents before children: the knob follows its drawer and
    // comes before the cup. Steam is the only part missing.
    EXPECT_EQ(MeshObjects(), (std::vector<std::string>{"Counter", "Top", "Drawer", "Knob", "Cup", "Hidden"}));
}

TEST_F(Layers, AParticleSystemDropsEveryRendererOnItsObject) {
    Build<Interactable>();
    // The top still has its ordinary mesh renderer; the particle system beside it is enough to
    // exclude it. The list is gathered again because it does not follow later changes by itself.
    top->AddComponent<ParticleSystem>();
    outer->GetChildMeshes();
    EXPECT_EQ(MeshObjects(), (std::vector<std::string>{"Counter", "Drawer", "Knob", "Cup", "Hidden"}));
}

// The numbers are the layers expected after a switch to 8, so 8 means the part was switched and 6
// that it kept the interactable layer. The own column is the root object itself.
struct LayerCase {
    const char* name;
    bool outerIsGrabObject;
    bool noOutline;
    bool ownRendererListed;
    int own, top, drawer, knob, cup, hidden;
};

class MeshesLayer : public Layers, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(MeshesLayer, SwitchesEligibleRenderersAndTheObjectItself) {
    const LayerCase& c = GetParam();
    if (c.outerIsGrabObject) Build<GrabObject>();
    else Build<Interactable>();
    // The flag holds back only the root of a plain interactable, even when its own renderer is
    // listed. A grab object with the flag still switches through its listed renderer, and stays on
    // 6 once that entry is removed.
    outer->noOutline = c.noOutline;
    // The root's renderer is always gathered first, so erasing the first entry unlists exactly
    // that one.
    if (!c.ownRendererListed) outer->allObjectMeshes.erase(outer->allObjectMeshes.begin());
    // Both start on 6, so a 6 in the table afterwards really means unchanged.
    ASSERT_EQ(root->layer(), 6);
    ASSERT_EQ(drawer->layer(), 6);
    outer->SetMeshesLayer(8);
    EXPECT_EQ(root->layer(), c.own);
    EXPECT_EQ(top->layer(), c.top);
    EXPECT_EQ(drawer->layer(), c.drawer);
    EXPECT_EQ(drawer->transform().GetChild(0)->gameObject().layer(), c.knob);
    EXPECT_EQ(cup->layer(), c.cup);
    EXPECT_EQ(hidden->layer(), c.hidden);
    // The steam's renderer never entered the list, so its object stays on layer 0 in every case.
    EXPECT_EQ(steam->layer(), 0);
}

// The drawer keeps its own highlight state; its plain knob and the cup follow the outer object.
INSTANTIATE_TEST_SUITE_P(Cases, MeshesLayer,
                         ::testing::Values(LayerCase{"plain", false, false, true, 8, 8, 6, 8, 8, 8},
                                           LayerCase{"plain_no_outline", false, true, true, 6, 8, 6, 8, 8, 8},
                                           LayerCase{"grab_no_outline", true, true, true, 8, 8, 6, 8, 8, 8},
                                           LayerCase{"grab_no_outline_unlisted", true, true, false, 6, 8, 6, 8, 8, 8},
                                           LayerCase{"grab", true, false, false, 8, 8, 6, 8, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second call writes the layer it is given and restores nothing remembered. The drawer is on 6
// because it never left it, the others because they were switched back.
TEST_F(Layers, BackToTheInteractableLayer) {
    Build<Interactable>();
    outer->SetMeshesLayer(8);
    outer->SetMeshesLayer(6);
    for (SceneObject* o : {root, top, drawer, cup, hidden}) EXPECT_EQ(o->layer(), 6) << o->name;
}

TEST_F(Layers, RenderersThatNoLongerExistArePassedOver) {
    Build<Interactable>();
    Destroy(top);
    World::Get().Step(kFrame);
    // Entry 1 is the top, right after the root. The destroyed renderer leaves an empty entry and
    // does not shorten the list, so the switch has to skip it and still reach the cup further on.
    ASSERT_FALSE(outer->allObjectMeshes[1]);
    outer->SetMeshesLayer(8);
    EXPECT_EQ(root->layer(), 8);
    EXPECT_EQ(cup->layer(), 8);
}

}  // namespace
