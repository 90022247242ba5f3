/*
 * Runs the interface's part of a frame: BeginFrame lays out and passes input on, and Render lays
 * out again and fills the 2D command list. Drawing and picking both start from CollectElements,
 * which walks the canvases depth first and resolves matrix, alpha and clip for each graphic. Draw
 * goes through that list forwards and RaycastAll backwards, so what is drawn last is picked first.
 * The list is collected anew on each call.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIDrawContext.h"
#include "engine/ui/UITree.h"

UISystem& UISystem::Get() {
    static UISystem s;
    return s;
}

void UISystem::Register() { World::Get().AddSystem(&Get()); }

void UISystem::BeginFrame() {
    // Taken and cleared before anything is processed, so input is used once, and a SetInput call
    // made by a handler during Process survives for the next frame.
    UIInput in = pending_;
    pending_ = UIInput{};
    if (feeder_) feeder_(in);
    // Layout comes before Process so that pointer tests meet current rectangles. Without a current
    // EventSystem the input is dropped.
    LayoutRebuilder::RebuildAll();
    if (EventSystem* es = EventSystem::current()) es->Process(in);
}

void UISystem::Render() {
    // Laid out even when nothing is drawn, so that positions read after the frame are current.
    LayoutRebuilder::RebuildAll();
    // Nobody would draw the commands without a renderer (headless runs).
    if (Draw2D::hasRenderer()) Draw(Draw2D::cmds());
}

namespace {
// Holds what stays fixed for one canvas. Alpha, blocking and clip travel as by-value arguments of
// Visit, so a group or mask affects its own subtree and not its siblings.
struct Walker {
    const UITree& tree;
    std::vector<UISystem::Element>& out;
    Canvas* canvas;
    bool world;
    Matrix4x4 worldMatrix;
    float scale;  // canvas units -> screen pixels

    // Each node from its parent's result, with the components the tree keeps for it.
    void Visit(int index, const Affine2& parentToCanvas, const UIRect& parentRect, float alpha, bool blocks, bool clip,
               UIRect clipRect, bool root) {
        const UITree::Node& node = tree.nodes()[size_t(index)];
        UIRect rect;
        Affine2 m;
        if (root) RectTransform::ResolveRoot(*canvas, node.rect, rect, m);
        else RectTransform::ResolveChild(*node.object, node.rect, parentRect, parentToCanvas, rect, m);
        if (const CanvasGroup* g = node.group) {
            // A group of 0.5 under a parent of 0.5 gives 0.25, or 0.5 when it ignores its parents.
            alpha = g->ignoreParentGroups ? g->alpha : alpha * g->alpha;
            blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
        }
        // The element's map applies first, then the scale: at scale 2, canvas point (10, 5) lands
        // on (20, 10). World canvases stay in canvas units because worldMatrix does the rest.
        Affine2 toOut = world ? m : Affine2::Scale(scale, scale) * m;
        if (const RectMask2D* mask = node.mask; mask && mask->isActiveAndEnabled() && !world) {
            Vector2 c[4] = {toOut * Vector2(rect.x, rect.y), toOut * Vector2(rect.x, rect.yMax()),
                            toOut * Vector2(rect.xMax(), rect.yMax()), toOut * Vector2(rect.xMax(), rect.y)};
            // The clip is an upright rectangle, so a rotated mask clips to the box around its
            // corners: a 10 by 10 square turned 45 degrees clips to about 14.1 by 14.1.
            float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
            for (auto& p : c) {
                x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
            }
            UIRect r{x0, y0, x1 - x0, y1 - y0};
            // A nested mask can only narrow the clip. It is set before the node's own graphics are
            // added, so they are clipped as well.
            clipRect = clip ? UIRect::Intersect(clipRect, r) : r;
            clip = true;
        }
        // The node's graphics go in before its children's, which puts a parent behind its
        // children.
        for (int i = node.firstGraphic; i < node.endGraphic; ++i) {
            const UITree::NodeGraphic& ng = tree.graphics()[size_t(i)];
            if (!ng.graphic->isActiveAndEnabled()) continue;
            // In the world, font size 32 gives 64 / 32 = 2 pixels per unit, and size 128 gives
            // 0.5, raised to 1.
            float ppu = world ? std::max(1.0f, TextMeshWorld::kWorldRasterPixels / std::max(0.001f, ng.text ? ng.text->fontSize : 1.0f))
                              : toOut.scale();
            out.push_back({ng.graphic, rect, toOut, alpha, clip, clipRect, blocks, world, worldMatrix, ppu});
        }
        // Nodes lie depth first and end is one past a subtree, so jumping to a child's end reaches
        // its next sibling without touching grandchildren.
        for (int child = index + 1; child < node.end; child = tree.nodes()[size_t(child)].end)
            Visit(child, m, rect, alpha, blocks, clip, clipRect, false);
    }
};
}  // namespace

std::vector<UISystem::Element> UISystem::CollectElements() {
    UITree& tree = UITree::Get();
    tree.Refresh();
    std::vector<Element> out;
    std::vector<UITree::Root> canvases;
    for (const UITree::Root& r : tree.roots())
        if (r.canvas->enabled()) canvases.push_back(r);
    // A stable sort keeps canvases with equal sortingOrder in tree order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const UITree::Root& ra, const UITree::Root& rb) {
        const Canvas* a = ra.canvas;
        const Canvas* b = rb.canvas;
        bool wa = a->renderMode == RenderMode::WorldSpace, wb = b->renderMode == RenderMode::WorldSpace;
        if (wa != wb) return wa;  // world canvases go with the scene, before the screen ones
        return a->sortingOrder < b->sortingOrder;
    });
    for (const UITree::Root& r : canvases) {
        Canvas* c = r.canvas;
        bool world = c->renderMode == RenderMode::WorldSpace;
        Walker w{tree, out, c, world, c->transform().localToWorldMatrix(), c->scaleFactor()};
        w.Visit(r.node, Affine2{}, UIRect{}, 1, true, false, UIRect{}, true);
    }
    return out;
}

void UISystem::Draw(std::vector<DrawCmd2D>& out) {
    // World texts outside canvases first, with the scene.
    UIDrawContext ctx(out);
    for (TextMeshWorld* t : Registered<TextMeshWorld>::LiveInHierarchyOrder()) {
        // Texts under a canvas are skipped here because the element loop below draws them.
        if (!t->isActiveAndEnabled() || t->canvas()) continue;
        ctx.world = true;
        ctx.worldMatrix = t->transform().localToWorldMatrix();
        ctx.matrix = Affine2{};
        ctx.alpha = 1;
        ctx.clip = false;
        ctx.pixelsPerUnit = TextMeshWorld::kWorldRasterPixels / std::max(0.001f, t->fontSize);
        t->Populate(ctx, t->worldRect());
    }
    for (const Element& e : CollectElements()) {
        // The fields left by the world texts or the previous element must be overwritten before
        // Populate reads them. A stale clipRect does no harm while clip is false.
        ctx.world = e.world;
        ctx.worldMatrix = e.worldMatrix;
        ctx.matrix = e.toScreen;
        ctx.alpha = e.alpha;
        ctx.clip = e.clip;
        ctx.clipRect = e.clipRect;
        ctx.pixelsPerUnit = e.pixelsPerUnit;
        e.graphic->Populate(ctx, e.rect);
    }
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 p) {
    std::vector<Graphic*> hits;
    auto elems = CollectElements();
    for (auto it = elems.rbegin(); it != elems.rend(); ++it) {
        const Element& e = *it;
        if (e.world || !e.blocksRaycasts || !e.graphic->raycastTarget) continue;
        if (e.clip && !e.clipRect.Contains(p)) continue;
        // HitTest works in element space, so the point goes back through the inverse: at scale 2
        // without offset, (20, 10) becomes (10, 5).
        Vector2 local = e.toScreen.inverse() * p;
        if (e.graphic->HitTest(local, e.rect)) hits.push_back(e.graphic);
    }
    return hits;
}

// Gives the object of the topmost hit, or null when nothing takes the point.
SceneObject* UISystem::Raycast(Vector2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : &hits.front()->gameObject();
}
