/*
 * Drives the controls through injected mouse, touch and gamepad events and checks both their state
 * and the pixels drawn. SetUp lays out one panel, and the tests repeat a cycle: inject an event,
 * let Frame or Shot run the frame that takes it in, then look at the picture or the control. The
 * order matters, since an event shows its effect only after that frame. The fill and the check
 * mark have colours of their own, so a predicate can find each one alone.
 */
#include "UIRenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextGraphic.h"
#include "engine/ui/Toggle.h"

namespace {

// A settings panel: a Play button with a lamp it lights, a head-bob toggle under it, a volume
// slider under that, and an order log scroll view on the right.
class ControlsRenderTest : public UIRenderTest {
protected:
    static constexpr int kButtonX = 10, kButtonY = 10, kButtonW = 90, kButtonH = 28;
    // The inset centres the mark: 6 + 16 + 6 is the toggle's 28.
    static constexpr int kToggleX = 10, kToggleY = 50, kToggleSize = 28, kCheckInset = 6, kCheckSize = 16;
    static constexpr int kSliderX = 10, kSliderY = 100, kSliderW = 140, kSliderH = 14;
    static constexpr int kViewX = 160, kViewY = 50, kViewW = 86, kViewH = 100, kRowH = 30;

    void SetUp() override {
        UIRenderTest::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so this one must stop
        // by itself before it builds on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        UIImage* face = Box("Play", kButtonX, kButtonY, kButtonW, kButtonH, Color(0.3f, 0.4f, 0.8f));
        label = Element("Label", 0, 0, kButtonW, kButtonH, &face->gameObject())->AddComponent<Text>();
        // The label covers the whole face; kept out of raycasts, it leaves the pointer to the
        // button's own image.
        label->raycastTarget = false;
        label->alignment = TextAnchor::MiddleCenter;
        label->fontSize = 16;
        label->text = "Play";
        lamp = Box("Lamp", 110, 14, 20, 20, Color(0.3f, 0, 0));
        button = face->gameObject().AddComponent<Button>();
        button->onClick.AddListener([this] {
            ++clicks;
            lamp->color = Color(0, 1, 0);
            label->text = "Cooking";
        });

        UIImage* toggleBack = Box("HeadBob", kToggleX, kToggleY, kToggleSize, kToggleSize, Color(0.85f, 0.85f, 0.85f));
        check = Box("Checkmark", kCheckInset, kCheckInset, kCheckSize, kCheckSize, Color(0, 0.5f, 0), &toggleBack->gameObject());
        check->raycastTarget = false;
        toggle = toggleBack->gameObject().AddComponent<Toggle>();
        toggle->graphic = check;

        UIImage* track = Box("Volume", kSliderX, kSliderY, kSliderW, kSliderH, Color(0.25f, 0.25f, 0.25f));
        SceneObject* area = Element("Fill Area", 0, 0, kSliderW, kSliderH, &track->gameObject());
        // It starts with no size: the slider sizes it through fillRect, so at value 0 no orange
        // shows.
        UIImage* fill = Box("Fill", 0, 0, 0, 0, Color(1, 0.5f, 0), area);
        fill->raycastTarget = false;
        slider = track->gameObject().AddComponent<Slider>();
        slider->fillRect = fill->GetComponent<RectTransform>();

        UIImage* view = Box("OrderLog", kViewX, kViewY, kViewW, kViewH, Color(0.1f, 0.1f, 0.15f));
        view->gameObject().AddComponent<RectMask2D>();
        // Eight rows of 30 make 240 in a viewport of 100, so 140 is left to scroll. The rows hang
        // under the content and move with it.
        SceneObject* content = Element("Content", 0, 0, kViewW, kRowH * 8, &view->gameObject());
        for (int i = 0; i < 8; ++i) Box("Order" + std::to_string(i), 0, float(kRowH * i), kViewW, kRowH - 4, RowColour(i), content);
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content->GetComponent<RectTransform>();
        scroll->horizontal = false;

        // Gamepad navigation starts from the selected object, so the button has to be it at first.
        events->firstSelectedGameObject = &face->gameObject();
    }

