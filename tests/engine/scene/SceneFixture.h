/*
 * Gives the scene and task tests their shared base: recorders and frame marks append a line per
 * hook or frame stage to one journal, and tests compare that journal with the order they expect.
 * SceneTest clears the journal before and after a test, silences the log echo and drives the world
 * frame by frame through Frames. A log capture can listen alongside for tests that expect an error
 * or a warning.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"
#include "tests/support/EngineScope.h"

// What the hooks and systems of one test did, in order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "<object name>.<hook>" to the journal for each hook it receives. The scene tests describe
// it (FrameOrderTest.cpp) and register it in their fixtures.
class Recorder : public Behaviour {
public:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        ++fixedUpdates;
        // Within a fixed step deltaTime is the length of the step, so it is kept apart from the
        // frame's delta.
        fixedDelta = Time::deltaTime();
        Note("FixedUpdate");
    }
    void Update() override {
        ++updates;
        delta = Time::deltaTime();
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& hook) const { Journal().push_back(gameObject().name + "." + hook); }

    int updates = 0, fixedUpdates = 0;
    // -1 stands for a hook that has not run, as a real delta may be 0 while time is paused.
    float delta = -1, fixedDelta = -1;
};

// Marks the platform's own places in the frame.
class FrameMarks : public EngineSystem {
public:
    void BeginFrame() override { Journal().push_back("BeginFrame"); }
    void FixedStep(float) override { Journal().push_back("FixedStep"); }
    void AnimationStep() override { Journal().push_back("AnimationStep"); }
    void Render() override { Journal().push_back("Render"); }
    void EndFrame() override { Journal().push_back("EndFrame"); }
};

// Collects the debug log while it lives.
class LogCapture {
public:
    LogCapture() {
        // The listener holds this object's address, so a capture cannot be copied and takes its
        // listener off before it dies.
        id_ = Debug::AddListener([this](const std::string& m, LogType t) { lines.push_back({m, t}); });
    }
    ~LogCapture() { Debug::RemoveListener(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Has(const std::string& part, LogType type) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](auto& l) { return l.second == type && l.first.find(part) != std::string::npos; });
    }
    size_t Count(LogType type) const {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.second == type; }));
    }

    std::vector<std::pair<std::string, LogType>> lines;

private:
    int id_ = 0;
};

void NgRegister_Recorder();

class SceneTest : public ::testing::Test {
protected:
    // The scope member is built before this body runs and starts with the echo on, so the echo has
    // to be switched off here, after it.
    SceneTest() { Debug::SetEcho(false); }
    void SetUp() override { Journal().clear(); }
    void TearDown() override {
        // A test may have given the world the address of this member, so it is taken out before
        // the fixture is destroyed. Tests that did not add it pass through here too.
        World::Get().RemoveSystem(&marks);
        Journal().clear();
    }

    EngineScope scope;

    static SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return World::Get().CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) World::Get().Step(dt);
    }
    static int CountOf(const std::string& entry) {
        return int(std::count(Journal().begin(), Journal().end(), entry));
    }
    // Index of the first journal entry equal to `entry`, or -1.
    static int IndexOf(const std::string& entry, size_t from = 0) {
        auto& j = Journal();
        for (size_t i = from; i < j.size(); ++i)
            if (j[i] == entry) return int(i);
        return -1;
    }

    FrameMarks marks;
};

using Lines = std::vector<std::string>;
