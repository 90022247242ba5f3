/*
 * Keeps the build's list of scene names and switches scenes, at once, at the end of the frame or
 * after a load spread over frames. All three ways go through MakeBuilder and hand the finished
 * scene to World. For a background load, SceneLoadSystem steps the builder in BeginFrame, asks for
 * the swap when its turn comes and marks the operation done in EndFrame. The caller and the system
 * share the operation, so its result stays readable after the system has dropped it.
 */
#include "engine/data/SceneManager.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Content.h"
#include "engine/data/ContentJson.h"
#include "engine/data/SceneBuilder.h"
#include "engine/scene/World.h"

int SceneManager::objectsPerFrame = 40;
double SceneManager::loadSecondsPerFrame = 0;

namespace {
using Clock = std::chrono::steady_clock;

// A function-local static is created on first use, so it does not depend on the order in which
// other files' statics are set up.
std::vector<std::string>& list() {
    static std::vector<std::string> l;
    return l;
}

// ScenePath pastes the name into a file path, so it must be one plain file stem: "menu" passes,
// "a/b" and "../menu" do not.
bool ValidName(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n.find("..") == std::string::npos;
}
}  // namespace

// Steps background loads at the start of each frame and completes them once the swap happened.
class SceneLoadSystem : public EngineSystem {
public:
    static SceneLoadSystem& Get() {
        static SceneLoadSystem s;
        return s;
    }
    void Add(std::shared_ptr<AsyncOperation> op) {
        ops.push_back(std::move(op));
        World::Get().AddSystem(this);
    }
    void BeginFrame() override {
        for (auto& op : ops) {
            // A load whose swap has been requested has given its scene away, so its builder must
            // not be used again.
            if (op->done_ || op->failed_ || op->activating_) continue;
            auto& b = *op->builder;
            if (SceneManager::loadSecondsPerFrame > 0) {
                // Set anew for each operation, so two loads may take twice the time. The clock is
                // read after a step, so a long one, such as parsing, can overrun the limit.
                const auto until = Clock::now() + std::chrono::duration<double>(SceneManager::loadSecondsPerFrame);
                while (b.Step() && Clock::now() < until) {}
            } else {
                // Parsing and resolving count as steps too: 100 objects need 102 steps, so at 40 a
                // frame the build ends in the third frame. A finished builder returns false at
                // once and costs nothing while it waits.
                for (int i = 0; i < SceneManager::objectsPerFrame && b.Step(); ++i) {}
            }
            if (b.failed()) {
                op->failed_ = true;
                op->error_ = b.error();
                Debug::LogError(b.error());
                continue;
            }
            // Stays below 0.9 until references are resolved: 9 of 9 objects built gives 0.9 * 9 /
            // 10 = 0.81, and the last step gives 0.9.
            op->progress_ = 0.9f * (b.done() ? 1.0f : b.progress());
        }
        // Activation follows the order the loads were asked for.
        for (auto& op : ops) {
            if (op->done_ || op->failed_) continue;
            // Stops at the first load that is not ready, so a later one waits even if it is
            // finished. Holding back allowSceneActivation therefore holds back every load behind
            // it.
            if (!op->builder->done() || !op->allowSceneActivation || op->activating_) break;
            op->activating_ = true;
            World::Get().ReplaceActiveScene(op->builder->TakeScene());
            break;
        }
    }
    void EndFrame() override {
        for (auto& op : ops)
            if (op->activating_ && !op->done_ && !World::Get().sceneSwapPending()) {
                op->done_ = true;
                op->progress_ = 1.0f;
            }
        std::erase_if(ops, [](auto& op) { return op->done_ || op->failed_; });
    }
    // Half-built scenes go now, in the shutdown's order, not from a static destructor after
    // the systems their objects were registered with are gone.
    void OnReset() override {
        for (auto& op : ops) {
            if (op->done_) continue;
            // Callers may still hold the operation, so it is marked failed; otherwise they would
            // wait for a load that nobody steps any more.
            op->failed_ = true;
            op->error_ = "the load was cancelled";
            op->builder.reset();
        }
        ops.clear();
    }
    std::vector<std::shared_ptr<AsyncOperation>> ops;
};

std::string SceneManager::ScenePath(const std::string& name) { return Content::Path("scenes/" + name + ".json"); }

bool SceneManager::LoadBuildList(std::string* error) {
    std::string err;
    std::string path = Content::Path("scenes/build.json");
    nlohmann::json j;
    if (!ContentJson::Load(path, j, err)) {
        if (error) *error = err;
        return false;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        if (error) *error = path + ": /scenes: expected {\"scenes\": [names...]}";
        return false;
    }
    // Cleared only after the file has been read and its shape checked, so a failure before this
    // point keeps the earlier list. A name's place in the array becomes its build index.
    list().clear();
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        auto& s = j["scenes"][i];
        if (!s.is_string() || !ValidName(s.get<std::string>())) {
            if (error) *error = path + ": /scenes/" + std::to_string(i) + ": expected a scene name";
            return false;
        }
        list().push_back(s.get<std::string>());
    }
    return true;
}

const std::vector<std::string>& SceneManager::buildList() { return list(); }

// Returns -1 for a scene outside the build list. That is no error: MakeBuilder passes it on, and
// the scene still loads by name.
int SceneManager::IndexOf(const std::string& name) {
    for (size_t i = 0; i < list().size(); ++i)
        if (list()[i] == name) return int(i);
    return -1;
}

static std::unique_ptr<SceneBuilder> MakeBuilder(const std::string& name, std::string* error) {
    if (!ValidName(name)) {
        if (error) *error = "bad scene name \"" + name + "\"";
        return nullptr;
    }
    return SceneBuilder::ForScene(SceneManager::ScenePath(name), name, SceneManager::IndexOf(name));
}

// Reports through error and not on the log, and leaves the active scene alone unless the whole
// build succeeded.
bool SceneManager::LoadSceneNow(const std::string& name, std::string* error) {
    auto b = MakeBuilder(name, error);
    if (!b) return false;
    if (!b->RunToEnd()) {
        if (error) *error = b->error();
        return false;
    }
    World::Get().ReplaceActiveSceneNow(b->TakeScene());
    return true;
}

void SceneManager::LoadScene(const std::string& name) {
    std::string err;
    auto b = MakeBuilder(name, &err);
    // The whole scene is built inside this call; only the swap waits. Without a builder the reason
    // is in err, otherwise in the builder.
    if (!b || !b->RunToEnd()) {
        Debug::LogError("LoadScene: " + (b ? b->error() : err));
        return;
    }
    World::Get().ReplaceActiveScene(b->TakeScene());
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Debug::LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(list()[size_t(buildIndex)]);
}

// Never returns null. A bad name gives an operation that has already failed, while a missing or
// broken file shows only once a frame steps it. isDone() stays false after a failure, so whoever
// waits must check failed() too.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    std::string err;
    op->builder = MakeBuilder(name, &err);
    if (!op->builder) {
        Debug::LogError("LoadSceneAsync: " + err);
        op->failed_ = true;
        op->error_ = err;
        return op;
    }
    SceneLoadSystem::Get().Add(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        auto op = std::make_shared<AsyncOperation>();
        op->failed_ = true;
        op->error_ = "no scene with build index " + std::to_string(buildIndex);
        Debug::LogError("LoadSceneAsync: " + op->error_);
        return op;
    }
    return LoadSceneAsync(list()[size_t(buildIndex)]);
}

Scene& SceneManager::GetActiveScene() { return World::Get().activeScene(); }
