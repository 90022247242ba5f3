/*
 * Passes pointer events on a control to bindable events and lets a draggable control move the
 * console window. The window is found through Console::instance, so without a console a drag only
 * raises onDrag.
 */
#include "game/console/ConsoleUIButtonHelper.h"

#include <algorithm>

#include "engine/data/Reflect.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/console/Console.h"

NG_TYPE(ConsoleUIButtonHelper, Behaviour) {
    t.Field("onClick", &ConsoleUIButtonHelper::onClick);
    t.Field("onDrag", &ConsoleUIButtonHelper::onDrag);
    t.Field("onPress", &ConsoleUIButtonHelper::onPress);
    t.Field("onRelease", &ConsoleUIButtonHelper::onRelease);
    t.Field("onEnter", &ConsoleUIButtonHelper::onEnter);
    t.Field("onExit", &ConsoleUIButtonHelper::onExit);
    t.Field("draggable", &ConsoleUIButtonHelper::draggable);
}

// Divides the screen pixels by the canvas scale to get canvas units: 30 pixels at scale 2 move the
// window by 15. A scale of zero or less counts as 1, which avoids a division by zero.
Vector2 ConsoleUIButtonHelper::Dragged(Vector2 position, Vector2 screenDelta, float scaleFactor) {
    const float scale = scaleFactor > 0 ? scaleFactor : 1;
    Vector2 p(position.x + screenDelta.x / scale, position.y + screenDelta.y / scale);
    p.x = std::clamp(p.x, -700.0f, 700.0f);
    p.y = std::clamp(p.y, -700.0f, 45.0f);
    return p;
}

void ConsoleUIButtonHelper::OnDrag(PointerEventData& e) {
    if (draggable) {
        SceneObject* window = Console::instance ? Console::instance->consoleHolder.get() : nullptr;
        if (auto* rt = window ? window->GetComponent<RectTransform>() : nullptr) {
            const Canvas* canvas = rt->rootCanvas();
            rt->anchoredPosition = Dragged(rt->anchoredPosition, e.delta, canvas ? canvas->scaleFactor() : 1);
        }
    }
    onDrag.Invoke();
}

void ConsoleUIButtonHelper::OnPointerUp(PointerEventData&) {
    onRelease.Invoke();
    // The press may have taken the focus from the input line, so it is given back for typing.
    if (Console::instance) Console::instance->FocusInput();
}
