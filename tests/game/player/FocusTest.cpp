#include <cmath>

#include "PlayerScene.h"

namespace {

// A dialog blocks the player while the view is focused; the tests block it the same way.
class Focus : public PlayerScene {
protected:
    Transform* Target(const char* name, Vector3 position) {
        Transform& t = World::Get().CreateObject(name)->transform();
        t.SetPosition(position);
        return &t;
    }
    float Yaw() const { return player->transform().eulerAngles().y; }
};

TEST_F(Focus, TurnsBodyAndCameraToTheTargetAndNarrowsTheView) {
    // 45 degrees to the right and about 20 degrees down.
    Transform* face = Target("Customer head", {2, 0.6f, 2});
    Vector3 eye = camera->transform().position();
    const float pitch = std::atan2(eye.y - 0.6f, std::sqrt(8.0f)) * Mathf::Rad2Deg;
    PlayerController::blockGlobal = true;
    player->FocusViewOn(face);
    Seconds(0.19f);
    EXPECT_GT(camera->fieldOfView, 51);
    EXPECT_LT(camera->fieldOfView, 59);
    EXPECT_GT(Yaw(), 5);
    EXPECT_LT(Yaw(), 40);
    Seconds(0.3f);
    EXPECT_NEAR(Yaw(), 45, 0.01f);
    EXPECT_NEAR(Pitch(), pitch, 0.01f);
    EXPECT_NEAR(player->transform().eulerAngles().x, 0, 1e-3f);
    EXPECT_NEAR(camera->transform().localEulerAngles().y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
    EXPECT_FLOAT_EQ(player->currentFieldOfView, 50);
    EXPECT_TRUE(PlayerController::blockGlobal);
    // The reached angles are left in the look deltas: yaw in mouseY, pitch in mouseX.
    EXPECT_NEAR(player->mouseY, 45, 0.01f);
    EXPECT_NEAR(player->mouseX, pitch, 0.01f);

    // When play resumes the yaw stays, the pitch goes back to the one held before and the
    // view widens again.
    PlayerController::blockGlobal = false;
    Seconds(0.5f);
    EXPECT_NEAR(Yaw(), 45, 0.01f);
    EXPECT_NEAR(Pitch(), 0, 0.01f);
    EXPECT_NEAR(camera->fieldOfView, 60, 0.1f);
}

TEST_F(Focus, ASecondFocusStopsTheFirstAndStartsFromWhereTheViewIs) {
    PlayerController::blockGlobal = true;
    player->FocusViewOn(Target("Phone", {3, 1.6f, 0}));
    Seconds(0.19f);
    float yawThen = Yaw();
    ASSERT_GT(yawThen, 20);
    player->FocusViewOn(Target("Note", {0, 1.6f, 3}));
    EXPECT_EQ(TaskScheduler::Get().CountFor(player), 1u);
    Frame();
    EXPECT_NEAR(Yaw(), yawThen, 5);
    Seconds(0.5f);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw(), 0), 0, 0.01f);
}

TEST_F(Focus, FocusAndReleaseBlocksThePlayerForItsDuration) {
    player->FocusAndRelease(Target("Window", {-2, 1.6f, 2}), 0.15f);
    EXPECT_TRUE(PlayerController::blockGlobal);
    Seconds(0.1f);
    EXPECT_TRUE(PlayerController::blockGlobal);
    Seconds(0.1f);
    EXPECT_FALSE(PlayerController::blockGlobal);
    EXPECT_NEAR(Mathf::DeltaAngle(Yaw(), -45), 0, 0.01f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60);
}

TEST_F(Focus, StoppingAFocusAndReleaseLeavesThePlayerBlocked) {
    player->FocusAndRelease(Target("Window", {-2, 1.6f, 2}), 0.15f);
    Seconds(0.05f);
    float yawThen = Yaw();
    player->ForceStopFocus();
    Seconds(0.5f);
    EXPECT_TRUE(PlayerController::blockGlobal);
    EXPECT_FLOAT_EQ(Yaw(), yawThen);
}

TEST_F(Focus, WithoutATargetNothingHappens) {
    player->FocusViewOn(nullptr);
    player->FocusAndRelease(nullptr, 0.15f);
    EXPECT_EQ(TaskScheduler::Get().CountFor(player), 0u);
    EXPECT_FALSE(PlayerController::blockGlobal);
}

}  // namespace
