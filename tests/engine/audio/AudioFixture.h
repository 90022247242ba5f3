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

// A headless world with the audio system in the frame on the null output, the mixer at 0 dB
// and the log captured.
class AudioFixture : public ::testing::Test {
protected:
    std::vector<std::string> logged;
    int listener = 0;

    void SetUp() override {
        World::Get().Reset();
        listener = Debug::AddListener([this](const std::string& m, LogType) { logged.push_back(m); });
        Audio::Init(true);
        World::Get().AddSystem(&AudioSystem::Get());
        AudioMixer::Main().ResetLevels();
        logged.clear();
    }
    void TearDown() override {
        World::Get().Reset();
        World::Get().RemoveSystem(&AudioSystem::Get());
        Audio::Shutdown();
        AudioMixer::Main().ResetLevels();
        Debug::RemoveListener(listener);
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
