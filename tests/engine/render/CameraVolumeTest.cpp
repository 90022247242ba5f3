/*
 * Tests how a camera converts between world, viewport and screen, which camera counts as the main
 * one, and how volumes blend their settings into one stack. The camera tests share one posed
 * camera. The volume tests declare two component types of their own, add volumes to the world and
 * then blend for a position and a layer mask. Expected blends are written out as arithmetic, from
 * the default towards the override by weight.
 */
#include <gtest/gtest.h>

#include "engine/data/Reflect.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/Volume.h"
#include "engine/render/VolumeManager.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

namespace {

class CameraMath : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        // The size is set by hand only when there is no window to take it from.
        if (!Window::Get()) Camera::SetScreenSize(400, 200);
        SceneObject* o = World::Get().CreateObject("Eye");
        // Off the origin and turned on two axes, so that a wrong sign or a wrong order of
        // transforms shows up in the results.
        o->transform().SetPosition({1, 2, 3});
        o->transform().SetRotation(Quaternion::Euler(10, 30, 0));
        cam = o->AddComponent<Camera>();
    }
    Camera* cam = nullptr;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraMath, ViewportPointsRoundTripAndCentreLiesAhead) {
    // Each point is x and y in the viewport plus the depth ahead of the camera; two of them lie on
    // opposite corners.
    for (Vector3 v : {Vector3(0.5f, 0.5f, 4), Vector3(0, 0, 1), Vector3(1, 1, 10), Vector3(0.2f, 0.9f, 0.5f)})
        ExpectNear(cam->WorldToViewportPoint(cam->ViewportToWorldPoint(v)), v);
    Vector3 ahead = cam->transform().position() + cam->transform().forward() * 5;
    ExpectNear(cam->WorldToViewportPoint(ahead), {0.5f, 0.5f, 5});
    // Right and up of the camera are right and up in the viewport.
    Vector3 right = cam->WorldToViewportPoint(ahead + cam->transform().right());
    Vector3 up = cam->WorldToViewportPoint(ahead + cam->transform().up());
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-3f);
    EXPECT_GT(up.y, 0.5f);
    // Behind the camera the depth is negative.
    EXPECT_LT(cam->WorldToViewportPoint(cam->transform().position() - cam->transform().forward()).z, 0);
    // The vertical field of view spans the viewport's height.
    float half = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad) * 5;
    // At distance 5 the view reaches tan(fov / 2) * 5 above its axis, so moving up by that much
    // lands on the top edge, y = 1.
    ExpectNear(cam->WorldToViewportPoint(ahead + cam->transform().up() * half), {0.5f, 1.0f, 5});
}

TEST_F(CameraMath, ScreenRaysStartOnTheNearPlaneAndPassThroughThePixel) {
    Vector3 screen(float(cam->pixelWidth()) * 0.25f, float(cam->pixelHeight()) * 0.75f, 0);
    Ray r = cam->ScreenPointToRay(screen);
    EXPECT_NEAR(cam->WorldToViewportPoint(r.origin).z, cam->nearClipPlane, 1e-3f);
    // Any point along the ray must project to the pixel it came from; 20 units out, an error in
    // the direction would be plain.
    Vector3 far = cam->WorldToScreenPoint(r.GetPoint(20));
    EXPECT_NEAR(far.x, screen.x, 0.01f);
    EXPECT_NEAR(far.y, screen.y, 0.01f);
    Ray centre = cam->ScreenPointToRay({float(cam->pixelWidth()) / 2, float(cam->pixelHeight()) / 2, 0});
    ExpectNear(centre.direction, cam->transform().forward());
}

TEST_F(CameraMath, TheScaledSizeFollowsTheRenderScale) {
    RenderPipelineSettings::active().SetRenderScale(0.5f);
    // Half a width is rounded up: 400 gives 200 and 401 would give 201.
    EXPECT_EQ(cam->scaledPixelWidth(), (cam->pixelWidth() + 1) / 2);
    RenderPipelineSettings::active().SetRenderScale(1);
    EXPECT_EQ(cam->scaledPixelWidth(), cam->pixelWidth());
}

// The tagged camera wins while it is enabled and its object is active. Otherwise the answer falls
// to the camera from SetUp, and to null once that is off too.
TEST_F(CameraMath, MainIsTheEnabledCameraTaggedMainCamera) {
    SceneObject* o = World::Get().CreateObject("Player");
    o->tag = "MainCamera";
    Camera* player = o->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), player);
    player->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam);
    o->SetActive(false);
    player->SetEnabled(true);
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

