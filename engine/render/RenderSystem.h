#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Image.h"
#include "engine/render/PassTime.h"
#include "engine/scene/World.h"

// What the last frame drew, for tests, benchmarks and the curious.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int renderers = 0;    // mesh renderers drawn (all cameras)
    int outlined = 0;     // of them on the outline layer
    int decals = 0;
    int particles = 0;
    std::vector<std::string> commandBuffers;  // names of the custom passes' command lists run
};

// The renderer: draws every enabled camera into the window, then the 2D commands of the frame,
// during World's Render step. It needs the current OpenGL 3.3 core context (the Window's);
// headless runs never make one.
class RenderSystem : public EngineSystem {
public:
    struct Options {
        // Reads content/shaders/RenderPipeline.json (render scale, outline, renderer features).
        bool loadPipelineSettings = true;
    };

    // Starts on the current context and registers with the World; null (and one error line)
    // when there is no usable context.
    static RenderSystem* Init(const Options& options);
    static RenderSystem* Init() { return Init(Options()); }
    static RenderSystem* Get();
    // Unregisters and frees every GPU object; call before the window goes.
    static void Shutdown();

    void Render() override;

    // The frame last drawn, as shown in the window: call after the frame's Render and before the
    // window's SwapBuffers.
    bool ReadFrame(Image& out) const;
    bool SaveScreenshot(const std::string& path) const;
    const RenderStats& stats() const;
    // Compiles the shader now rather than at its first draw (and says whether it compiles).
    bool Prepare(const class Shader& shader);
    // Blocks until the GPU has finished the frame (benchmarks time whole frames this way).
    void WaitForGpu() const;
    // Times each pass of the frame on the GPU (off by default: it flushes between passes, which
    // costs time of its own, so only benchmarks and debugging switch it on).
    void SetPassTiming(bool on);
    // The passes of the latest frame whose times have come back (a few frames old), in drawing order.
    const std::vector<PassTime>& passTimes() const;

    ~RenderSystem() override;

private:
    RenderSystem();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
