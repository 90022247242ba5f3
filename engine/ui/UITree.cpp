/*
 * Keeps a flat, depth-first list of the active objects below the root canvases, with the
 * components the interface needs already looked up. Refresh decides whether that list is stale,
 * and Build refills it through the recursive Add and then gathers the layout items. The nodes hold
 * plain pointers into the scene, so call Refresh before reading them.
 */
#include "engine/ui/UITree.h"

#include <algorithm>

#include "engine/scene/Registered.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"

UITree& UITree::Get() {
    static UITree t;
    return t;
}

void UITree::Refresh() {
    const uint64_t hierarchy = SceneObject::hierarchyChanges();
    if (builds_ > 0 && hierarchy == hierarchyVersion_) return;
    // Stored even if the next test keeps the tree, so later calls can stop at the counter
    // comparison.
    hierarchyVersion_ = hierarchy;
    std::vector<Canvas*> canvases = Registered<Canvas>::LiveInHierarchyOrder();
    const uint64_t now = SceneObject::interfaceChanges();
    // The hierarchy changed, but neither the interface counter nor the canvas list did, so the
    // tree still holds.
    if (builds_ > 0 && version_ == now && canvases == canvases_) return;
    Build(std::move(canvases));
    ++builds_;
    version_ = now;
}

namespace {
// The first component that is a T or derives from it wins; later ones are ignored.
template <class T> void KeepFirst(T*& slot, Component* c) {
    if (!slot) slot = dynamic_cast<T*>(c);
}

int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++d;
    return d;
}
}  // namespace

void UITree::Add(SceneObject& obj) {
    // An index, not a reference, because the recursion grows nodes_ and may move its elements.
    const size_t at = nodes_.size();
    Node n{&obj, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, int(graphics_.size()), 0};
    for (auto& c : obj.components()) {
        KeepFirst(n.rect, c.get());
        KeepFirst(n.group, c.get());
        KeepFirst(n.mask, c.get());
        KeepFirst(n.element, c.get());
        KeepFirst(n.layoutGroup, c.get());
        KeepFirst(n.fitter, c.get());
        KeepFirst(n.text, c.get());
        if (auto g = dynamic_cast<Graphic*>(c.get())) graphics_.push_back({g, dynamic_cast<TextGraphic*>(g)});
    }
    n.endGraphic = int(graphics_.size());
    // Pushed before the children so that a parent precedes its subtree. A root with two childless
    // children fills nodes 0, 1 and 2 with ends 3, 2 and 3.
    nodes_.push_back(n);
    for (auto& child : obj.children())
        if (child->activeInHierarchy()) Add(*child);
    nodes_[at].end = int(nodes_.size());
}

void UITree::Build(std::vector<Canvas*> canvases) {
    nodes_.clear();
    graphics_.clear();
    roots_.clear();
    canvases_ = std::move(canvases);
    for (Canvas* c : canvases_) {
        // A nested canvas is reached through its root's subtree, so adding it here would list its
        // nodes twice.
        if (!c->isRootCanvas()) continue;
        roots_.push_back({c, int(nodes_.size())});
        Add(c->gameObject());
    }
    CollectLayoutItems();
}

void UITree::CollectLayoutItems() {
    layoutItems_.clear();
    for (auto* f : Registered<ContentSizeFitter>::LiveInHierarchyOrder())
        if (f->isActiveAndEnabled()) layoutItems_.push_back(f);
    for (auto* g : Registered<LayoutGroup>::LiveInHierarchyOrder())
        if (g->isActiveAndEnabled()) layoutItems_.push_back(g);
    // Sorts shallow objects first; at equal depth, fitters stay ahead of groups because they were
    // pushed first.
    std::stable_sort(layoutItems_.begin(), layoutItems_.end(),
                     [](Behaviour* a, Behaviour* b) { return Depth(a->gameObject()) < Depth(b->gameObject()); });
    layoutOutsideCanvases_ = std::any_of(layoutItems_.begin(), layoutItems_.end(),
                                         [](Behaviour* b) { return b->GetComponentInParent<Canvas>() == nullptr; });
}
