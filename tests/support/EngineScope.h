#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/data/Content.h"
#include "engine/data/ContentPrefetch.h"
#include "engine/data/SceneManager.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/loc/Localization.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Cursor.h"
#include "engine/platform/Links.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/Leaderboard.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"

// Resets every global of the engine when a test starts and again when it ends, so that no test
// sees what another left behind: the world (scene, clock), loaded templates, the interface system
// and its input, the time scale, the random seed, input devices, their driver and legacy axes, the
// string table, stored preferences (in memory) and the leaderboard, the audio output and the mixer's levels,
// the physics settings and layer matrix, the navigation mesh and its settings, the scene lighting,
// the render pipeline's settings and passes, queued 2D drawing, the cursor (its image too), the
// link opener, the frame pacing (vsync, no frame cap), a request to quit and the log's echo to
// standard output (on; a test may turn it off while the scope lives); a test that points
// the content folder elsewhere or changes the pace of loading gets the old folder, with its build
// list, and the old pace back. While it lives, the input driver steps with the world (headless)
// and every log line is kept in `log`.
class EngineScope {
public:
    explicit EngineScope(uint32_t seed = 1)
        : contentDir_(Content::Dir()), objectsPerFrame_(SceneManager::objectsPerFrame) {
        Reset();
        Debug::SetEcho(true);
        Random::InitState(seed);
        InputDriver::Get().Init(false);
        World::Get().AddSystem(&InputDriver::Get());
        listener_ = Debug::AddListener([this](const std::string& m, LogType) { log.push_back(m); });
    }
    ~EngineScope() {
        Debug::RemoveListener(listener_);
        Debug::SetEcho(true);
        World::Get().RemoveSystem(&InputDriver::Get());
        Reset();
        SceneManager::objectsPerFrame = objectsPerFrame_;
        if (Content::Dir() != contentDir_) {
            Content::SetDir(contentDir_);
            SceneManager::LoadBuildList();
        }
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
        SceneManager::loadSecondsPerFrame = 0;
        ContentPrefetch::Stop();
        TemplateLibrary::Clear();
        World::Get().RemoveSystem(&UISystem::Get());
        UISystem::Get().SetInputFeeder({});
        World::Get().RemoveSystem(&AudioSystem::Get());
        Audio::Shutdown();
        Time::SetTimeScale(1);
        InputDriver::Get().Shutdown();
        InputDevices::Reset();
        Input::ResetAxes();
        Localization::Reset();
        if (!keepPreferences) {
            // Back in memory, should a test have opened a store on a file of its own.
            if (!PlayerPrefs::Store().path().empty()) PlayerPrefs::Store().Open(":memory:");
            PlayerPrefs::DeleteAll();
            Leaderboard::Main().Clear();
        }
        AudioMixer::Main().ResetLevels();
        ResetPhysics();
        NavMesh::Clear();
        NavMesh::settings = NavMeshBuildSettings{};
        ResetRendering();
        Draw2D::Clear();
        Cursor::SetCursor(nullptr, {0, 0});
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
        Application::state().quit = false;
        Application::SetTargetFrameRate(-1);
        // Only when a test changed it: a test window made without vsync keeps it off.
        if (Screen::vSyncCount() != 1) Screen::SetVSyncCount(1);
        Links::SetLauncher(nullptr);
    }

    // The engine's defaults.
    static void ResetPhysics() {
        Physics::gravity = Vector3(0, -9.81f, 0);
        Physics::queriesHitTriggers = true;
        Physics::autoSyncTransforms = false;
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
    }
    static void ResetRendering() {
        RenderSettings::ambientLight = Color(0.25f, 0.25f, 0.28f, 1.0f);
        RenderSettings::skybox = nullptr;
        RenderPipelineSettings::active() = RenderPipelineSettings{};
    }

    std::string contentDir_;
    int objectsPerFrame_;
    int listener_ = 0;
};
