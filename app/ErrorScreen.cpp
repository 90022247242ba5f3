/*
 * Builds the start-up error screen from plain objects: a canvas with a backdrop, two lines of text
 * and a button. Box places a rectangle under a parent and Label puts text on it. The button
 * requests the quit that ends App's loop.
 */
#include "app/ErrorScreen.h"

#include "engine/core/Application.h"
#include "engine/platform/Cursor.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/UIImage.h"

namespace {
// A box anchored at the canvas centre, `y` pixels above it.
SceneObject* Box(const std::string& name, SceneObject* parent, float y, float w, float h) {
    SceneObject* o = World::Get().CreateObject(name, &parent->transform());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = {0, y};
    rt->sizeDelta = {w, h};
    return o;
}

TextGraphic* Label(SceneObject* o, const std::string& text, float size) {
    auto* t = o->AddComponent<TextGraphic>();
    t->text = text;
    t->fontSize = size;
    // Keeps any markup characters in the error line as plain text.
    t->richText = false;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::white;
    return t;
}
}  // namespace

void ErrorScreen::Build(const std::string& line) {
    // Must come first: it clears what a failed start left behind, and would also clear anything
    // created before it.
    World::Get().Reset();
    // A scene may have locked or hidden the cursor, and the button needs it.
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
    World::Get().CreateObject("EventSystem")->AddComponent<EventSystem>();
    SceneObject* canvasObj = World::Get().CreateObject("Error Screen");
    canvasObj->AddComponent<RectTransform>();
    canvasObj->AddComponent<Canvas>();

    auto* back = Box("Background", canvasObj, 0, 4000, 4000)->AddComponent<UIImage>();
    back->color = Color(0.08f, 0.06f, 0.07f);
    Label(Box("Title", canvasObj, 120, 1100, 48), "Night Grill could not start", 28);
    Label(Box("Error", canvasObj, 20, 1100, 140), line, 16);

    SceneObject* quit = Box("Quit", canvasObj, -120, 180, 48);
    auto* face = quit->AddComponent<UIImage>();
    face->color = Color(0.35f, 0.12f, 0.12f);
    auto* button = quit->AddComponent<Button>();
    button->targetGraphic = face;
    button->onClick.AddListener([] { Application::Quit(); });
    Label(Box("Label", quit, 0, 180, 48), "Quit", 20);
    // Needs the EventSystem created above. The button starts out selected, so it does not depend
    // on the pointer for that.
    EventSystem::current()->SetSelectedGameObject(quit);
}
