#pragma once
#include <memory>
#include <string>
#include <vector>

class Scene;
class SceneBuilder;

// A background scene load. progress() climbs to 0.9 while the scene is built over several frames
// and reads 1 once the new scene has replaced the old one (isDone()).
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // Why it failed: the loader's line (file, pointer, what was expected), or a cancellation.
    const std::string& error() const { return error_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    friend class SceneLoadSystem;
    std::unique_ptr<SceneBuilder> builder;
    float progress_ = 0;
    bool done_ = false, failed_ = false, activating_ = false;
    std::string error_;
};

// The build's scene list (content/scenes/build.json, index 0 first) and scene switching.
class SceneManager {
public:
    static bool LoadBuildList(std::string* error = nullptr);
    static const std::vector<std::string>& buildList();
    static int sceneCountInBuildSettings() { return int(buildList().size()); }
    static int IndexOf(const std::string& name);

    // Replaces the active scene at the end of this frame; a scene that fails to load is
    // reported on the log and the current one stays.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads and activates now (start-up, tools, tests).
    static bool LoadSceneNow(const std::string& name, std::string* error);

    static Scene& GetActiveScene();
    static std::string ScenePath(const std::string& name);
    // How many objects a background load builds per frame; or, when loadSecondsPerFrame is above
    // 0, how long each frame keeps building (at least one step). The windowed game sets a time, so
    // that the loading screen's frames are not spent drawing it; runs without a window keep the
    // count, which loads in the same frames on every machine.
    static int objectsPerFrame;
    static double loadSecondsPerFrame;
};
