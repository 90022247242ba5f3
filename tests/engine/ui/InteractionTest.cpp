/*
 * Drives the interface frame by frame with hand-made UIInput values and checks how widgets answer.
 * A test builds elements under the shared canvas, calls helpers such as Step, Click or Drag, then
 * reads widget state, callbacks or positions. Pointer input goes to what lies under it, while
 * navigation and submit act on the event system's selection. Presses, drags and held directions
 * span several steps, so the order of the steps matters.
 */
#include "UITestFixture.h"

#include "engine/text/Utf8.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"

namespace {
class InteractionTest : public UITest {
protected:
    // The image gives the pointer something to hit. The listener keeps the pointer to the counter,
    // so the counter must live as long as the button can still be clicked.
    Button* MakeButton(const std::string& name, float x, float y, int* clicks) {
        SceneObject* o = Element(name, x, y, 80, 30);
        o->AddComponent<UIImage>();
        auto* b = o->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    EventSystem* es() { return EventSystem::current(); }
};

// Writes down the pointer events in the order they arrive and sums the drag deltas, so a test can
// compare the whole sequence and the distance at once.
struct Recorder : Behaviour, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IPointerEnterHandler,
                  IPointerExitHandler, IDragHandler {
    std::vector<std::string> events;
    Vector2 dragTotal;
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnDrag(PointerEventData& e) override {
        events.push_back("drag");
        dragTotal.x += e.delta.x;
        dragTotal.y += e.delta.y;
    }
};
}  // namespace

TEST_F(InteractionTest, ButtonClicksWithMouseAndTouchOnlyWhenReleasedOnIt) {
    int clicks = 0;
    MakeButton("Play", 20, 20, &clicks);
    Click(50, 30);
    EXPECT_EQ(clicks, 1);
    Tap(3, 60, 35);
    EXPECT_EQ(clicks, 2);
    // Pressed on it, released elsewhere: no click.
    Step(Mouse(50, 30, true, true, false));
    // The button covers x 20 to 100 and y 20 to 50, so this release falls outside it.
    Step(Mouse(200, 150, false, false, true));
    EXPECT_EQ(clicks, 2);
    Click(200, 150);
    EXPECT_EQ(clicks, 2);
}

TEST_F(InteractionTest, PointerEventsReachTheObjectUnderThePointer) {
    SceneObject* o = Element("Pad", 100, 50, 100, 100);
    o->AddComponent<UIImage>();
    auto* rec = o->AddComponent<Recorder>();
    Step(Mouse(150, 100, false, false, false));
    Step(Mouse(150, 100, true, true, false));
    // Each move is 5 px on both axes. The first is about 7 px from the press, the second about 14
    // px and past the threshold, so moves two to four are drags. Their deltas add up to 15: the
    // first drag reports only its own frame's move, not the distance since the press.
    for (int i = 1; i <= 4; ++i) Step(Mouse(150 + i * 5, 100 - i * 5, true, false, false));
    Step(Mouse(170, 80, false, false, true));
    Step(Mouse(10, 10, false, false, false));
    // Dragging starts once the pointer moved the drag threshold (10 px), so the first move is not a
    // drag; released over the object it was pressed on, the drag still ends in a click.
    std::vector<std::string> want = {"enter", "down", "drag", "drag", "drag", "up", "click", "exit"};
    EXPECT_EQ(rec->events, want);
    EXPECT_FLOAT_EQ(rec->dragTotal.x, 15);
    EXPECT_FLOAT_EQ(rec->dragTotal.y, 15);  // y up: the pointer moved up the window
}

TEST_F(InteractionTest, ChildWithoutHandlerPassesThePressToItsParent) {
    SceneObject* o = Element("Pad", 100, 50, 100, 100);
    o->AddComponent<UIImage>();
    auto* rec = o->AddComponent<Recorder>();
    Element("Icon", 10, 10, 20, 20, o)->AddComponent<UIImage>();
    // The icon covers x 110 to 130 and y 60 to 80 in the window, so this point hits the child's
    // image and the click has to travel up to the recorder on the pad.
    Click(115, 65);
    EXPECT_NE(std::find(rec->events.begin(), rec->events.end(), "click"), rec->events.end());
}

TEST_F(InteractionTest, CanvasGroupBlockingDecidesWhatTheFadeScreenCovers) {
    int clicks = 0;
    MakeButton("Menu", 20, 20, &clicks);
    SceneObject* fade = Element("Fade", 0, 0, 320, 180);
    // Fully transparent, yet it still takes the pointer: it lies over the button, having been made
    // after it, and only blocksRaycasts decides whether clicks get through.
    fade->AddComponent<UIImage>()->color = Color(0, 0, 0, 0);
    auto* group = fade->AddComponent<CanvasGroup>();
    group->blocksRaycasts = true;
    Click(50, 30);
    EXPECT_EQ(clicks, 0);
    group->blocksRaycasts = false;
    Click(50, 30);
    EXPECT_EQ(clicks, 1);
    auto* menuGroup = World::Get().activeScene().roots().size() ? canvasObj->transform().Find("Menu") : nullptr;
    ASSERT_NE(menuGroup, nullptr);
    // The pointer now reaches the button, but a group on the button's own object that is not
    // interactable keeps it from reporting the click.
    menuGroup->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Click(50, 30);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InteractionTest, GamepadNavigatesAndSubmits) {
    int a = 0, b = 0, c = 0;
    Button* top = MakeButton("Top", 120, 20, &a);
    MakeButton("Middle", 120, 70, &b);
    Button* right = MakeButton("Right", 230, 70, &c);
    es()->SetSelectedGameObject(&top->gameObject());
    UIInput down;
    down.navigate = {0, -1};
    Step(down);
    EXPECT_EQ(es()->currentSelectedGameObject()->name, "Middle");
    Step(down);  // held: no repeat before the delay
    EXPECT_EQ(es()->currentSelectedGameObject()->name, "Middle");
    // A frame without navigation lets go of the held direction, so the next one counts as a new
    // press and not as a repeat.
    Step();
    UIInput r;
    r.navigate = {1, 0};
    Step(r);
    EXPECT_EQ(es()->currentSelectedGameObject(), &right->gameObject());
    UIInput submit;
    submit.submit = true;
    Step(submit);
    // The counter belongs to the right button, so this also shows that submit followed the
    // selection there.
    EXPECT_EQ(c, 1);
    // Explicit navigation and none.
    right->navigation.mode = NavigationMode::Explicit;
    right->navigation.selectOnUp = top;
    UIInput up;
    up.navigate = {0, 1};
    Step();
    Step(up);
    EXPECT_EQ(es()->currentSelectedGameObject(), &top->gameObject());
    // Middle still lies below, and the same input moved to it earlier; with the mode None the
    // selection has to stay where it is.
    top->navigation.mode = NavigationMode::None;
    Step();
    Step(down);
    EXPECT_EQ(es()->currentSelectedGameObject(), &top->gameObject());
}

TEST_F(InteractionTest, ToggleFlipsAndShowsItsCheckmark) {
    SceneObject* o = Element("HeadBob", 20, 20, 40, 40);
    o->AddComponent<UIImage>();
    auto* check = Element("Check", 5, 5, 30, 30, o)->AddComponent<UIImage>();
    // Keeps the checkmark, which lies over the toggle, out of the pointer's way, so the click
    // lands on the toggle's own image.
    check->raycastTarget = false;
    auto* t = o->AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> got;
    t->onValueChanged.AddListener([&](bool v) { got.push_back(v); });
    Click(40, 40);
    // A toggle starts switched on, so the first click turns it off and hides the graphic with it.
    EXPECT_FALSE(t->isOn);
    EXPECT_FALSE(check->enabled());
    UIInput submit;
    submit.submit = true;
    // Submit needs a selected object to act on; the second flip comes from the submit button and
    // not from the pointer.
    t->Select();
    Step(submit);
    EXPECT_TRUE(t->isOn);
    EXPECT_TRUE(check->enabled());
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
}

TEST_F(InteractionTest, SliderFollowsThePointerAndTheStick) {
    SceneObject* o = Element("Volume", 60, 80, 200, 20);
    o->AddComponent<UIImage>();
    SceneObject* area = Element("Fill Area", 0, 0, 200, 20, o);
    auto* fill = Element("Fill", 0, 0, 0, 0, area)->GetComponent<RectTransform>();
    auto* s = o->AddComponent<Slider>();
    s->fillRect = fill;
    s->minValue = 0.0001f;
    s->maxValue = 1;
    std::vector<float> got;
    s->onValueChanged.AddListener([&](float v) { got.push_back(v); });
    // The slider spans x 60 to 260, so 160 is (160 - 60) / 200 = 0.5 of the way. With the small
    // minimum the value is about 0.50005, well inside the tolerance, and the fill's right anchor
    // follows the same fraction.
    Click(160, 90);
    EXPECT_NEAR(s->value(), 0.5f, 0.01f);
    EXPECT_NEAR(fill->anchorMax.x, 0.5f, 0.01f);
    // Ends exactly on the right edge, which stands for the maximum.
    Drag(160, 90, 260, 90);
    EXPECT_FLOAT_EQ(s->value(), 1);
    s->SetValue(5);
    EXPECT_FLOAT_EQ(s->value(), 1);  // kept inside its range
    // With whole numbers 3.4 rounds to 3, and one navigation step to the left then takes off a
    // whole 1. The range is widened to 0 to 10 first, as the old maximum of 1 would cut both
    // values.
    s->wholeNumbers = true;
    s->minValue = 0;
    s->maxValue = 10;
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    s->Select();
    UIInput left;
    left.navigate = {-1, 0};
    Step(left);
    EXPECT_FLOAT_EQ(s->value(), 2);
    ASSERT_FALSE(got.empty());
}

TEST_F(InteractionTest, ScrollViewDragsWheelsAndFollowsItsScrollbar) {
    SceneObject* view = Element("Log", 20, 20, 200, 100);
    view->AddComponent<UIImage>();
    auto* content = Element("Content", 0, 0, 200, 400, view)->GetComponent<RectTransform>();
    SceneObject* bar = Element("Scrollbar", 225, 20, 15, 100);
    bar->AddComponent<UIImage>();
    auto* handle = Element("Handle", 0, 0, 15, 20, bar)->GetComponent<RectTransform>();
    auto* sb = bar->AddComponent<Scrollbar>();
    sb->handleRect = handle;
    auto* sr = view->AddComponent<ScrollRect>();
    sr->content = content;
    sr->horizontal = false;
    sr->verticalScrollbar = sb;
    Step();
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 1e-4);  // the top shows first
    // The handle shows the visible part of the content: 100 of 400 px.
    EXPECT_NEAR(sb->size, 0.25f, 1e-4);
    Drag(100, 100, 100, 40, 6);  // pull the content up: move towards the bottom
    EXPECT_NEAR(content->anchoredPosition.y, 60, 1e-3);
    // The content can travel 400 - 100 = 300 px. After 60 of them the position is 1 - 60 / 300 =
    // 0.8, where 1 is the top and 0 the bottom.
    EXPECT_NEAR(sr->verticalNormalizedPosition(), 1 - 60.0f / 300.0f, 1e-3);
    EXPECT_NEAR(sb->value(), sr->verticalNormalizedPosition(), 1e-3);
    // The link works both ways: setting the bar's value moves the content to the bottom, its full
    // 300 px of travel.
    sb->SetValue(0);
    EXPECT_NEAR(content->anchoredPosition.y, 300, 1e-3);
    UIInput wheel = Mouse(100, 60, false, false, false);
    // One unit of wheel upwards brings the content back by 20 px, from 300 to 280.
    wheel.scroll = {0, 1};
    Step(wheel);
    EXPECT_NEAR(content->anchoredPosition.y, 280, 1e-3);
    // The pointer goes down 150 px, so 280 becomes 130. It ends at y 170, below the view's edge at
    // 120, and the drag still counts to its end.
    Drag(100, 20, 100, 170, 6);
    EXPECT_NEAR(content->anchoredPosition.y, 130, 1e-3);
    // Another 150 px would give -20, past the start of the content.
    Drag(100, 20, 100, 170, 6);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3);  // clamped at the top
    // Touch drives it too.
    UIInput t;
    // The touch keeps id 0 from the first frame to the last, so its frames form one gesture. The
    // flags mark it as pressed in the first frame only and as released in the last.
    t.touches.push_back({0, {100, 100}, true, true, false});
    Step(t);
    for (int i = 1; i <= 5; ++i) {
        t.touches[0] = {0, {100, 100.0f - i * 10}, true, false, false};
        Step(t);
    }
    t.touches[0] = {0, {100, 50}, false, false, true};
    Step(t);
    // Five moves of 10 px upwards make 50 px; the releasing frame stays at the last position and
    // adds nothing.
    EXPECT_NEAR(content->anchoredPosition.y, 50, 1e-3);
}

