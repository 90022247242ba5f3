#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputDriver.h"
#include "engine/platform/Cursor.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/World.h"

// Resets every global of the engine when a test starts and again when it ends, so that no test
// sees what another left behind: the world (scene, clock), the time scale, the random seed, input
// devices and legacy axes, stored preferences and the cursor. While it lives, the input driver
// steps with the world and every log line is kept in `log`.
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

    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> log;

private:
    static void Reset() {
        World::Get().Reset();
        Time::SetTimeScale(1);
        InputDevices::Reset();
        Input::ResetAxes();
        PlayerPrefs::DeleteAll();
        Cursor::SetLockState(CursorLockMode::None);
        Cursor::SetVisible(true);
    }

    int listener_ = 0;
};
