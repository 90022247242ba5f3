/*
 * Checks that the frame redoes layout and the interface walk when something they depend on
 * changes, and leaves them alone otherwise. Tables of small edits are applied to one panel, with a
 * Step() after each. The results are compared with a forced layout or a fresh walk of the
 * hierarchy, and the counters of LayoutRebuilder and UITree tell whether work was done. Edits in a
 * table share the panel and its state, so an entry may depend on those before it.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UITree.h"
#include "tests/engine/ui/UITestFixture.h"

namespace {

// Edges of an element in window pixels.
float TopOf(SceneObject* o) {
    Vector2 c[4];
    o->GetComponent<RectTransform>()->GetScreenCorners(c);
    // Corners count y from the bottom. The height is asked for at each call because one of the
    // changes resizes the window.
    return Canvas::screenSize().y - c[1].y;
}
float LeftOf(SceneObject* o) {
    Vector2 c[4];
    o->GetComponent<RectTransform>()->GetScreenCorners(c);
    return c[0].x;
}
float WidthOf(SceneObject* o) {
    Vector2 c[4];
    o->GetComponent<RectTransform>()->GetScreenCorners(c);
    // Corner 2 lies on the right edge and corner 0 on the left.
    return c[2].x - c[0].x;
}

// What the edit functions get to work on. It is kept apart from the test class so that lambdas in
// the tables can reach the objects. prop and sign stay null until an edit makes them, and go back
// to null when that edit's objects are destroyed.
struct Panel {
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    Text* title = nullptr;
    SceneObject* rowA = nullptr;
    SceneObject* rowB = nullptr;
    SceneObject* prop = nullptr;  // a scene object outside the interface
    SceneObject* sign = nullptr;  // a canvas of its own under it
};

// A panel as wide as the window less a margin, sized to its content: a column of a title text
// and two rows, laid out by a vertical group. The frame lays it out again only when something
// it reads changed, and the interface walk keeps each object's components between frames.
class LayoutChanges : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        ui.canvas = canvasObj;
        SceneObject* panel = ui.panel = Element("Panel", 10, 10, 0, 0);
        auto* prt = panel->GetComponent<RectTransform>();
        prt->anchorMax = {1, 1};
        // The anchors stretch across the window, so this is an offset to its width and not a
        // width: a window 480 px wide gives a panel of 460.
        prt->sizeDelta.x = -20;
        auto* g = panel->AddComponent<VerticalLayoutGroup>();
        g->padding = {4, 4, 6, 6};
        g->spacing = 3;
        // The group sets both sizes of its children, so the 10 by 10 they are made with does not
        // last; heights come from the text and the layout elements.
        g->childControlWidth = g->childControlHeight = true;
        g->childForceExpandWidth = true;
        g->childForceExpandHeight = false;
        auto* fit = panel->AddComponent<ContentSizeFitter>();
        // The panel's height follows its content: padding 12, two gaps of 3, rows of 20 and 30, so
        // 68 plus the height of the title.
        fit->verticalFit = FitMode::PreferredSize;
        SceneObject* titleObj = Element("Title", 0, 0, 10, 10, panel);
        Text* title = ui.title = titleObj->AddComponent<Text>();
        title->text = "Fries";
        title->fontSize = 16;
        SceneObject* rowA = ui.rowA = Element("RowA", 0, 0, 10, 10, panel);
        rowA->AddComponent<LayoutElement>()->preferredHeight = 20;
        rowA->AddComponent<UIImage>();
        SceneObject* rowB = ui.rowB = Element("RowB", 0, 0, 10, 10, panel);
        rowB->AddComponent<LayoutElement>()->preferredHeight = 30;
        rowB->AddComponent<UIImage>();
        Settle();
    }
    // Runs a few frames so that pending layout is done with, and passes counted afterwards belong
    // to what the test does next.
    void Settle() {
        for (int i = 0; i < 4; ++i) Step();
    }
    // Corners of every element in window pixels, in a fixed order.
    std::vector<float> Corners() const {
        std::vector<float> out;
        for (SceneObject* o : {ui.panel, &ui.title->gameObject(), ui.rowA, ui.rowB}) {
            Vector2 c[4];
            o->GetComponent<RectTransform>()->GetScreenCorners(c);
            // Four corners of two numbers for each of four elements make 32 values, compared
            // exactly, so a shift in any of them shows.
            for (const Vector2& p : c) {
                out.push_back(p.x);
                out.push_back(p.y);
            }
        }
        return out;
    }
    // The placement a fresh layout of the panel gives, from where things stand now.
    std::vector<float> FreshlyLaidOut() {
        // Forces the layout several times, so that sizes which depend on the result of an earlier
        // pass can settle. It moves the real elements; corners wanted from before must be read
        // first.
        for (int i = 0; i < 3; ++i) LayoutRebuilder::ForceRebuildLayoutImmediate(ui.panel->GetComponent<RectTransform>());
        return Corners();
    }

    Panel ui;
};

struct Change {
    const char* what;
    std::function<void(Panel&)> apply;
    // What the change must move, read in window pixels.
    std::function<float(Panel&)> dependent;
};

TEST_F(LayoutChanges, EachChangeLaysOutWhatDependsOnIt) {
    // Applied in this order to the same panel, and each entry has to move what its last function
    // reads. Wider spacing, 3 to 12, pushes the second row down by 18, as two gaps lie above it.
    // In the window of 480 px its width becomes 480 - 20 - 8 = 452.
    const Change changes[] = {
        {"title text grows a line", [](Panel& f) { f.title->text = "Fries\nand onion rings"; },
         [](Panel& f) { return TopOf(f.rowA); }},
        {"title set through SetText", [](Panel& f) { f.title->SetText("Fries"); },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"title font larger", [](Panel& f) { f.title->fontSize = 30; },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"first row hidden", [](Panel& f) { f.rowA->SetActive(false); },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"first row shown again", [](Panel& f) { f.rowA->SetActive(true); },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"first row left out of the layout", [](Panel& f) { f.rowA->GetComponent<LayoutElement>()->ignoreLayout = true; },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"the element leaving it out disabled", [](Panel& f) { f.rowA->GetComponent<LayoutElement>()->SetEnabled(false); },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"first row asks for more height", [](Panel& f) {
             auto* e = f.rowA->GetComponent<LayoutElement>();
             // Takes back what the two entries before this one did, so that the row counts in the
             // layout again with its new height.
             e->SetEnabled(true);
             e->ignoreLayout = false;
             e->preferredHeight = 45;
         },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"group spacing wider", [](Panel& f) { f.panel->GetComponent<VerticalLayoutGroup>()->spacing = 12; },
         [](Panel& f) { return TopOf(f.rowB); }},
        {"window resized", [](Panel&) { Canvas::SetScreenSize(480, 270); },
         [](Panel& f) { return WidthOf(f.rowB); }},
        {"panel made narrower", [](Panel& f) { f.panel->GetComponent<RectTransform>()->sizeDelta.x = -120; },
         [](Panel& f) { return WidthOf(f.rowA); }},
        {"panel moved", [](Panel& f) { f.panel->GetComponent<RectTransform>()->anchoredPosition.x += 15; },
         [](Panel& f) { return LeftOf(f.rowB); }},
        {"a row added at the top", [](Panel& f) {
             SceneObject* extra = TopLeftElement(f.canvas, "Extra", 0, 0, 10, 10, f.panel);
             extra->AddComponent<LayoutElement>()->preferredHeight = 25;
             // A new child comes last, where it would not push the rows. At the top its 25 px and
             // one gap of 12 move them down by 37.
             extra->transform().SetSiblingIndex(0);
         },
         [](Panel& f) { return TopOf(f.rowB); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const float before = c.dependent(ui);
        // Read before the change, so that a pass made by the change or by the frame after it
        // counts.
        const uint64_t passes = LayoutRebuilder::passes();
        c.apply(ui);
        Step();
        EXPECT_GT(LayoutRebuilder::passes(), passes) << "no layout pass after the change";
        EXPECT_NE(c.dependent(ui), before);
        // Copied before the forced layout, which moves the same elements; reading the corners
        // afterwards would compare that layout with itself.
        const std::vector<float> framed = Corners();
        EXPECT_EQ(framed, FreshlyLaidOut());
        // The forced layout ran outside a frame; this lets the panel come to rest before the next
        // change takes its readings.
        Settle();
    }
}

// An edit after which nothing may move. Writing an equal value counts as no change, even where the
// text comes in a new string.
struct Idle {
    const char* what;
    std::function<void(Panel&)> apply;
    bool outsideTheInterface;  // the interface's tree must not even be rebuilt
};

TEST_F(LayoutChanges, NothingThatLayoutReadsChangedLaysNothingOut) {
    // Every entry leaves the panel's layout as it was, so none has to be undone before the next.
    const Idle idles[] = {
        {"no change at all", [](Panel&) {}, true},
        {"the same text written again", [](Panel& f) { f.title->text = std::string("Fries"); }, true},
        {"the same size written again", [](Panel& f) { f.rowA->GetComponent<LayoutElement>()->preferredHeight = 20; }, true},
        {"a row's colour", [](Panel& f) { f.rowA->GetComponent<UIImage>()->color = Color(1, 0, 0, 1); }, true},
        {"an object outside the canvas made and moved", [](Panel&) {
             SceneObject* prop = World::Get().CreateObject("Prop");
             prop->transform().SetPosition(Vector3(1, 2, 3));
         },
         true},
        {"objects outside the canvas hidden, parented and destroyed", [](Panel&) {
             SceneObject* a = World::Get().CreateObject("Crate");
             SceneObject* b = World::Get().CreateObject("Lid", &a->transform());
             b->AddComponent<UIImage>();  // a graphic outside any canvas is not interface
             b->SetActive(false);
             // Taken out of the crate first, so destroying the crate leaves the hidden lid, image
             // included, in the scene.
             b->transform().SetParent(nullptr, true);
             World::Get().DestroyImmediate(a);
         },
         true},
        {"a row moved to the end and back", [](Panel& f) {
             f.rowA->transform().SetAsLastSibling();
             // Index 1 is where the row was, between the title and the second row. The order ends
             // up the same, but the hierarchy was touched, so the tree may be rebuilt.
             f.rowA->transform().SetSiblingIndex(1);
         },
         false},
    };
    for (const Idle& idle : idles) {
        SCOPED_TRACE(idle.what);
        Settle();
        const std::vector<float> settled = Corners();
        // The count is compared after a single frame, the one in which a rebuild caused by the
        // edit would show.
        const uint64_t builds = UITree::Get().builds();
        idle.apply(ui);
        Step();  // a change of the hierarchy may cost one pass: it finds nothing to move
        if (idle.outsideTheInterface) {
            EXPECT_EQ(UITree::Get().builds(), builds);
        }
        // Read only after the first frame, so a pass spent there is allowed; the three frames that
        // follow must add none.
        const uint64_t passes = LayoutRebuilder::passes();
        for (int i = 0; i < 3; ++i) Step();
        EXPECT_EQ(LayoutRebuilder::passes(), passes);
        EXPECT_EQ(Corners(), settled);
    }
}

// The walk keeps each object's components until the hierarchy changes; every change of it must
// reach the next frame's elements, as a walk that looks everything up again finds them.
struct HierarchyEdit {
    const char* what;
    std::function<void(Panel&)> apply;
};

// Collects the graphics without anything kept from earlier frames: an object's own in component
// order, then those of its children in sibling order. The order matters, since the result is
// compared as a list.
void LookedUp(SceneObject& o, std::vector<Graphic*>& out) {
    // Asks about the whole chain of parents, so a walk that starts at the sign finds nothing while
    // the prop above it is hidden.
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
        if (auto g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) out.push_back(g);
    for (auto& child : o.children()) LookedUp(*child, out);
}

TEST_F(LayoutChanges, TheWalkSeesEveryHierarchyChange) {
    // The entries build on one another: the row moved under the second one is later destroyed
    // there, and the copy is hidden by the entry that follows it.
    const HierarchyEdit edits[] = {
        {"an image added", [](Panel& f) { f.panel->AddComponent<UIImage>(); }},
        {"an image disabled", [](Panel& f) { f.rowA->GetComponent<UIImage>()->SetEnabled(false); }},
        {"a row hidden", [](Panel& f) { f.rowB->SetActive(false); }},
        {"a row shown", [](Panel& f) { f.rowB->SetActive(true); }},
        {"rows swapped", [](Panel& f) { f.rowB->transform().SetSiblingIndex(0); }},
        {"a row moved under another", [](Panel& f) { f.rowA->transform().SetParent(&f.rowB->transform(), false); }},
        {"an image destroyed", [](Panel& f) { World::Get().DestroyImmediate(f.rowB->GetComponent<UIImage>()); }},
        {"a faded group added", [](Panel& f) { f.rowB->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"a row destroyed", [](Panel& f) { World::Get().DestroyImmediate(f.rowA); }},
        {"a copy of a row made in the panel", [](Panel& f) {
             // With the panel given as parent, the copy becomes its last child, which is how the
             // next entry finds it.
             World::Get().Instantiate(*f.rowB, Vector3::zero, Quaternion::identity(), &f.panel->transform());
         }},
        {"the copy hidden", [](Panel& f) { f.panel->transform().GetChild(f.panel->transform().childCount() - 1)->gameObject().SetActive(false); }},
        {"a canvas made under a scene object", [](Panel& f) {
             f.prop = World::Get().CreateObject("Prop");
             f.sign = World::Get().CreateObject("Sign", &f.prop->transform());
             f.sign->AddComponent<RectTransform>();
             f.sign->AddComponent<UIImage>();
             // The higher sorting order puts the sign's elements behind those of the main canvas
             // in the collected list, the order in which the expected list is put together.
             f.sign->AddComponent<Canvas>()->sortingOrder = 5;
         }},
        {"the scene object hidden", [](Panel& f) { f.prop->SetActive(false); }},
        {"the scene object shown", [](Panel& f) { f.prop->SetActive(true); }},
        {"an image added to a plain child of the sign", [](Panel& f) {
             SceneObject* mark = World::Get().CreateObject("Mark", &f.sign->transform());
             mark->AddComponent<UIImage>();
         }},
        {"the scene object destroyed", [](Panel& f) {
             World::Get().DestroyImmediate(f.prop);
             // The sign went with its parent. Both pointers are cleared, because the check after
             // the edit looks into the sign whenever it is not null.
             f.prop = f.sign = nullptr;
         }},
    };
    for (const HierarchyEdit& e : edits) {
        SCOPED_TRACE(e.what);
        // Lets a walk happen before the edit, so that there are kept components which the edit can
        // make out of date.
        Step();
        e.apply(ui);
        Step();
        std::vector<Graphic*> want;
        // The main canvas first, then the sign, which hangs under a scene object and is not
        // reached from the canvas.
        LookedUp(*canvasObj, want);
        if (ui.sign) LookedUp(*ui.sign, want);
        std::vector<Graphic*> got;
        for (const UISystem::Element& el : UISystem::Get().CollectElements()) {
            got.push_back(el.graphic);
            // Multiplies the groups from the graphic's object up to the root, so two nested groups
            // of 0.5 would give 0.25; without a group it stays 1.
            float alpha = 1;
            for (const SceneObject* o = &el.graphic->gameObject(); o; o = o->parentObject())
                if (auto* g = o->GetComponent<CanvasGroup>()) alpha *= g->alpha;
            EXPECT_FLOAT_EQ(el.alpha, alpha) << el.graphic->gameObject().name;
            // A graphic may sit on an object without a RectTransform; then there is no width to
            // compare.
            if (const RectTransform* rt = el.graphic->rectTransform()) {
                EXPECT_EQ(el.rect.width, rt->rect().width) << el.graphic->gameObject().name;
            }
        }
        // Compares the pointers in order, so a graphic left over, left out or in the wrong place
        // fails.
        EXPECT_EQ(got, want);
    }
}

}  // namespace
