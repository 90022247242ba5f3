#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

// A headless world with the audio system in the frame on the null output, the mixer at 0 dB
// and the log captured.
class AudioFixture : public ::testing::Test {
protected:
    // Takes the audio system out of the frame and shuts the output down again after the test.
    EngineScope scope;
    std::vector<std::string>& logged = scope.log;

    void SetUp() override {
        Audio::Init(true);
        World::Get().AddSystem(&AudioSystem::Get());
        logged.clear();
    }
    static void Frame(double dt = 0.1) { World::Get().Step(dt); }

    // A clip of `seconds` of silence, registered under `name`.
    static std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds, int rate = 1000) {
        auto c = std::make_shared<AudioClip>(name, std::vector<float>(size_t(seconds * rate), 0.f), rate);
        AudioClip::Register(c);
        return c;
    }
    AudioSource* Source(const std::string& clip, bool playOnAwake = false) {
        SceneObject* o = World::Get().CreateObject("source");
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = playOnAwake;
        s->clip = clip;
        return s;
    }
};
