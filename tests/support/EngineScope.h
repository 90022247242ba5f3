#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/loc/Localization.h"
#include "engine/platform/Cursor.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Draw2D.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"

// Resets every global of the engine when a test starts and again when it ends, so that no test
// sees what another left behind: the world (scene, clock), loaded templates, the interface system
// and its input, the time scale, the random seed, input devices and legacy axes, the string table,
// stored preferences, the mixer's levels, queued 2D drawing and the cursor (its image too). While
// it lives, the input driver steps with the world and every log line is kept in `log`.
class EngineScope {
public:
    explicit EngineScope(uint32_t seed = 1) {
        Reset();
        Random::InitState(seed);
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
        listener_ = Debug::AddListener([this](const std::string& m, LogType) { log.push_back(m); });
    }
    ~EngineScope() {
        Debug::RemoveListener(listener_);
        World::Get().RemoveSystem(&InputDriver::Get());
        Reset();
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

    // Every global back to its start but the stored preferences, as when the game starts again
    // over the same store; the input driver stays in the frame.
    void Restart() {
        Reset(true);
        InputDriver::Get().Init(false);
    }

    // The interface system in the frame, fed by the input devices, over a w x h screen.
    static void AddInterface(int w, int h) {
        UISystem::Register();
        UIInputFeeder::Install();
        Canvas::SetScreenSize(w, h);
    }

    // Steps the world `n` frames of 1/60 s with nobody looking: each frame's 2D drawing is dropped.
    static void InterfaceFrames(int n) {
        for (int i = 0; i < n; ++i) {
            World::Get().Step(1.0 / 60);
            Draw2D::Clear();
        }
    }

    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> log;

private:
    static void Reset(bool keepPreferences = false) {
        World::Get().Reset();
        TemplateLibrary::Clear();
        World::Get().RemoveSystem(&UISystem::Get());
        UISystem::Get().SetInputFeeder({});
        Time::SetTimeScale(1);
        InputDevices::Reset();
        Input::ResetAxes();
        Localization::Reset();
        if (!keepPreferences) PlayerPrefs::DeleteAll();
        AudioMixer::Main().ResetLevels();
        Draw2D::Clear();
        Cursor::SetCursor(nullptr, {0, 0});
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
    }

    int listener_ = 0;
};
