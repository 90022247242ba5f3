/*
 * Squeezes sauce bottles and draws with marker pens through the use key, then inspects the marks
 * left under the marker controller. Each bottle or pen copies a mark template that the fixture
 * builds, with or without a part that fades. The tests check where marks land, which sauce a bun
 * accepts and when it is complete, how a pen's colours and stroke materials change, how loud each
 * tool is, and when marks disappear. Strokes depend on the view turning while the key is held, so
 * the order of press, turn and release matters.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Material.h"
#include "game/kitchen/Bun.h"
#include "game/kitchen/DecalSelfDestroy.h"
#include "game/kitchen/Marker.h"
#include "game/kitchen/MarkerController.h"
#include "game/kitchen/SauceBottle.h"
#include "tests/game/kitchen/KitchenScene.h"

namespace {

class SauceAndMarkerTest : public KitchenScene {
protected:
    SceneObject* templates = nullptr;

    void SetUp() override {
        KitchenScene::SetUp();
        templates = World::Get().CreateObject("Templates");
        // Templates stay inactive under this parent, while the marks copied from them have to be
        // active.
        templates->SetActive(false);
    }

    // The template of one mark: a projector, and with `fades` the fading part as its child.
    SceneObject* MarkTemplate(bool fades) {
        SceneObject* mark = World::Get().CreateObject("Mark", &templates->transform());
        auto* projector = mark->AddComponent<DecalProjector>();
        projector->material = std::make_shared<Material>(nullptr);
        if (fades) {
            SceneObject* visible = World::Get().CreateObject("Visible", &mark->transform());
            // The fading component gets the child to act on, not the mark itself; it is the mark's
            // only child, and the fading test finds it by index 0.
            mark->AddComponent<DecalSelfDestroy>()->decalChild = visible;
        }
        return mark;
    }

    template <class T>
    T* Bottle(const char* name, int id, bool fades) {
        T* b = Item<T>(name, id, {0.06f, 0.14f, 0.06f});
        b->decal = MarkTemplate(fades);
        b->offsetPos = Vector3(0, 0.15f, 0);
        // The word `template` is needed because the type of `b` depends on T; without it the angle
        // bracket would be read as a comparison.
        b->bottleSqueezeSound = b->gameObject().template AddComponent<AudioSource>();
        b->bottleSqueezeSound->playOnAwake = false;
        // Starting silent lets the tests read every volume as the tool's own doing.
        b->bottleSqueezeSound->volume = 0;
        return b;
    }

    Marker* Pen(const char* name) {
        Marker* pen = Bottle<Marker>(name, 40, false);
        pen->markerColors = {Color::red, Color::green, Color::blue};
        pen->decalMat = std::make_shared<Material>(nullptr);
        pen->decalMat->SetFloat("_DrawOrder", 0);
        // The trail projector is the one on the mark template that Bottle has just set, so Bottle
        // must run first. Marks copied from it take the material it holds at that moment.
        pen->trailDecal = pen->decal->GetComponent<DecalProjector>();
        // A copy, so that changing the stroke's material leaves `decalMat` alone.
        pen->trailDecal->material = std::make_shared<Material>(*pen->decalMat);
        pen->gameObject().GetComponent<MeshRenderer>()->sharedMaterials = {std::make_shared<Material>(nullptr)};
        return pen;
    }

    void Use(bool down) {
        InputDevices::InjectKey(KeyCode::E, down);
        Frame();
    }
    // Holds the use key while the view sweeps `degrees` to the right in steps of `step`.
    void Stroke(float degrees, float step = 1) {
        Use(true);
        for (float d = 0; d < degrees; d += step) Turn(step, 0);
        Use(false);
    }
    // Children come in the order they were made, so front() is the oldest mark and back() the
    // newest.
    std::vector<SceneObject*> Marks() const {
        std::vector<SceneObject*> out;
        for (auto& c : markers->gameObject().children()) out.push_back(c.get());
        return out;
    }
};

TEST_F(SauceAndMarkerTest, SqueezingLeavesMarksSpacedApartUnderTheMarkerController) {
    SauceBottle* ketchup = Bottle<SauceBottle>("Ketchup", 10, false);
    Take(ketchup);
    LookAt({0, kCounterTop, kCounterZ});
    Use(true);
    Frame(10);
    // Aiming at one spot makes one mark.
    EXPECT_EQ(Marks().size(), 1u);
    EXPECT_FLOAT_EQ(ketchup->bottleSqueezeSound->volume, 0.18f);
    // Ten turns of 2 degrees sweep the aim 20 degrees along the counter.
    for (int i = 0; i < 10; ++i) Turn(2, 0);
    Use(false);
    auto marks = Marks();
    ASSERT_GE(marks.size(), 5u);
    for (size_t i = 1; i < marks.size(); ++i) {
        EXPECT_GT(Vector3::Distance(marks[i]->transform().position(), marks[i - 1]->transform().position()), 0.02f);
        EXPECT_TRUE(marks[i]->activeSelf());
        // Lying on the counter, facing up.
        EXPECT_NEAR(marks[i]->transform().position().y, kCounterTop, 1e-3);
        EXPECT_NEAR(marks[i]->transform().up().y, 1, 1e-4);
        // Shrunk by a factor between 0.9 and 1.7.
        float s = marks[i]->transform().localScale().x;
        // That is from about 0.59 to 1.11, with a little room for rounding.
        EXPECT_GE(s, 1 / 1.7f - 1e-5f);
        EXPECT_LE(s, 1 / 0.9f + 1e-5f);
    }
    EXPECT_FLOAT_EQ(ketchup->bottleSqueezeSound->volume, 0);
}

TEST_F(SauceAndMarkerTest, OnlyTheMatchingSauceReachesABunWithMeat) {
    // Bottle 10 is ketchup and 9 is mustard; 11 is neither and leaves the bun unchanged. The last
    // case shows that even ketchup does nothing on a bun without meat.
    struct Case {
        int bottleID;
        bool meat;
        bool ketchup, mustard;
    } cases[] = {{10, true, true, false}, {9, true, false, true}, {11, true, false, false}, {10, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("bottle " + std::to_string(c.bottleID) + (c.meat ? " on a burger" : " on a plain bun"));
        // The bun is 0.06 high and its centre sits 0.031 above the counter, so it starts 1 mm
        // clear of the top.
        Bun* bun = Item<Bun>("Bun", 0, {0.12f, 0.06f, 0.12f}, {0, kCounterTop + 0.031f, kCounterZ});
        if (c.meat) bun->meatType = Bun::MeatType::Done;
        SauceBottle* bottle = Bottle<SauceBottle>("Bottle", c.bottleID, false);
        Frame();
        Take(bottle);
        LookAt(bun->transform().position());
        Use(true);
        Frame(39);
        EXPECT_FALSE(bun->hasKetchup || bun->hasMustard) << "not complete after 40 frames";
        Frame(5);
        Use(false);
        EXPECT_EQ(bun->hasKetchup, c.ketchup);
        EXPECT_EQ(bun->hasMustard, c.mustard);
        EXPECT_EQ(bun->HasAddition(10), c.ketchup);
        EXPECT_EQ(bun->HasAddition(9), c.mustard);
        EXPECT_FALSE(Marks().empty()) << "marks are made on the bun either way";
        // Further aiming changes nothing.
        Use(true);
        Frame(45);
        Use(false);
        // A bun that already has its sauce must not receive the same addition twice.
        EXPECT_LE(bun->GetNumberOfAddition(10), 1);
        EXPECT_LE(bun->GetNumberOfAddition(9), 1);
        // Clamped to 8 when complete on the 41st frame, then counting on for 3 + 45 frames.
        if (c.ketchup) {
            // The frames held after the press are 39 + 5 = 44, three past the 41st, and then 45
            // more. The expected value is therefore 8 + 0.2 × 48 = 17.6, which leaves no share for
            // the frames of the key presses themselves.
            EXPECT_NEAR(bun->ketchupValue, 8 + 0.2f * 48, 1e-3);
        }
        Discard();
        Destroy(&bun->gameObject());
        // The next case puts a bun in the same place and asks whether any marks exist, so old
        // marks would make that check pass by themselves.
        markers->ClearMarkers();
        Seconds(0.5f);
    }
}

TEST_F(SauceAndMarkerTest, SauceCompletesOnTheFortyFirstFrame) {
    Bun* bun = Item<Bun>("Bun", 1, {0.12f, 0.06f, 0.12f}, {0, kCounterTop + 0.031f, kCounterZ});
    // Raw meat is enough for the sauce to count.
    bun->meatType = Bun::MeatType::Raw;
    SceneObject* shown = World::Get().CreateObject("Ketchup", &bun->transform());
    shown->SetActive(false);
    bun->ketchupObj = shown;
    // Each call adds 0.2, so 40 calls bring the value to about 8 without completing it. The check
    // comes before the call, so the turn for i = 41 still expects no ketchup; the 41st call then
    // goes past 8, completes the sauce and sets the value back to 8.
    for (int i = 1; i <= 41; ++i) {
        EXPECT_FALSE(bun->hasKetchup) << "frame " << i;
        bun->AddKetchupValue();
    }
    EXPECT_TRUE(bun->hasKetchup);
    EXPECT_FLOAT_EQ(bun->ketchupValue, 8);
    EXPECT_TRUE(shown->activeSelf());
    EXPECT_EQ(bun->additions, std::vector<int>{10});
}

TEST_F(SauceAndMarkerTest, LettingGoEndsTheSqueezeAndSpinsTheBottle) {
    SauceBottle* mustard = Bottle<SauceBottle>("Mustard", 9, false);
    Take(mustard);
    Use(true);
    Frame(3);
    Use(false);
    // Letting go must leave some spin, with no more than 4 about the x axis in either direction.
    Vector3 spin = mustard->getMyRb()->angularVelocity();
    EXPECT_GT(spin.magnitude(), 0.01f);
    EXPECT_LE(std::abs(spin.x), 4.0f);
    EXPECT_FLOAT_EQ(mustard->bottleSqueezeSound->volume, 0);
    // Thrown while squeezing: no more marks from it.
    Use(true);
    Click(kLeft);
    size_t before = Marks().size();
    Frame(10);
    EXPECT_EQ(Marks().size(), before);
    EXPECT_FLOAT_EQ(mustard->bottleSqueezeSound->volume, 0);
}

TEST_F(SauceAndMarkerTest, TheChangeColourButtonAndTheWheelCycleTheMarkerColours) {
    Marker* pen = Pen("Pen");
    Take(pen);
    // Taken before any change, so the checks below show that the pen's own material is recoloured
    // in place, while the stroke gets a new one each time.
    std::shared_ptr<Material> own = pen->gameObject().GetComponent<MeshRenderer>()->sharedMaterial();
    // R goes forward and wraps from 2 to 0. Wheel down goes back and wraps from 0 to 2, and wheel
    // up goes forward again: 1, 2, 0.
    struct Step {
        const char* how;
        int expected;
    } steps[] = {{"R", 1}, {"R", 2}, {"R", 0}, {"down", 2}, {"down", 1}, {"up", 2}, {"up", 0}, {"down", 2}};
    // Holding the old material keeps it alive, so a new one can't turn up at the same address and
    // pass for it.
    std::shared_ptr<Material> previous = pen->trailDecal->material;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        // Cleared so that the message found below belongs to this step.
        log.clear();
        if (std::string(s.how) == "R") {
            InputDevices::InjectKey(KeyCode::R, true);
            Frame();
            InputDevices::InjectKey(KeyCode::R, false);
            Frame();
        } else {
            InputDevices::InjectMouseWheel({0, std::string(s.how) == "up" ? 1.0f : -1.0f});
            Frame();
            Frame();
        }
        EXPECT_EQ(pen->currentColor, s.expected);
        EXPECT_TRUE(Logged("Change marker color"));
        ASSERT_NE(pen->trailDecal->material, previous) << "every colour is a new stroke material";
        previous = pen->trailDecal->material;
        EXPECT_EQ(previous->color(), pen->markerColors[size_t(s.expected)]);
        EXPECT_EQ(own->color(), pen->markerColors[size_t(s.expected)]);
    }
}

TEST_F(SauceAndMarkerTest, TheMostRecentlyStartedPenIsDrawnOnTop) {
    Marker* a = Pen("Pen A");
    Marker* b = Pen("Pen B");
    auto drawOrder = [](const std::shared_ptr<Material>& m) { return m->GetFloat("_DrawOrder"); };

    Take(a);
    LookAt({0, kCounterTop, kCounterZ});
    Stroke(4);
    std::shared_ptr<Material> a1 = a->trailDecal->material;
    ASSERT_GT(Marks().size(), 0u);
    Discard();
    Shelve(a);

    Take(b);
    LookAt({0.1f, kCounterTop, kCounterZ});
    Stroke(4);
    std::shared_ptr<Material> b1 = b->trailDecal->material;
    Discard();
    // The newest stroke material is at 50 and each older one is one lower, so starting pen B
    // pushed pen A's down to 49.
    EXPECT_EQ(drawOrder(a1), 49);
    EXPECT_EQ(drawOrder(b1), 50);

    // Pen A again: its new stroke gets a material of its own, drawn above B's.
    Take(a);
    LookAt({-0.1f, kCounterTop, kCounterZ});
    Stroke(4);
    std::shared_ptr<Material> a2 = a->trailDecal->material;
    ASSERT_NE(a2, a1);
    // The list runs from oldest to newest. Pen A appears twice, because its old marks must stay
    // below B's while its new ones lie above them: 48, 49, 50.
    EXPECT_EQ(markers->markerMaterials, (std::vector<std::shared_ptr<Material>>{a1, b1, a2}));
    EXPECT_EQ(drawOrder(a1), 48);
    EXPECT_EQ(drawOrder(b1), 49);
    EXPECT_EQ(drawOrder(a2), 50);
    auto marks = Marks();
    EXPECT_EQ(marks.front()->GetComponent<DecalProjector>()->material, a1) << "earlier marks keep their material";
    EXPECT_EQ(marks.back()->GetComponent<DecalProjector>()->material, a2);

    // Starting the same pen again without another pen in between changes nothing.
    Stroke(2);
    EXPECT_EQ(a->trailDecal->material, a2);
    EXPECT_EQ(markers->markerMaterials.size(), 3u);

    // Wiping must empty the material list as well as the marks.
    markers->ClearMarkers();
    Frame();
    EXPECT_TRUE(markers->markerMaterials.empty());
    EXPECT_TRUE(Marks().empty());
}

TEST_F(SauceAndMarkerTest, APenIsHeardOnlyWhileItsStrokeMoves) {
    Marker* pen = Pen("Pen");
    Take(pen);
    LookAt({0, kCounterTop, kCounterZ});
    Use(true);
    Frame();
    // Had the mark already come on the press frame, this second frame would have lowered the
    // volume to 0.03, so the mark is made here.
    EXPECT_NEAR(pen->bottleSqueezeSound->volume, 0.1f, 1e-5) << "one new mark: up by 0.1 after down by 0.07 from 0";
    Turn(3, 0);
    Turn(3, 0);
    Turn(3, 0);
    // Each moving frame takes off 0.07 and adds 0.1, a gain of 0.03: 0.13, 0.16, 0.19.
    EXPECT_NEAR(pen->bottleSqueezeSound->volume, 0.19f, 1e-5);
    // At rest the volume falls by 0.07 a frame, 0.12, 0.05 and then 0, so five frames are more
    // than enough.
    Frame(5);
    EXPECT_FLOAT_EQ(pen->bottleSqueezeSound->volume, 0) << "faded while resting";
    Use(false);
}

TEST_F(SauceAndMarkerTest, FadingMarksShrinkAwayAfterSevenSecondsAndAreGoneSoonAfter) {
    SauceBottle* ketchup = Bottle<SauceBottle>("Ketchup", 10, true);
    Take(ketchup);
    LookAt({0, kCounterTop, kCounterZ});
    Use(true);
    Frame();
    const double made = Time::time();
    Use(false);
    auto marks = Marks();
    ASSERT_EQ(marks.size(), 1u);
    // These references turn empty when their object is destroyed, which is how the loop notices
    // the end; a plain pointer would be left dangling.
    Ref<SceneObject> mark(marks[0]);
    Ref<SceneObject> visible(&marks[0]->transform().GetChild(0)->gameObject());
    const float start = visible->transform().localScale().x;
    ASSERT_GT(start, 0);

    // -1 means not seen yet, so each time is recorded only once.
    double shrinking = -1, zero = -1, gone = -1;
    for (int i = 0; i < 60 * 9 && gone < 0; ++i) {
        Frame();
        // Has to come before the scale is read, because the child goes away together with its
        // mark.
        if (!mark) {
            gone = Time::time();
            break;
        }
        float s = visible->transform().localScale().x;
        if (shrinking < 0 && s < start) shrinking = Time::time();
        if (zero < 0 && s == 0) zero = Time::time();
    }
    ASSERT_GT(zero, 0);
    ASSERT_GT(gone, 0);
    // The visible part starts to shrink at 7.0 s, reaches zero at 7.1 and the whole mark is gone
    // at 7.2, each within about three frames.
    EXPECT_NEAR(shrinking - made, 7.0, 0.05);
    EXPECT_NEAR(zero - made, 7.1, 0.05);
    EXPECT_NEAR(gone - made, 7.2, 0.05);
}

TEST_F(SauceAndMarkerTest, PlainMarksStayUntilWiped) {
    SauceBottle* ketchup = Bottle<SauceBottle>("Ketchup", 10, false);
    Take(ketchup);
    LookAt({0, kCounterTop, kCounterZ});
    Use(true);
    Frame();
    Use(false);
    // Ten seconds are well past the 7.2 after which a fading mark would be gone.
    Seconds(10);
    EXPECT_EQ(Marks().size(), 1u);
    markers->ClearMarkers();
    Frame();
    EXPECT_TRUE(Marks().empty());
}

}  // namespace
