#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UITree.h"

namespace {
int Depth(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parentObject(); p; p = p->parentObject()) ++d;
    return d;
}

void Run(const std::vector<Behaviour*>& items) {
    for (Behaviour* b : items) {
        if (auto f = dynamic_cast<ContentSizeFitter*>(b)) f->SetLayout();
        else if (auto g = dynamic_cast<LayoutGroup*>(b)) g->SetLayout();
    }
}

// Everything under the canvases that a layout pass reads and writes, apart from the hierarchy
// itself (which objects and components there are, active and enabled: the tree's version).
// Many of these are plain fields that code sets directly, so they are compared, not flagged.
struct LayoutInputs {
    std::vector<uint32_t> words;
    std::vector<std::string> texts;
    bool operator==(const LayoutInputs&) const = default;
};

class Writer {
public:
    explicit Writer(LayoutInputs& in) : in_(in) { in_.words.clear(); }
    ~Writer() { in_.texts.resize(texts_); }
    void Int(int64_t v) {
        in_.words.push_back(uint32_t(uint64_t(v)));
        in_.words.push_back(uint32_t(uint64_t(v) >> 32));
    }
    void Float(float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        in_.words.push_back(u);
    }
    void Vec(Vector2 v) { Float(v.x); Float(v.y); }
    void Text(const std::string& s) {
        if (texts_ == in_.texts.size()) in_.texts.emplace_back();
        in_.texts[texts_++] = s;
    }

private:
    LayoutInputs& in_;
    size_t texts_ = 0;
};

void Capture(const UITree& tree, LayoutInputs& out) {
    Writer w(out);
    w.Vec(Canvas::screenSize());
    for (const UITree::Root& r : tree.roots()) {
        w.Int(int(r.canvas->renderMode));
        w.Float(r.canvas->scaleFactor());
    }
    for (const UITree::Node& n : tree.nodes()) {
        if (const RectTransform* rt = n.rect) {
            w.Vec(rt->anchorMin);
            w.Vec(rt->anchorMax);
            w.Vec(rt->anchoredPosition);
            w.Vec(rt->sizeDelta);
            w.Vec(rt->pivot);
        }
        if (const LayoutElement* e = n.element) {
            w.Int(e->ignoreLayout);
            for (float v : {e->minWidth, e->minHeight, e->preferredWidth, e->preferredHeight, e->flexibleWidth, e->flexibleHeight})
                w.Float(v);
        }
        if (const LayoutGroup* g = n.layoutGroup) {
            for (int v : {g->padding.left, g->padding.right, g->padding.top, g->padding.bottom, int(g->childAlignment)}) w.Int(v);
            w.Float(g->spacing);
            w.Int(g->childControlWidth | g->childControlHeight << 1 | g->childForceExpandWidth << 2 | g->childForceExpandHeight << 3);
        }
        if (const ContentSizeFitter* f = n.fitter) w.Int(int(f->horizontalFit) | int(f->verticalFit) << 4);
        if (const TextGraphic* t = n.text) {
            const TextSettings s = t->Settings(0, 0, 1);
            w.Int(int64_t(reinterpret_cast<uintptr_t>(s.font)));
            for (float v : {s.fontSize, s.color.r, s.color.g, s.color.b, s.lineSpacing}) w.Float(v);
            w.Int(int(s.alignment) | int(s.overflow) << 8 | int(s.wrap) << 16 | int(s.richText) << 17);
            w.Text(t->text);
        }
    }
}

// The inputs after the last pass, and whether that pass left them as it found them.
struct LastPass {
    bool settled = false;
    uint64_t builds = 0;
    LayoutInputs seen, now;
};
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    std::vector<Behaviour*> items;
    for (auto* f : root->gameObject().GetComponentsInChildren<ContentSizeFitter>())
        if (f->isActiveAndEnabled()) items.push_back(f);
    for (auto* g : root->gameObject().GetComponentsInChildren<LayoutGroup>())
        if (g->isActiveAndEnabled()) items.push_back(g);
    // Fitters run before the group on the same object: their size is what the group fills.
    std::stable_partition(items.begin(), items.end(), [](Behaviour* b) { return dynamic_cast<ContentSizeFitter*>(b) != nullptr; });
    std::stable_sort(items.begin(), items.end(), [](Behaviour* a, Behaviour* b) { return Depth(a->gameObject()) < Depth(b->gameObject()); });
    Run(items);
}

void LayoutRebuilder::RebuildAll() {
    static LastPass last;
    UITree& tree = UITree::Get();
    tree.Refresh();
    // An item outside every canvas reads what the tree does not hold: it runs every time.
    const bool watched = !tree.layoutOutsideCanvases();
    if (watched) {
        Capture(tree, last.now);
        if (last.settled && last.builds == tree.builds() && last.now == last.seen) return;
    }
    Run(tree.layoutItems());
    ++passes_;
    last.settled = false;
    if (!watched) return;
    Capture(tree, last.seen);
    last.settled = last.seen == last.now;
    last.builds = tree.builds();
}
