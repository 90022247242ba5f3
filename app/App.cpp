#include "app/App.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/AppTypes.h"
#include "app/ErrorScreen.h"
#include "app/ReactionWatch.h"
#include "app/Snapshot.h"
#include "engine/EngineTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/audio/Audio.h"
#include "engine/platform/FramePacer.h"
#include "engine/input/InputDriver.h"
#include "engine/platform/Window.h"
#include "engine/loc/Localization.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIInputFeeder.h"
#include "engine/ui/UISystem.h"
#include "engine/data/Content.h"
#include "engine/data/ContentPrefetch.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Draw2D.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/GameTypes.h"
#include "game/bot/Bot.h"
#include "game/bot/InputScript.h"
#include "game/flow/IntroSceneController.h"
#include "game/ui/MainMenu.h"

using Clock = std::chrono::steady_clock;

namespace {
// A progress bar redrawn 30 times a second still moves smoothly, and a longer share of each frame
// for loading leaves fewer loading frames to draw before the menu (one on a quick machine).
constexpr double kLoadSecondsPerFrame = 0.030;

double SteadySeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

void RegisterTypes() {
    RegisterEngineTypes();
    RegisterGameTypes();
    RegisterAppTypes();
}
}  // namespace

int App::Run() {
    runAt_ = SteadySeconds();
    const bool started = Init();
    readyAt_ = SteadySeconds();
    if (started) Loop();
    const std::string failure = Application::startError();
    if (!failure.empty() && Window::Get()) {
        Application::state().quit = false;
        ErrorScreen::Build(failure);
        showingError_ = true;
        Loop();
    }
    bool dumped = !started || o_.dumpState.empty() || WriteSnapshot(o_.dumpState);
    if (reactions_ && !reactions_->ok()) dumped = false;
    if (started && o_.bench) PrintBench();
    Shutdown();
    return failure.empty() && dumped ? 0 : 1;
}

bool App::Fail(const std::string& line) {
    Debug::LogError(line);
    Application::FailToStart(line);
    return false;
}

bool App::Init() {
    // Before any worker starts: changing the environment is unsafe while other threads read it.
    if (!o_.headless) Audio::QuietLibraryLog();
    std::string error;
    const bool haveList = SceneManager::LoadBuildList(&error);
    // The intro loads the game scene behind it: its files are read, and their meshes built, from
    // the first moment (the reading is the longest part of the way to the menu).
    if (haveList && o_.scene.empty() && SceneManager::sceneCountInBuildSettings() > IntroSceneController::kGameSceneIndex) {
        ContentPrefetch::SetPreparer(MeshBuilder::PrepareRecipes);
        ContentPrefetch::Start({SceneManager::ScenePath(SceneManager::buildList()[IntroSceneController::kGameSceneIndex])});
    }
    // Without a window there is nothing to wait for: runs without one keep this order exactly.
    if (o_.headless) {
        RegisterTypes();
    } else {
        besideWindow_ = std::jthread([] {
            RegisterTypes();
            Audio::Init(false);
        });
    }
    Application::state().headless = o_.headless;
    if (!InitPlatform()) return false;
    Random::InitState(o_.seedSet ? o_.seed : (o_.headless ? 1u : uint32_t(Clock::now().time_since_epoch().count())));

    std::string dataDir = o_.dataDir.empty() ? DefaultDataDir() : o_.dataDir;
    PlayerPrefs::Open(dataDir, [](const std::string& line) { Debug::LogWarning(line); });

    std::string first = o_.scene;
    if (first.empty()) {
        if (!haveList || SceneManager::buildList().empty())
            return Fail(haveList ? "content/scenes/build.json lists no scene" : error);
        first = SceneManager::buildList()[0];
    }
    if (!SceneManager::LoadSceneNow(first, &error)) return Fail(error);
    if (!o_.mode.empty() && !MainMenu::RequestStart(o_.mode, o_.day, &error)) return Fail("--mode: " + error);
    if (!o_.inputScript.empty()) {
        if (!InputScript::Get().Load(o_.inputScript, &error)) return Fail(error);
        InputScript::Get().Start(float(o_.fixedDt));
    }
    if (o_.autoplay) {
        if (!o_.ending.empty()) Bot::Get().story().SetEnding(BotStory::EndingNamed(o_.ending));
        Bot::Enable();
    }
    if (!o_.dumpStateOn.empty() || !o_.quitOn.empty())
        reactions_ = std::make_unique<ReactionWatch>(o_.dumpState, o_.dumpStateOn, o_.quitOn);
    return true;
}

