#pragma once
#include "engine/scene/World.h"

// The input system in the frame: at the start of every frame it reads the window's SDL events
// (keyboard, mouse, game controllers with hot-plug, touch, window close and focus), queues them
// with any injected events, applies them one by one to the devices and the enabled actions, and
// then runs the input frame listeners, all before the first Update.
//
//   InputDriver::Get().Init(!headless);
//   World::Get().AddSystem(&InputDriver::Get());
class InputDriver : public EngineSystem {
public:
    static InputDriver& Get();

    // `useDevices`: read real devices through SDL. Headless runs pass false and see only
    // injected events.
    void Init(bool useDevices);
    void Shutdown();
    bool usingDevices() const { return useDevices_; }

    void BeginFrame() override;

private:
    InputDriver() = default;
    void PollSdl();
    bool useDevices_ = false;
    bool controllersOpen_ = false;
};