namespace {

// The density starts at 1 and not at 0, so the default has a visible share in each blended result.
struct Haze : VolumeComponent {
    FloatParameter density{1};
    ColorParameter tint{Color::white};
    BoolParameter on{false};
    Haze() { Parameters(density, tint, on); }
};
// No test adds this to a profile; it is here to be looked up and found absent.
struct Grain : VolumeComponent {
    FloatParameter amount{0};
    Grain() { Parameters(amount); }
};

}  // namespace

NG_TYPE(Haze, VolumeComponent) {
    t.Field("density", &Haze::density);
    t.Field("tint", &Haze::tint);
}
NG_TYPE(Grain, VolumeComponent) { t.Field("amount", &Grain::amount); }

namespace {

class Volumes : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        NgRegister_Haze();
        NgRegister_Grain();
    }
    // Every volume gets a new profile, so an override in one can't reach another.
    Volume* Add(float weight, float priority) {
        auto* v = World::Get().CreateObject("Volume")->AddComponent<Volume>();
        v->sharedProfile = std::make_shared<VolumeProfile>();
        v->weight = weight;
        v->priority = priority;
        return v;
    }
    // The default mask of -1 has every bit set and so lets all layers through.
    VolumeStack& Blend(Vector3 at = Vector3::zero, int mask = -1) {
        VolumeManager::instance().Update(at, mask);
        return VolumeManager::instance().stack();
    }
};

}  // namespace

TEST_F(Volumes, OnlyOverriddenParametersBlendInByWeightAndPriority) {
    Volume* low = Add(1, 0);
    auto* a = low->sharedProfile->Add<Haze>();
    a->density.Override(5);
    a->tint.value = Color::red;  // not overridden: stays at the default
    Volume* high = Add(0.25f, 1);
    high->sharedProfile->Add<Haze>()->density.Override(9);
    Haze* h = Blend().GetComponent<Haze>();
    ASSERT_NE(h, nullptr);
    // The lower priority goes first: weight 1 takes the density from 1 to 5, then weight 0.25
    // moves it a quarter of the way to 9, giving 6.
    EXPECT_FLOAT_EQ(h->density.value, 5 + (9 - 5) * 0.25f);
    EXPECT_TRUE(h->density.overrideState);
    EXPECT_EQ(h->tint.value, Color::white);
    EXPECT_FALSE(h->tint.overrideState);
    // Now the 9 goes first and gives 3, and the other volume at full weight replaces that with 5.
    high->priority = -1;
    EXPECT_FLOAT_EQ(Blend().GetComponent<Haze>()->density.value, 5);
    // The next frame starts again from the defaults.
    low->SetEnabled(false);
    // With that volume off, the blend starts from the default 1 and gives 3. Starting from the
    // last result, 5, would give 6.
    EXPECT_FLOAT_EQ(Blend().GetComponent<Haze>()->density.value, 1 + (9 - 1) * 0.25f);
}

TEST_F(Volumes, ARecordTypeNoActiveProfileHoldsIsAbsentFromTheStack) {
    Volume* v = Add(1, 0);
    // Nothing is overridden here: holding the component is enough to put it on the stack.
    v->sharedProfile->Add<Haze>();
    EXPECT_NE(Blend().GetComponent<Haze>(), nullptr);
    EXPECT_EQ(Blend().GetComponent<Grain>(), nullptr);
    v->sharedProfile->Get<Haze>()->active = false;
    EXPECT_EQ(Blend().GetComponent<Haze>(), nullptr);
    v->sharedProfile->Get<Haze>()->active = true;
    v->gameObject().SetLayer(3);
    // The first mask clears only bit 3, the volume's layer, and so drops it; the second sets only
    // that bit.
    EXPECT_EQ(Blend(Vector3::zero, ~(1 << 3)).GetComponent<Haze>(), nullptr);
    EXPECT_NE(Blend(Vector3::zero, 1 << 3).GetComponent<Haze>(), nullptr);
}

TEST_F(Volumes, ALocalVolumeCountsInsideItsBoxAndFadesOverItsBlendDistance) {
    Volume* v = Add(1, 0);
    v->isGlobal = false;
    // Centred on x = 10, the box runs from 9 to 11, so 10.5 is inside and gets the full 3.
    v->size = {2, 2, 2};
    v->blendDistance = 2;
    v->transform().SetPosition({10, 0, 0});
    v->sharedProfile->Add<Haze>()->density.Override(3);
    EXPECT_FLOAT_EQ(Blend({10.5f, 0, 0}).GetComponent<Haze>()->density.value, 3);
    // x = 12 is 1 unit outside with a blend distance of 2, so the weight is 0.5 and the density 2.
    // At x = 20 the gap is 9, and the component is absent altogether.
    EXPECT_FLOAT_EQ(Blend({12, 0, 0}).GetComponent<Haze>()->density.value, 1 + 2 * 0.5f);
    EXPECT_EQ(Blend({20, 0, 0}).GetComponent<Haze>(), nullptr);
}