    static Color RowColour(int i) { return i % 2 ? Color(0, 0.5f, 1) : Color(1, 0, 0); }
    static bool CheckGreen(const uint8_t* p) { return Close(p, 0, 128, 0, 8); }
    static bool Fill(const uint8_t* p) { return Close(p, 255, 128, 0, 8); }
    static bool Red(const uint8_t* p) { return Close(p, 255, 0, 0, 8); }
    static bool White(const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

    // Stops with the release injected but not yet run: the caller's next Frame or Shot completes
    // the tap, so read the toggle only after one.
    void Tap(int finger, Vector2 windowPoint) {
        InputDevices::InjectTouch(finger, TouchPhase::Began, DevicePoint(windowPoint.x, windowPoint.y));
        Frame();
        InputDevices::InjectTouch(finger, TouchPhase::Ended, DevicePoint(windowPoint.x, windowPoint.y));
    }
    // One press and release of a gamepad control, a frame each.
    void Flick(int pad, GamepadButton b) {
        InputDevices::InjectGamepadButton(pad, b, true);
        Frame();
        InputDevices::InjectGamepadButton(pad, b, false);
        Frame();
    }
    // The return to 0 lets the next push count as a new move.
    void Flick(int pad, GamepadAxis a, float v) {
        InputDevices::InjectGamepadAxis(pad, a, v);
        Frame();
        InputDevices::InjectGamepadAxis(pad, a, 0);
        Frame();
    }
    int CheckPixels(const Image& img) const {
        return FindIn(img, kToggleX, kToggleY, kToggleX + kToggleSize, kToggleY + kToggleSize, CheckGreen).count;
    }

    Button* button = nullptr;
    Text* label = nullptr;
    UIImage* lamp = nullptr;
    Toggle* toggle = nullptr;
    UIImage* check = nullptr;
    Slider* slider = nullptr;
    ScrollRect* scroll = nullptr;
    int clicks = 0;
};

}  // namespace

TEST_F(ControlsRenderTest, TheMouseClicksTheButton) {
    InputDevices::InjectMousePosition(DevicePoint(16, 16));
    Image before = Shot("button_idle");
    int labelInk = FindIn(before, kButtonX, kButtonY, kButtonX + kButtonW, kButtonY + kButtonH, White).count;
    EXPECT_TRUE(Close(before.pixel(120, 24), 77, 0, 0, 3)) << Rgb(before.pixel(120, 24));

    InputDevices::InjectMouseButton(0, true);
    // The face is (0.3, 0.4, 0.8); times 0.78 and 255 that is about 60, 80 and 159.
    Image pressed = Shot("button_pressed");
    // Held down, the face takes the pressed tint (0.78 of its colour).
    EXPECT_TRUE(Close(pressed.pixel(16, 16), 60, 80, 159, 3)) << Rgb(pressed.pixel(16, 16));
    EXPECT_EQ(clicks, 0);

    InputDevices::InjectMouseButton(0, false);
    Image clicked = Shot("button_clicked");
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Close(clicked.pixel(120, 24), 0, 255, 0, 3)) << Rgb(clicked.pixel(120, 24));
    EXPECT_FALSE(Close(clicked.pixel(16, 16), 60, 80, 159, 3)) << "still drawn pressed";
    // The new caption's letters are new to the glyph atlas and show at once.
    PixelBox caption = FindIn(clicked, kButtonX, kButtonY, kButtonX + kButtonW, kButtonY + kButtonH, White);
    // Seven letters against four would be 1.75 times the ink if all were alike; 1.4 leaves room
    // for their different shapes.
    EXPECT_GT(caption.count, labelInk * 1.4) << "Play: " << labelInk << " Cooking: " << caption.count;
    EXPECT_GT(caption.width(), 50);

    // Released away from the button: no click.
    InputDevices::InjectMouseButton(0, true);
    // The press needs its own frame over the button before the pointer moves; otherwise the press
    // and the move would arrive together.
    Frame();
    InputDevices::InjectMousePosition(DevicePoint(200, 180));
    InputDevices::InjectMouseButton(0, false);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsRenderTest, ATouchFlipsTheToggleAndItsCheckMark) {
    // SetUp does not touch isOn, so this also checks that a toggle starts on.
    Image on = Shot("toggle_on");
    EXPECT_EQ(CheckPixels(on), kCheckSize * kCheckSize);
    Vector2 middle(kToggleX + kToggleSize / 2.0f, kToggleY + kToggleSize / 2.0f);
    Tap(2, middle);
    Image off = Shot("toggle_off");
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(CheckPixels(off), 0);
    // The background shows where the mark was.
    EXPECT_TRUE(Close(off.pixel(int(middle.x), int(middle.y)), 217, 217, 217, 12)) << Rgb(off.pixel(int(middle.x), int(middle.y)));
    Tap(2, middle);
    EXPECT_EQ(CheckPixels(Shot()), kCheckSize * kCheckSize);
    EXPECT_TRUE(toggle->isOn);
    // A tap beside it does nothing.
    Tap(3, {kToggleX + kToggleSize + 20.0f, middle.y});
    EXPECT_EQ(CheckPixels(Shot()), kCheckSize * kCheckSize);
}

