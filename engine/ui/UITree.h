#pragma once
#include <cstdint>
#include <vector>

class Behaviour;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;
class RectTransform;
class SceneObject;
class TextGraphic;

// The interface as the frame's passes walk it: every active object under a live root canvas in
// walk order, with the components those passes ask of it, and the layout items in the order
// they run. It is rebuilt only after a change that can reach it (SceneObject::interfaceChanges)
// or a change of the live canvases or their order, so a frame in which nothing of the interface
// was made, destroyed, moved, shown, hidden, enabled or disabled looks no component up.
class UITree {
public:
    // One object; its descendants follow it, up to `end`. Each pointer is what GetComponent
    // would return for that type (null: none).
    struct Node {
        SceneObject* object;
        int end;
        RectTransform* rect;
        CanvasGroup* group;
        RectMask2D* mask;
        LayoutElement* element;
        LayoutGroup* layoutGroup;
        ContentSizeFitter* fitter;
        TextGraphic* text;
        int firstGraphic, endGraphic;  // its graphics, in graphics()
    };
    struct NodeGraphic {
        Graphic* graphic;
        TextGraphic* text;  // the same graphic when it is a text
    };
    struct Root {
        Canvas* canvas;
        int node;
    };

    static UITree& Get();
    // Rebuilds the tree if something it holds may have changed since it was built.
    void Refresh();

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::vector<NodeGraphic>& graphics() const { return graphics_; }
    // Live root canvases (enabled or not) in hierarchy order.
    const std::vector<Root>& roots() const { return roots_; }
    // Live, enabled size fitters and layout groups: parents before children, a fitter before the
    // group on its object.
    const std::vector<Behaviour*>& layoutItems() const { return layoutItems_; }
    // Whether some layout item hangs under no canvas (its inputs are not in the tree).
    bool layoutOutsideCanvases() const { return layoutOutsideCanvases_; }
    // How many times the tree was built: what was read from it before is current while it stays.
    uint64_t builds() const { return builds_; }

private:
    void Build(std::vector<Canvas*> canvases);
    void Add(SceneObject& obj);
    void CollectLayoutItems();

    std::vector<Node> nodes_;
    std::vector<NodeGraphic> graphics_;
    std::vector<Root> roots_;
    std::vector<Behaviour*> layoutItems_;
    bool layoutOutsideCanvases_ = false;
    uint64_t builds_ = 0;
    uint64_t version_ = 0, hierarchyVersion_ = 0;
    // The live canvases in hierarchy order when built: their order can change with objects
    // outside any interface (an earlier sibling of a canvas's root destroyed).
    std::vector<Canvas*> canvases_;
};