bool App::InitPlatform() {
    if (!o_.headless) {
        WindowSettings ws;
        const bool opened = Window::Create(ws) != nullptr;
        besideWindow_.join();
        if (!opened) return Fail("No window could be opened; run with --headless where there is no display");
        windowAt_ = SteadySeconds();
        // The loading screen draws in a few milliseconds: most of each of its frames goes to loading.
        SceneManager::loadSecondsPerFrame = kLoadSecondsPerFrame;
        Canvas::SetScreenSize(Window::Get()->drawableWidth(), Window::Get()->drawableHeight());
        Window::Get()->onResized.AddListener([](int, int) {
            Canvas::SetScreenSize(Window::Get()->drawableWidth(), Window::Get()->drawableHeight());
        });
    } else {
        Canvas::SetScreenSize(1280, 720);
    }
    InputDriver::Get().Init(!o_.headless);
    Audio::Init(o_.headless);  // a windowed start has opened the device beside the window
    Audio::SetLogPlays(o_.logSounds);
    // Input first: every later system and behaviour sees this frame's presses.
    World::Get().AddSystem(&InputDriver::Get());
    World::Get().AddSystem(&AudioSystem::Get());
    UISystem::Register();
    UIInputFeeder::Install();
    // The renderer registers last so that it draws what the UI submitted this frame.
    if (Window::Get() && !RenderSystem::Init()) return Fail("The renderer could not start");
    FontLibrary::EnsureLoaded();
    Localization::Initialize();
    return true;
}

void App::ShutdownPlatform() {
    RenderSystem::Shutdown();
    World::Get().RemoveSystem(&AudioSystem::Get());
    World::Get().RemoveSystem(&InputDriver::Get());
    Audio::Shutdown();
    InputDriver::Get().Shutdown();
    if (Window::Get()) Window::Destroy();
}

void App::TakeDueScreenshots() {
    for (auto& shot : o_.screenshots) {
        if (shot.taken) continue;
        if (shot.frame >= 0 ? (long long)Time::frameCount() < shot.frame : Time::time() + 1e-9 < shot.time) continue;
        if (!RenderSystem::Get()) Debug::LogError("--screenshot needs a window; none was taken for " + shot.file);
        else if (RenderSystem::Get()->SaveScreenshot(shot.file)) Debug::Log("Screenshot saved: " + shot.file);
        else Debug::LogError("--screenshot: could not write " + shot.file);
        shot.taken = true;  // or given up: once only
    }
}

bool App::ShouldStop() const {
    if (Application::quitRequested() || (!showingError_ && !Application::startError().empty())) return true;
    if (o_.maxFrames >= 0 && (long long)Time::frameCount() >= o_.maxFrames) return true;
    if (o_.maxSeconds >= 0 && Time::unscaledTime() >= o_.maxSeconds - 1e-9) return true;
    return false;
}

void App::Loop() {
    auto last = Clock::now();
    while (!ShouldStop()) {
        auto start = Clock::now();
        double realDt = o_.headless ? o_.fixedDt : std::chrono::duration<double>(start - last).count();
        last = start;
        if (reactions_) reactions_->Watch();
        // A menu that comes with this frame's scene swap is drawn the frame after.
        const bool menuDrawn = MainMenu::instance != nullptr;
        World::Get().Step(realDt);
        PresentFrame(menuDrawn);
        // Only --bench reads the frame times; a long run without it keeps none.
        if (o_.bench) frameMs_.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!o_.headless) FramePacer::EndFrame();
    }
}

void App::PresentFrame(bool menuDrawn) {
    Draw2D::Clear();
    TakeDueScreenshots();
    if (Window::Get()) {
        Window::Get()->SwapBuffers();
        if (Window::Get()->closeRequested()) Application::Quit();
    }
    if (o_.bench && menuFrameAt_ < 0) {
        const double now = SteadySeconds();
        if (firstFrameAt_ < 0) firstFrameAt_ = now;
        if (menuDrawn) {
            menuFrameAt_ = now;
            menuFrame_ = (long long)Time::frameCount();
        }
    }
}

void App::PrintBench() const {
    if (frameMs_.empty()) {
        std::printf("frame-ms median=0.000 p99=0.000 frames=0\n");
        return;
    }
    auto v = frameMs_;
    std::sort(v.begin(), v.end());
    double median = v[v.size() / 2];
    double p99 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
    std::printf("frame-ms median=%.3f p99=%.3f frames=%zu\n", median, p99, v.size());
    std::printf("start-clock first-frame=%.6f menu=%.6f run=%.6f window=%.6f ready=%.6f frames-to-menu=%lld\n", firstFrameAt_,
                menuFrameAt_, runAt_, windowAt_, readyAt_, menuFrame_);
    std::fflush(stdout);
}

void App::Shutdown() {
    ContentPrefetch::Stop();
    // Pending loads and scenes go before the platform systems their objects registered with.
    World::Get().Reset();
    ShutdownPlatform();
}