TEST_F(ControlsRenderTest, TheGamepadNavigatesToTheSliderAndTheStickMovesIt) {
    Image start = Shot();
    EXPECT_EQ(events->currentSelectedGameObject(), &button->gameObject());
    EXPECT_EQ(FindPixels(start, Fill).count, 0);
    int pad = InputDevices::InjectGamepadAdded();
    Flick(pad, GamepadButton::DpadDown);
    EXPECT_EQ(events->currentSelectedGameObject(), &toggle->gameObject());
    Flick(pad, GamepadButton::DpadDown);
    ASSERT_EQ(events->currentSelectedGameObject(), &slider->gameObject());
    // Three steps right, one left and one right again leave three steps; a value of 0.3 means 0.1
    // a step.
    for (int i = 0; i < 3; ++i) Flick(pad, GamepadAxis::LeftX, 1);
    Flick(pad, GamepadAxis::LeftX, -1);
    Flick(pad, GamepadAxis::LeftX, 1);
    EXPECT_NEAR(slider->value(), 0.3f, 1e-4);
    // A stick barely pushed is not a move.
    Flick(pad, GamepadAxis::LeftX, 0.3f);
    EXPECT_NEAR(slider->value(), 0.3f, 1e-4);
    Image moved = Shot("slider_gamepad");
    PixelBox fill = FindPixels(moved, Fill);
    EXPECT_EQ(fill.x0, kSliderX);
    // 0.3 of 140 is 42 pixels, give or take one at the edge.
    EXPECT_NEAR(fill.width(), kSliderW * 0.3f, 1);
    EXPECT_EQ(fill.y0, kSliderY);
    EXPECT_EQ(fill.height(), kSliderH);
}

TEST_F(ControlsRenderTest, TheMouseWheelScrollsTheLogInsideItsViewport) {
    // The wheel acts on what is under the pointer, so the mouse must be over the viewport first.
    InputDevices::InjectMousePosition(DevicePoint(kViewX + 40, kViewY + 40));
    Image top = Shot("scroll_top");
    // The search starts at the window's top, not the viewport's, so red drawn above the viewport
    // would show as a smaller y0. It ends at 80, before the next red row at 110.
    PixelBox first = FindIn(top, kViewX, 0, kViewX + kViewW, kViewY + kRowH, Red);
    EXPECT_EQ(first.y0, kViewY);
    EXPECT_EQ(first.height(), kRowH - 4);
    InputDevices::InjectMouseWheel({0, -1});  // a notch towards the user: show what is below
    Image scrolled = Shot("scroll_wheel");
    const int moved = int(scroll->scrollSensitivity);
    // The first row slid up under the viewport's top edge and is cut there.
    PixelBox cut = FindIn(scrolled, kViewX, 0, kViewX + kViewW, kViewY + kRowH, Red);
    EXPECT_EQ(cut.y0, kViewY);
    // The last red line, counted inclusively: unscrolled it is 50 + 30 - 4 - 1 = 75, and a
    // sensitivity of 10, say, would make it 65.
    EXPECT_EQ(cut.y1, kViewY + kRowH - 4 - moved - 1);
    EXPECT_EQ(FindIn(scrolled, 0, 0, W, kViewY, Red).count, 0);
    // Every row moved by the same amount, and the rows below the viewport stay hidden.
    PixelBox second = FindIn(scrolled, kViewX, kViewY, kViewX + kViewW, kViewY + 2 * kRowH, [](const uint8_t* p) {
        return Close(p, 0, 128, 255, 8);
    });
    EXPECT_EQ(second.y0, kViewY + kRowH - moved);
    // Without the mask, the 240 high content would run on past the viewport's bottom at 150.
    EXPECT_EQ(FindIn(scrolled, 0, kViewY + kViewH, W, H, [](const uint8_t* p) { return Red(p) || Close(p, 0, 128, 255, 8); }).count, 0);
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1);
    // Wheeling back past the top stops at the top.
    InputDevices::InjectMouseWheel({0, 3});
    // A first row still partly cut would also begin at the viewport's edge, so the position check
    // after this is what tells a full return from a partial one.
    EXPECT_EQ(FindPixels(Shot(), Red).y0, kViewY);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
}
