#include <cmath>

#include "tests/engine/ui/UITestFixture.h"

namespace {

// The frame lays a canvas out in one walk from the root, each node from its parent's result; a
// lone RectTransform::Resolve climbs from the node instead. Both must place every element alike.
class LayoutWalk : public UITest {
protected:
    // A chain of elements, each inside the one before, from a table of placements.
    struct Step {
        Vector2 anchorMin, anchorMax, pivot, position, size;
        float turn;
        Vector2 scale;
        bool plain;  // no RectTransform: it fills its parent
    };
    SceneObject* Chain(const std::vector<Step>& steps) {
        SceneObject* parent = canvasObj;
        for (size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            SceneObject* o = World::Get().CreateObject("N" + std::to_string(i), &parent->transform());
            if (!s.plain) {
                auto* rt = o->AddComponent<RectTransform>();
                rt->anchorMin = s.anchorMin;
                rt->anchorMax = s.anchorMax;
                rt->pivot = s.pivot;
                rt->anchoredPosition = s.position;
                rt->sizeDelta = s.size;
            }
            o->transform().SetLocalEulerAngles(Vector3(0, 0, s.turn));
            o->transform().SetLocalScale(Vector3(s.scale.x, s.scale.y, 1));
            o->AddComponent<UIImage>();
            parent = o;
        }
        return parent;
    }
};

TEST_F(LayoutWalk, EveryElementLandsWhereALoneResolvePutsIt) {
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    Chain({
        {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 120}, 0, {1, 1}, false},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, 15, {1, 1}, false},  // stretched, turned
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, 0, {1, 1}, true},              // fills its parent
        {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.2f, 0.8f}, {5, 7}, {10, 30}, -30, {1.5f, 0.5f}, false},
        {{1, 0}, {1, 0}, {1, 0}, {-3, 4}, {12, 12}, 90, {2, 2}, false},
    });
    auto elements = UISystem::Get().CollectElements();
    ASSERT_EQ(elements.size(), 5u);
    for (const auto& e : elements) {
        SCOPED_TRACE(e.graphic->gameObject().name);
        UIRect rect;
        Affine2 m;
        ASSERT_TRUE(RectTransform::Resolve(e.graphic->gameObject(), rect, m));
        EXPECT_FLOAT_EQ(e.rect.x, rect.x);
        EXPECT_FLOAT_EQ(e.rect.y, rect.y);
        EXPECT_FLOAT_EQ(e.rect.width, rect.width);
        EXPECT_FLOAT_EQ(e.rect.height, rect.height);
        // The walk's matrix goes to screen pixels: the canvas's scale on top of Resolve's.
        for (Vector2 p : {Vector2(rect.x, rect.y), Vector2(rect.xMax(), rect.yMax())}) {
            Vector2 walked = e.toScreen * p, alone = Affine2::Scale(2, 2) * (m * p);
            EXPECT_NEAR(walked.x, alone.x, 1e-3f);
            EXPECT_NEAR(walked.y, alone.y, 1e-3f);
        }
    }
    // And the stretched child really is its parent's size less the insets, on screen.
    EXPECT_FLOAT_EQ(elements[1].rect.width, 180);
    EXPECT_FLOAT_EQ(elements[1].rect.height, 100);
}

}  // namespace
