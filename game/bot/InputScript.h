#pragma once
#include <string>
#include <vector>

#include "engine/input/InputDevices.h"
#include "engine/scene/World.h"

// Timed device input read from a text file (--input-script, format in docs/automation.md):
// each line names a moment (game seconds, seconds after the line before, or a frame number)
// and one key, mouse, wheel, text, gamepad or touch event. The events are injected exactly as
// a device would deliver them, in file order, each in the first frame of its moment.
//
//   std::string error;
//   if (!InputScript::Get().Load(path, &error)) { Debug::LogError(error); return false; }
//   InputScript::Get().Start();
class InputScript : public EngineSystem {
public:
    static InputScript& Get();

    // Reads and checks a script; on a mistake nothing is kept and `error` says
    // "<file>:<line>: <what>".
    bool Load(const std::string& path, std::string* error);
    bool Parse(const std::string& text, const std::string& fileName, std::string* error);

    // Starts playing from the next frame; `firstStep` is the expected length of that frame.
    void Start(float firstStep = 1.0f / 60.0f);
    void Stop();
    bool running() const { return running_; }
    // Every event has gone out.
    bool finished() const { return next_ >= steps_.size() && pending_.empty(); }
    size_t size() const { return steps_.size(); }

    void EndFrame() override;

private:
    struct Step {
        bool byFrame = false;
        double time = 0;
        long long frame = 0;
        int line = 0;
        // Events sent at the moment, and the ones sent a frame later (the release of a tap).
        std::vector<InputEvent> now;
        std::vector<InputEvent> later;
        bool usesPad = false;
        bool addsPad = false;
        bool removesPad = false;
        std::string padName;
    };

    InputScript() = default;
    bool ParseLine(const std::string& line, int number, double& clock, Step& out, std::string& what);
    void Send(Step& s);
    void PostAll(std::vector<InputEvent>& events);
    void Release(double time, long long frame);

    std::vector<Step> steps_;
    std::vector<InputEvent> pending_;
    size_t next_ = 0;
    bool running_ = false;
    int pad_ = -1;
};
