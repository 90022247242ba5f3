/*
 * Drives a particle system by hand in fixed steps and checks how many particles live, where they
 * are and which play state results. The fixture first silences the system, with no particles and a
 * rate of 0, so each test sets what it needs and then calls Play, Emit and Run.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

namespace {

class Particles : public ::testing::Test {
protected:
    EngineScope scope;
    void SetUp() override {
        root = World::Get().CreateObject("Steam");
        ps = root->AddComponent<ParticleSystem>();
        ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->rateOverTime = 0;
        ps->startLifetime = 1;
        ps->startSpeed = 0;
        // A fixed seed makes values drawn from a range the same on each run.
        ps->randomSeed = 7;
    }
    void Run(float seconds) {
        // 50 steps of 0.02 make a second. Rounding to whole steps keeps a float product just under
        // an integer from losing one.
        for (int i = 0; i < int(std::lround(seconds * 50)); ++i) ps->Simulate(0.02f);
    }
    SceneObject* root = nullptr;
    ParticleSystem* ps = nullptr;
};

}  // namespace

TEST_F(Particles, EmitsAtItsRateAndBurstsOnTime) {
    ps->rateOverTime = 20;
    // Seven particles at 0.5 s, in two rounds 0.1 s apart. At 0.52 s the rate has given 10 and one
    // round has fired; at 0.62 s it has given 12 and both have.
    ps->bursts = {ParticleBurst{0.5f, 7, 2, 0.1f}};
    ps->startLifetime = 10;
    ps->Play();
    Run(0.4f);
    EXPECT_EQ(ps->particleCount(), 8);
    Run(0.12f);
    EXPECT_EQ(ps->particleCount(), 10 + 7);
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 12 + 14);
}

TEST_F(Particles, ParticlesDieAfterTheirLifetimeAndFallWithGravity) {
    ps->gravityModifier = 1;
    ps->startLifetime = ParticleRange(0.5f, 1.0f);
    ps->Play();
    ps->Emit(20);
    Run(0.4f);
    EXPECT_EQ(ps->particleCount(), 20);
    // Free fall over 0.4 s is 0.5 * 9.81 * 0.16, about 0.78; the factor 0.9 allows for the error
    // of stepping.
    for (auto& p : ps->particles()) EXPECT_LT(p.position.y, -0.5f * 9.81f * 0.16f * 0.9f);
    Run(0.7f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, SizeAndColourFollowTheirKeysOverLife) {
    ps->startSize = 2;
    ps->sizeOverLifetime = {1, 0};
    ps->colorOverLifetime = {Color(1, 1, 1, 1), Color(1, 1, 1, 0)};
    ps->Play();
    ps->Emit(1);
    Run(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].size, 1.0f, 1e-3f);
    EXPECT_NEAR(ps->particles()[0].color.a, 0.5f, 1e-3f);
}

TEST_F(Particles, PlayStopAndClearReachTheChildrenAndIsPlayingFollows) {
    SceneObject* child = World::Get().CreateObject("Drops", &root->transform());
    auto* cps = child->AddComponent<ParticleSystem>();
    // The fixture silenced the parent before this child existed, so the child needs the same.
    cps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(cps->isPlaying());
    ps->Emit(3);
    cps->Emit(3);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(cps->isPlaying());
    EXPECT_EQ(cps->particleCount(), 3);  // stopping lets the particles live out their lives
    // Passing false limits the call to this system; the default reaches the children as well.
    ps->Clear(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(cps->particleCount(), 3);
    ps->Clear();
    EXPECT_EQ(cps->particleCount(), 0);
    ps->Play(false);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(cps->isPlaying());
}

TEST_F(Particles, ANonLoopingSystemStopsPlayingOnceItsLastParticleDies) {
    ps->looping = false;
    ps->duration = 0.5f;
    ps->rateOverTime = 10;
    ps->Play();
    Run(0.6f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    // Emission ends at 0.5 s after 10 * 0.5 = 5 particles. They live 1 s, so all are gone by 1.6
    // s, and only then does the system count as stopped.
    EXPECT_EQ(ps->particleCount(), 5);
    Run(1.0f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, ItsObjectGetsARendererAndDeactivationClears) {
    EXPECT_NE(root->GetComponent<ParticleSystemRenderer>(), nullptr);
    // Needed for the last check: reactivating the object starts the system again without a call to
    // Play.
    ps->playOnAwake = true;
    ps->Play();
    ps->Emit(4);
    root->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    root->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}
