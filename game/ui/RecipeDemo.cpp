/*
 * Draws a looping cartoon of one recipe pixel by pixel and shows it on a RawImage. Update turns a
 * running clock into a phase from 0 to 1, and DrawFrame clears the picture and has the painter
 * chosen by `recipe` draw it whole from that phase. The painters keep nothing between frames, so
 * the same phase and size give the same picture. Later shapes cover earlier ones, so the order of
 * the draw calls matters.
 */
#include "game/ui/RecipeDemo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Reflect.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RawImage.h"

NG_TYPE(RecipeDemo, Behaviour) {
    t.Field("recipe", &RecipeDemo::recipe);
    t.Field("width", &RecipeDemo::width);
    t.Field("height", &RecipeDemo::height);
    t.Field("loopSeconds", &RecipeDemo::loopSeconds);
    t.Field("target", &RecipeDemo::target);
}

namespace {

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kPaper{232, 220, 192}, kCounter{120, 124, 130}, kSteel{176, 180, 186}, kDark{44, 44, 48},
    kWhite{242, 238, 228}, kCoffee{70, 38, 18}, kRed{192, 36, 28}, kOil{200, 160, 40}, kFries{232, 176, 48},
    kRawFries{232, 224, 184}, kGreen{80, 162, 58}, kTomato{216, 48, 30}, kOnion{201, 160, 200}, kSausage{154, 74, 36},
    kYolk{242, 168, 28}, kBatter{238, 220, 168}, kPancake{200, 136, 56}, kGrill{40, 40, 40}, kBubble{250, 236, 170};

// Drawing in picture pixels, origin top left; everything is clipped to the picture.
class Canvas2 {
public:
    explicit Canvas2(Image& img) : img_(img) {}
    void Fill(Rgb c) {
        for (int y = 0; y < img_.height; ++y)
            for (int x = 0; x < img_.width; ++x) Put(x, y, c);
    }
    // Paints each pixel the rectangle touches, even in part: x 2.4 with width 3 covers columns 2
    // to 5.
    void Rect(float x, float y, float w, float h, Rgb c) {
        for (int py = int(std::floor(y)); py < int(std::ceil(y + h)); ++py)
            for (int px = int(std::floor(x)); px < int(std::ceil(x + w)); ++px) Put(px, py, c);
    }
    void Ellipse(float cx, float cy, float rx, float ry, Rgb c) {
        // A radius of zero is a normal input, as for a pancake not yet poured, and must not reach
        // the divisions below.
        if (rx <= 0 || ry <= 0) return;
        for (int py = int(cy - ry); py <= int(cy + ry) + 1; ++py)
            for (int px = int(cx - rx); px <= int(cx + rx) + 1; ++px) {
                // The half pixel tests the centre of each pixel against the ellipse, where a sum
                // of squares up to 1 is inside.
                float dx = (float(px) + 0.5f - cx) / rx, dy = (float(py) + 0.5f - cy) / ry;
                if (dx * dx + dy * dy <= 1) Put(px, py, c);
            }
    }

private:
    void Put(int x, int y, Rgb c) {
        // The painters let shapes start outside the picture, such as at -0.1 of its height, and
        // rely on this check to keep the writes inside the image.
        if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
        uint8_t* p = img_.pixel(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
    }
    Image& img_;
};

// 0 before `from`, 1 after `to`, linear between.
float Step(float phase, float from, float to) { return std::clamp((phase - from) / (to - from), 0.0f, 1.0f); }
// With `t` from Step this gives a timed move: from -10 to 40 at 0.5 it returns 15.
float Mix(float a, float b, float t) { return a + (b - a) * t; }
Rgb Mix(Rgb a, Rgb b, float t) {
    return {uint8_t(Mix(a.r, b.r, t)), uint8_t(Mix(a.g, b.g, t)), uint8_t(Mix(a.b, b.b, t))};
}

void Coffee(Canvas2& c, float p, float W, float H) {
    const float floorY = H * 0.8f;
    c.Rect(W * 0.3f, H * 0.1f, W * 0.4f, floorY - H * 0.1f, kDark);
    c.Rect(W * 0.3f, H * 0.1f, W * 0.4f, H * 0.12f, kSteel);
    // The capsule drops into the top, the cup slides under the spout.
    if (p < 0.3f) c.Rect(W * 0.46f, Mix(-H * 0.1f, H * 0.05f, Step(p, 0.15f, 0.3f)), W * 0.08f, H * 0.06f, kRed);
    const float cupX = Mix(-W * 0.2f, W * 0.42f, Step(p, 0.0f, 0.15f));
    const float cupW = W * 0.16f, cupH = H * 0.22f, cupY = floorY - cupH;
    // The filling runs from phase 0.35 to 0.7, so at 0.525 the level is 0.5.
    const float level = Step(p, 0.35f, 0.7f);
    // The stream starts just before the filling and ends just after it. It is drawn before the
    // cup, whose white front hides the part that runs inside.
    if (p > 0.33f && p < 0.72f) c.Rect(W * 0.49f, H * 0.34f, W * 0.02f, cupY - H * 0.34f + cupH * (1 - level), kCoffee);
    c.Rect(cupX, cupY, cupW, cupH, kWhite);
    // The coffee stops at 90 percent of the cup's height and is a pixel narrower on each side, so
    // a white edge remains. At level 0 the height is -1 and Rect paints nothing.
    c.Rect(cupX + 1, cupY + cupH * (1 - level * 0.9f), cupW - 2, cupH * level * 0.9f - 1, kCoffee);
    const float lidY = Mix(-H * 0.1f, cupY - H * 0.04f, Step(p, 0.75f, 0.85f));
    if (p > 0.75f) c.Rect(cupX - 1, lidY, cupW + 2, H * 0.04f, kWhite);
    c.Rect(0, floorY, W, H - floorY, kCounter);
}

void Salad(Canvas2& c, float p, float W, float H) {
    const float floorY = H * 0.8f, cx = W * 0.5f, rim = H * 0.55f;
    c.Rect(0, floorY, W, H - floorY, kCounter);
    struct Drop {
        float at;
        Rgb col;
        float dx;
    } drops[] = {{0.1f, kGreen, -0.08f}, {0.2f, kGreen, 0.07f}, {0.4f, kTomato, -0.03f}, {0.6f, kOnion, 0.05f}};
    for (const Drop& d : drops) {
        float t = Step(p, d.at, d.at + 0.12f);
        if (p < d.at) continue;
        c.Ellipse(cx + W * d.dx, Mix(-H * 0.1f, rim - H * 0.02f, t), W * 0.07f, H * 0.06f, d.col);
    }
    c.Ellipse(cx, rim, W * 0.26f, H * 0.22f, kWhite);
    // The paper colour cuts the ellipse down to its lower half, the bowl. It also covers pieces
    // drawn so far, so the landed ones are drawn again below.
    c.Rect(cx - W * 0.3f, rim - H * 0.25f, W * 0.6f, H * 0.25f, kPaper);
    for (const Drop& d : drops)
        if (p >= d.at + 0.12f) c.Ellipse(cx + W * d.dx, rim - H * 0.02f, W * 0.07f, H * 0.05f, d.col);
}

void EggsAndSausages(Canvas2& c, float p, float W, float H) {
    const float floorY = H * 0.8f, cy = H * 0.68f;
    c.Rect(0, floorY, W, H - floorY, kCounter);
    c.Ellipse(W * 0.5f, cy, W * 0.36f, H * 0.12f, kWhite);
    for (int i = 0; i < 2; ++i) {
        // The first sausage falls from phase 0.1 to 0.22 and the second from 0.25 to 0.37, coming
        // to rest 0.06 of the height lower.
        float y = Mix(-H * 0.1f, cy - H * 0.05f + H * 0.06f * float(i), Step(p, 0.1f + 0.15f * float(i), 0.22f + 0.15f * float(i)));
        if (p > 0.1f + 0.15f * float(i)) c.Ellipse(W * 0.36f, y, W * 0.12f, H * 0.035f, kSausage);
    }
    for (int i = 0; i < 2; ++i) {
        // The eggs follow the sausages, one from phase 0.5 to 0.62 and the other from 0.65 to
        // 0.77.
        float s = 0.5f + 0.15f * float(i);
        float y = Mix(-H * 0.1f, cy - H * 0.02f, Step(p, s, s + 0.12f));
        if (p <= s) continue;
        c.Ellipse(W * (0.6f + 0.12f * float(i)), y, W * 0.08f, H * 0.05f, kWhite);
        c.Ellipse(W * (0.6f + 0.12f * float(i)), y - 1, W * 0.03f, H * 0.025f, kYolk);
    }
}

void Pancakes(Canvas2& c, float p, float W, float H) {
    const float floorY = H * 0.8f;
    c.Rect(0, floorY, W, H - floorY, kCounter);
    c.Rect(W * 0.05f, floorY - H * 0.06f, W * 0.5f, H * 0.06f, kGrill);
    c.Ellipse(W * 0.78f, floorY - H * 0.03f, W * 0.18f, H * 0.05f, kWhite);
    // The bottle pours, the pancake grows and browns, then joins the stack on the plate.
    const int stacked = p < 0.85f ? 2 : 3;
    for (int i = 0; i < stacked; ++i) c.Ellipse(W * 0.78f, floorY - H * (0.07f + 0.045f * float(i)), W * 0.13f, H * 0.03f, kPancake);
    if (p < 0.3f) {
        c.Rect(W * 0.26f, H * 0.08f, W * 0.08f, H * 0.2f, kBatter);
        c.Rect(W * 0.29f, H * 0.28f, W * 0.02f, floorY - H * 0.34f, kBatter);
    }
    if (p < 0.7f) {
        // The radius is 0 until phase 0.12, so nothing shows before then. It is full at 0.3, when
        // the bottle goes, and browning runs from 0.35 to 0.6.
        float r = W * 0.13f * Step(p, 0.12f, 0.3f);
        c.Ellipse(W * 0.3f, floorY - H * 0.08f, r, H * 0.03f * Step(p, 0.12f, 0.3f), Mix(kBatter, kPancake, Step(p, 0.35f, 0.6f)));
    } else if (p < 0.85f) {
        float t = Step(p, 0.7f, 0.85f);
        // The sine is 0 at both ends and 1 halfway, so the pancake flies in an arc that peaks at
        // 0.38 of the height above the counter.
        c.Ellipse(Mix(W * 0.3f, W * 0.78f, t), floorY - H * (0.08f + 0.3f * std::sin(t * 3.14159f)), W * 0.13f, H * 0.03f,
                  kPancake);
    }
}

void Fryer(Canvas2& c, float p, float W, float H) {
    const float floorY = H * 0.8f, oilY = H * 0.45f;
    c.Rect(0, floorY, W, H - floorY, kCounter);
    c.Rect(W * 0.15f, oilY, W * 0.45f, floorY - oilY, kSteel);
    c.Rect(W * 0.18f, oilY + 2, W * 0.39f, H * 0.08f, kOil);
    // The first step lowers the basket and the second takes that back: 1 from phase 0.2 to 0.62, 0
    // again from 0.72, and 0.5 at 0.67 on the way up.
    const float down = Step(p, 0.08f, 0.2f) - Step(p, 0.62f, 0.72f);
    const float basketY = Mix(H * 0.18f, oilY, down);
    // The colour switches in one step, while the basket is down.
    const bool fried = p > 0.45f;
    if (p < 0.8f) {
        c.Rect(W * 0.22f, basketY, W * 0.3f, H * 0.12f, kDark);
        c.Rect(W * 0.24f, basketY + 1, W * 0.26f, H * 0.08f, fried ? kFries : kRawFries);
        c.Rect(W * 0.5f, basketY - H * 0.06f, W * 0.02f, H * 0.08f, kDark);
    }
    if (down > 0.9f)
        for (int i = 0; i < 5; ++i) {
            // A bubble repeats its rise nine times per loop length, and the 0.37 offset keeps the
            // five from rising together.
            float t = std::fmod(p * 9 + float(i) * 0.37f, 1.0f);
            c.Ellipse(W * (0.22f + 0.07f * float(i)), oilY - H * 0.08f * t, 1.2f, 1.2f, kBubble);
        }
    // The red box comes to scoop the portion.
    const float boxX = Mix(W * 1.1f, W * 0.62f, Step(p, 0.72f, 0.82f));
    // The box waits beyond the right edge, at 1.1 of the width, and is clipped away until it
    // slides in. Its fries appear once it has stopped at phase 0.82.
    c.Rect(boxX, floorY - H * 0.2f, W * 0.16f, H * 0.2f, kRed);
    if (p > 0.82f) c.Rect(boxX + 2, floorY - H * 0.26f, W * 0.16f - 4, H * 0.06f, kFries);
}

}  // namespace

void RecipeDemo::Awake() {
    if (!target) target = GetComponent<RawImage>();
    if (!target) Debug::LogWarning("RecipeDemo on " + gameObject().name + ": no picture to show the clip in");
}

// Each time the page is shown, the clip starts from its beginning.
void RecipeDemo::OnEnable() { clock_ = 0; }

void RecipeDemo::Update() {
    // The book stops the player, not time; the clip keeps to real time all the same.
    clock_ += Time::unscaledDeltaTime();
    // Without a renderer (headless runs) nobody sees the page: the clock runs on, nothing is drawn.
    if (!Draw2D::hasRenderer()) return;
    // The lower limit keeps the division below away from zero. With a loop of 4 seconds, a clock
    // of 10 gives phase 0.5.
    const float loop = loopSeconds > 0.1f ? loopSeconds : 0.1f;
    DrawFrame(std::fmod(clock_, loop) / loop, image_);
    // The picture is given the address of this component's own image, so image_ must stay alive
    // while the picture uses it.
    if (RawImage* img = target.get()) img->texture = &image_;
}

void RecipeDemo::DrawFrame(float phase, Image& into) const {
    const int w = std::clamp(width, 8, 512), h = std::clamp(height, 8, 512);
    // The image is replaced only when the clamped size changes; otherwise its pixels are painted
    // over, which saves an allocation per frame.
    if (into.width != w || into.height != h) into = Image(w, h);
    Canvas2 c(into);
    c.Fill(kPaper);
    // The phase is held just under 1, so a caller passing 1 gets the end of the clip.
    const float W = float(w), H = float(h), p = std::clamp(phase, 0.0f, 0.9999f);
    switch (recipe) {
        case 0: Coffee(c, p, W, H); break;
        case 1: Salad(c, p, W, H); break;
        case 2: EggsAndSausages(c, p, W, H); break;
        case 3: Pancakes(c, p, W, H); break;
        // A recipe number outside 0 to 3 shows the fryer, so a picture is drawn for any value.
        default: Fryer(c, p, W, H); break;
    }
    into.Touch();
}
