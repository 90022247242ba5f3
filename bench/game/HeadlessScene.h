#pragma once
// A shipped scene loaded for a headless benchmark: null audio and input, the scene's own systems.
#include <string>

#include "engine/audio/Audio.h"
#include "engine/data/SceneManager.h"
#include "engine/data/TemplateLibrary.h"
#include "engine/input/InputDriver.h"
#include "engine/scene/World.h"

inline bool LoadHeadlessScene(const std::string& scene) {
    World::Get().Reset();
    TemplateLibrary::Clear();
    Audio::Init(true);
    InputDriver::Get().Init(false);
    World::Get().AddSystem(&InputDriver::Get());
    World::Get().AddSystem(&AudioSystem::Get());
    std::string error;
    return SceneManager::LoadSceneNow(scene, &error);
}

inline void UnloadHeadlessScene() {
    World::Get().RemoveSystem(&AudioSystem::Get());
    World::Get().RemoveSystem(&InputDriver::Get());
    World::Get().Reset();
}
