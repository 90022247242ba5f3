#pragma once
#include <string>

#include "engine/scene/World.h"

class AudioSource;

// The sound output. Init opens the default OpenAL device; without one (or when asked, as in
// headless runs) it logs one line and plays into a null output that keeps every source's state.
//
//   Audio::Init(headless);
//   World::Get().AddSystem(&AudioSystem::Get());
//   ...
//   Audio::Shutdown();
class Audio {
public:
    static void Init(bool nullOutput);
    // Quietens the sound library's own log. Init does it too; a start that opens the device on a
    // worker calls it first, since changing the environment is unsafe while other threads read it.
    static void QuietLibraryLog();
    static void Shutdown();
    static bool isNullOutput();
    static bool initialized();
    static const std::string& deviceName();
    // With the log on, every sound that starts logs "Sound <clip>", so automated runs can tell
    // what a player heard.
    static void SetLogPlays(bool on);
    static bool logPlays();
};

// Advances sources and moves the listener once per frame, after late updates.
class AudioSystem : public EngineSystem {
public:
    static AudioSystem& Get();
    void EndFrame() override;
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    size_t sourceCount() const;

private:
    AudioSystem() = default;
};