TEST_F(InteractionTest, LayoutGroupsPlaceChildrenAtOnce) {
    SceneObject* col = Element("Column", 10, 10, 200, 160);
    auto* g = col->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom. Rows start at x 10 + 5 = 15 and are 200 - 5 - 5 = 190 wide,
    // whatever width they were made with.
    g->padding = {5, 5, 10, 0};
    g->spacing = 4;
    // Rows keep their own heights of 20, 30 and 40, and the height left over in the column is not
    // shared out among them.
    g->childControlHeight = false;
    g->childForceExpandHeight = false;
    g->childControlWidth = true;
    g->childForceExpandWidth = true;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i) kids.push_back(Element("Row" + std::to_string(i), 0, 0, 50, 20 + 10 * i, col)->GetComponent<RectTransform>());
    LayoutRebuilder::ForceRebuildLayoutImmediate(col->GetComponent<RectTransform>());
    // Running top edge inside the column, y up, beginning below the top padding of 10. The column
    // itself starts at 10, so the rows' tops come to 20, 44 and 78 in the window.
    float y = -10;
    for (int i = 0; i < 3; ++i) {
        Vector2 c[4];
        kids[size_t(i)]->GetScreenCorners(c);
        EXPECT_NEAR(H - c[1].y, 10 - y, 1e-3) << i;  // top edge in window pixels
        EXPECT_NEAR(c[0].x, 15, 1e-3);
        EXPECT_NEAR(c[2].x - c[0].x, 190, 1e-3);
        y -= 20 + 10 * i + 4;
    }
    // Axis 1 is the vertical one: top padding, three rows and two gaps make 108.
    EXPECT_FLOAT_EQ(g->PreferredSize(1), 10 + 20 + 30 + 40 + 8);
    // The column is 160 high and the content 108, so the rows move down by 52. The last one, which
    // ended at 118, now ends at 170.
    g->childAlignment = TextAnchor::LowerLeft;
    LayoutRebuilder::ForceRebuildLayoutImmediate(col->GetComponent<RectTransform>());
    Vector2 c[4];
    kids[2]->GetScreenCorners(c);
    EXPECT_NEAR(H - c[0].y, 170, 1e-3);  // the last row ends at the bottom of the column
}

