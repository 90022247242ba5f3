/*
 * Measures interface objects and places the children of layout groups. LayoutUtility answers how
 * large an object wants to be; for a nested group it asks that group, which measures its own
 * children, so a query can run down several levels. LayoutGroup::SetLayout writes the results into
 * its children's rectangles, while ContentSizeFitter::SetLayout resizes its own object from the
 * same measures. Both work from current rectangles, so parents have to be laid out before their
 * children, and a fitter before the group on the same object.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"

NG_RECORD(RectOffset) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}
NG_TYPE(LayoutGroup, Behaviour) {
    t.Field("padding", &LayoutGroup::padding);
    t.Field("spacing", &LayoutGroup::spacing);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
    t.Field("childControlWidth", &LayoutGroup::childControlWidth);
    t.Field("childControlHeight", &LayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight);
}
NG_TYPE(HorizontalLayoutGroup, LayoutGroup) {}
NG_TYPE(VerticalLayoutGroup, LayoutGroup) {}
NG_ENUM(FitMode, {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}});
NG_TYPE(ContentSizeFitter, Behaviour) {
    t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
    t.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

namespace {
const LayoutElement* Element(const SceneObject& o) {
    auto e = o.GetComponent<LayoutElement>();
    // A disabled element counts as absent, so its values and its ignoreLayout have no effect.
    return e && e->isActiveAndEnabled() ? e : nullptr;
}
const LayoutGroup* Group(const SceneObject& o) {
    auto g = o.GetComponent<LayoutGroup>();
    return g && g->isActiveAndEnabled() ? g : nullptr;
}
}  // namespace

float LayoutUtility::GetMinSize(SceneObject& o, int ax) {
    if (auto e = Element(o)) {
        float v = ax == 0 ? e->minWidth : e->minHeight;
        // Zero is a real answer; a negative value falls through to the group. With neither, the
        // minimum is 0, for text as well.
        if (v >= 0) return v;
    }
    if (auto g = Group(o)) return g->MinSize(ax);
    return 0;
}

float LayoutUtility::GetPreferredSize(SceneObject& o, int ax) {
    float minV = GetMinSize(o, ax);
    if (auto e = Element(o)) {
        float v = ax == 0 ? e->preferredWidth : e->preferredHeight;
        // The minimum is a floor for every source below too: minWidth 80 with preferredWidth 50
        // gives 80.
        if (v >= 0) return std::max(v, minV);
    }
    if (auto g = Group(o)) return std::max(g->PreferredSize(ax), minV);
    if (auto t = o.GetComponent<TextGraphic>(); t && t->isActiveAndEnabled()) {
        if (ax == 0) return std::max(t->preferredWidth(), minV);
        auto rt = o.GetComponent<RectTransform>();
        // The height of wrapped text depends on its current width, so a caller has to settle the
        // width first; both SetLayout methods do this by handling axis 0 before axis 1.
        return std::max(t->preferredHeight(rt ? rt->rect().width : 0), minV);
    }
    // Anything else prefers the size it has now.
    if (auto rt = o.GetComponent<RectTransform>()) return std::max(ax == 0 ? rt->rect().width : rt->rect().height, minV);
    return minV;
}

float LayoutUtility::GetFlexibleSize(SceneObject& o, int ax) {
    if (auto e = Element(o)) {
        float v = ax == 0 ? e->flexibleWidth : e->flexibleHeight;
        // This is a weight for sharing out spare room, not a length. Groups pass none of their
        // children's weight upwards.
        if (v >= 0) return v;
    }
    return 0;
}

// Measuring and placing both use this list, in hierarchy order, so a child skipped here takes
// neither room nor spacing.
std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (auto& c : gameObject().children()) {
        if (!c->activeInHierarchy()) continue;
        auto rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        if (auto e = Element(*c); e && e->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::PreferredSize(int ax) const {
    auto kids = Children();
    float pad = ax == 0 ? float(padding.left + padding.right) : float(padding.top + padding.bottom);
    float total = 0;
    bool control = ax == 0 ? childControlWidth : childControlHeight;
    for (auto* k : kids) {
        // A child the group does not size counts with its current size, since it will keep it.
        float s = control ? LayoutUtility::GetPreferredSize(k->gameObject(), ax) : (ax == 0 ? k->rect().width : k->rect().height);
        // Sizes add up along the group's axis; across it the largest child decides. Three children
        // of 50 with spacing 5 and padding 10 on both sides prefer 20 + 150 + 10 = 180.
        if (ax == axis()) total += s;
        else total = std::max(total, s);
    }
    if (ax == axis() && kids.size() > 1) total += spacing * float(kids.size() - 1);
    return pad + total;
}

float LayoutGroup::MinSize(int ax) const {
    auto kids = Children();
    float pad = ax == 0 ? float(padding.left + padding.right) : float(padding.top + padding.bottom);
    float total = 0;
    for (auto* k : kids) {
        // Unlike PreferredSize, this asks for the child's minimum even when the group does not
        // control its size.
        float s = LayoutUtility::GetMinSize(k->gameObject(), ax);
        if (ax == axis()) total += s;
        else total = std::max(total, s);
    }
    if (ax == axis() && kids.size() > 1) total += spacing * float(kids.size() - 1);
    return pad + total;
}

void LayoutGroup::SetLayout() {
    auto rt = GetComponent<RectTransform>();
    if (!rt) return;
    UIRect r = rt->rect();
    auto kids = Children();
    // The alignment is read as a 3 by 3 grid, row by row: value 5 gives h = 2 and v = 1, so right
    // and middle.
    int h = int(childAlignment) % 3, v = int(childAlignment) / 3;
    for (int ax = 0; ax < 2; ++ax) {
        float start = ax == 0 ? float(padding.left) : float(padding.top);
        float inner = (ax == 0 ? r.width - float(padding.left + padding.right) : r.height - float(padding.top + padding.bottom));
        bool control = ax == 0 ? childControlWidth : childControlHeight;
        bool expand = ax == 0 ? childForceExpandWidth : childForceExpandHeight;
        float align = (ax == 0 ? h : v) * 0.5f;  // 0 start, 0.5 middle, 1 end
        std::vector<float> sizes(kids.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            SceneObject& o = kids[i]->gameObject();
            sizes[i] = control ? LayoutUtility::GetPreferredSize(o, ax) : (ax == 0 ? kids[i]->rect().width : kids[i]->rect().height);
        }
        if (ax == axis()) {
            float used = 0;
            for (float s : sizes) used += s;
            if (kids.size() > 1) used += spacing * float(kids.size() - 1);
            // Negative when the children do not fit: they then keep their sizes from the start
            // edge and run past the end.
            float extra = inner - used;
            float flexTotal = 0;
            std::vector<float> flex(kids.size());
            for (size_t i = 0; i < kids.size(); ++i) {
                flex[i] = LayoutUtility::GetFlexibleSize(kids[i]->gameObject(), ax);
                // Forced expansion gives each child a weight of at least 1: weights 0 and 3 become
                // 1 and 3, so 80 spare units split into 20 and 60.
                if (expand) flex[i] = std::max(flex[i], 1.0f);
                flexTotal += flex[i];
            }
            float pos = start;
            if (extra > 0 && flexTotal > 0 && control) {
                // Hands out all the spare room, so alignment has nothing left to shift on this
                // axis.
                for (size_t i = 0; i < kids.size(); ++i) sizes[i] += extra * flex[i] / flexTotal;
            } else if (extra > 0 && flexTotal > 0 && expand) {
                // Not sized by the group: spread the spare room between them instead.
                float each = extra / float(kids.size());
                // Half a share goes before the first child and half after the last: 60 spare units
                // over three children give 10, then 20 in each gap on top of the spacing, then 10.
                pos += each * 0.5f;
                for (size_t i = 0; i < kids.size(); ++i) {
                    kids[i]->SetInsetAndSizeFromParentEdge(ax, pos, sizes[i]);
                    pos += sizes[i] + spacing + each;
                }
                // The children are already placed; going on would place them again without the
                // shares.
                continue;
            } else if (extra > 0) {
                pos += extra * align;
            }
            for (size_t i = 0; i < kids.size(); ++i) {
                kids[i]->SetInsetAndSizeFromParentEdge(ax, pos, sizes[i]);
                pos += sizes[i] + spacing;
            }
        } else {
            for (size_t i = 0; i < kids.size(); ++i) {
                float s = sizes[i];
                // Across the axis, control with expansion fills the inner size, control alone only
                // caps the child at it, and without control the child keeps its size.
                if (control && expand) s = inner;
                else if (control) s = std::min(s, inner);
                // Alignment splits what is left over: inner 100, size 40 and align 0.5 put the
                // child 30 past the padding.
                kids[i]->SetInsetAndSizeFromParentEdge(ax, start + (inner - s) * align, s);
            }
        }
    }
}

void ContentSizeFitter::SetLayout() {
    auto rt = GetComponent<RectTransform>();
    if (!rt) return;
    for (int ax = 0; ax < 2; ++ax) {
        FitMode m = ax == 0 ? horizontalFit : verticalFit;
        // An unconstrained axis keeps whatever size it has.
        if (m == FitMode::Unconstrained) continue;
        float s = m == FitMode::MinSize ? LayoutUtility::GetMinSize(gameObject(), ax)
                                        : LayoutUtility::GetPreferredSize(gameObject(), ax);
        // Width is written before height is measured, so text wraps at its new width.
        rt->SetSizeWithCurrentAnchors(ax, s);
    }
}
