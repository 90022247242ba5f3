/*
 * Owns the GL device and the scene renderer behind a single instance and draws a frame whenever
 * Render is called. Init creates the device, then the scene renderer, loads the pipeline settings
 * if asked and registers with the World; Shutdown undoes this. Render records the frame's size,
 * which ReadFrame and SaveScreenshot use to copy the picture back.
 */
#include "engine/render/RenderSystem.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/render/gl/SceneRenderer.h"

struct RenderSystem::Impl {
    GLDevice device;
    std::unique_ptr<SceneRenderer> scene;
    RenderStats stats;
    int width = 0, height = 0;
    bool drawn = false;
    size_t compiledShaders = 0;
};

namespace {
std::unique_ptr<RenderSystem>& instance() {
    static std::unique_ptr<RenderSystem> r;
    return r;
}
}  // namespace

RenderSystem::RenderSystem() : impl_(std::make_unique<Impl>()) {}

// The scene renderer was built on the device, so it goes first. No scene means that the device
// failed to start, and there is nothing to shut down.
RenderSystem::~RenderSystem() {
    if (impl_->scene) {
        impl_->scene.reset();
        impl_->device.Shutdown();
    }
}

RenderSystem* RenderSystem::Init(const Options& options) {
    // A second call returns the running instance and ignores its options.
    if (instance()) return instance().get();
    std::unique_ptr<RenderSystem> r(new RenderSystem());
    std::string error;
    if (!r->impl_->device.Init(error)) {
        Debug::LogError("Renderer: " + error);
        return nullptr;
    }
    r->impl_->scene = std::make_unique<SceneRenderer>(r->impl_->device);
    if (options.loadPipelineSettings) {
        std::string err;
        // Bad settings are only logged; rendering starts with the values already active.
        if (!RenderPipelineSettings::active().Load(&err)) Debug::LogError("Renderer: " + err);
    }
    instance() = std::move(r);
    World::Get().AddSystem(instance().get());
    Draw2D::SetRenderer(true);
    return instance().get();
}

RenderSystem* RenderSystem::Get() { return instance().get(); }

void RenderSystem::Shutdown() {
    if (!instance()) return;
    // The World holds a plain pointer, so it has to let go before the instance is destroyed.
    World::Get().RemoveSystem(instance().get());
    instance().reset();
    Draw2D::SetRenderer(false);
}

void RenderSystem::Render() {
    Impl& m = *impl_;
    // Shaders compile in the frame their material was loaded: a scene loading in the background
    // compiles its shaders behind the loading screen instead of in its own first frame.
    const auto& shaders = Shader::loadOrder();
    // The counter persists between frames, so each frame handles only the shaders added since the
    // last one.
    for (; m.compiledShaders < shaders.size(); ++m.compiledShaders) m.device.ProgramFor(*shaders[m.compiledShaders]);
    ++m.device.frame;
    int w = Camera::screenWidth(), h = Camera::screenHeight();
    // Kept for ReadFrame, which must use the size drawn even if the screen size changes
    // afterwards.
    m.width = w;
    m.height = h;
    m.scene->RenderFrame(w, h, m.stats);
    // Emptied after drawing, so this frame's 2D commands do not appear again in the next.
    Draw2D::Clear();
    Renderer::SetRenderedFrame(m.device.frame);
    m.device.CollectGarbage(m.device.frame);
    m.drawn = true;
}

bool RenderSystem::ReadFrame(Image& out) const {
    const Impl& m = *impl_;
    if (!m.drawn || m.width <= 0 || m.height <= 0) return false;
    Image raw(m.width, m.height);
    impl_->device.ReadBackBuffer(m.width, m.height, raw.rgba.data());
    // GL rows start at the bottom; pictures start at the top.
    Image img(m.width, m.height);
    size_t row = size_t(m.width) * 4;
    // With a height of 3, row 0 comes from raw row 2 and row 2 from raw row 0.
    for (int y = 0; y < m.height; ++y) std::memcpy(img.pixel(0, y), raw.pixel(0, m.height - 1 - y), row);
    // Forces every pixel opaque, so alpha left in the back buffer does not make the picture
    // see-through.
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    img.Touch();
    out = std::move(img);
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path) const {
    Image img;
    if (!ReadFrame(img)) {
        Debug::LogError("Screenshot " + path + ": no frame has been drawn yet");
        return false;
    }
    std::string error;
    if (!PngFile::Save(img, path, &error)) {
        Debug::LogError("Screenshot: " + error);
        return false;
    }
    return true;
}

const RenderStats& RenderSystem::stats() const { return impl_->stats; }

void RenderSystem::WaitForGpu() const { impl_->device.Finish(); }

// The device gives null for a shader that has no usable program.
bool RenderSystem::Prepare(const Shader& shader) { return impl_->device.ProgramFor(shader) != nullptr; }

void RenderSystem::SetPassTiming(bool on) { impl_->scene->passTimer().SetEnabled(on); }

const std::vector<PassTime>& RenderSystem::passTimes() const { return impl_->scene->passTimer().last(); }