TEST_F(InteractionTest, InputFieldTypesEditsAndSubmits) {
    SceneObject* o = Element("Console Input", 10, 140, 300, 30);
    o->AddComponent<UIImage>();
    auto* label = Element("Text", 0, 0, 300, 30, o)->AddComponent<Text>();
    // The label covers the whole field; without this the click meant to focus the field would hit
    // the text first.
    label->raycastTarget = false;
    auto* f = o->AddComponent<InputField>();
    f->textComponent = label;
    std::vector<std::string> changes, submits;
    f->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    f->onSubmit.AddListener([&](std::string s) { submits.push_back(s); });
    Click(50, 150);
    EXPECT_TRUE(f->isFocused());
    UIInput typed;
    typed.text = "restrt";
    Step(typed);
    UIInput left;
    left.left = true;
    // Two steps to the left put the caret at 4, between "rest" and "rt", where the missing letter
    // goes in.
    Step(left);
    Step(left);
    UIInput a;
    a.text = "a";
    Step(a);
    EXPECT_EQ(f->text, "restart");
    UIInput end;
    end.end = true;
    // Moves the caret from behind the inserted letter to the end of the text, so backspace takes
    // the last "t" and leaves the caret at 6.
    Step(end);
    UIInput bs;
    bs.backspace = true;
    Step(bs);
    EXPECT_EQ(f->text, "restar");
    EXPECT_EQ(label->text, "restar");
    EXPECT_EQ(f->caretPosition(), 6);
    f->SetText("ñandú");
    f->ActivateInputField();
    // Activating puts the caret at the end. It is compared with Utf8::Length and not with the
    // string's size, because ñ and ú take two bytes each.
    EXPECT_EQ(f->caretPosition(), int(Utf8::Length("ñandú")));
    UIInput enter;
    enter.enter = true;
    // Enter hands over the text and also gives up the focus.
    Step(enter);
    EXPECT_EQ(submits, (std::vector<std::string>{"ñandú"}));
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), "restrt");  // one change for the characters of one frame
}

TEST_F(InteractionTest, DropdownOpensAListAndPicksAnOption) {
    SceneObject* o = Element("Resolution", 20, 20, 200, 30);
    o->AddComponent<UIImage>();
    auto* caption = Element("Label", 0, 0, 200, 30, o)->AddComponent<TextMeshUI>();
    caption->raycastTarget = false;
    auto* d = o->AddComponent<Dropdown>();
    d->captionText = caption;
    // The click on the second item below relies on this height.
    d->itemHeight = 30;
    d->AddOptions({"1920 x 1080", "1280 x 720", "800 x 600"});
    EXPECT_EQ(caption->text, "1920 x 1080");
    // No option has the index -1, so a later 1 can only have come from the listener.
    int changed = -1;
    d->onValueChanged.AddListener([&](int v) { changed = v; });
    Click(100, 35);
    ASSERT_TRUE(d->isShown());
    // The dropdown ends at y 50 and the items hang below it, 30 px each. The second covers 80 to
    // 110, and 95 is its middle.
    Click(100, 50 + 30 + 15);  // the second item, below the first
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(caption->text, "1280 x 720");
    // The list is checked one frame after the pick, once the interface has had a step to close it.
    Step();
    EXPECT_FALSE(d->isShown());
}
