#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderTargetIdentifier.h"
#include "engine/render/Texture.h"

class Material;

enum class RenderTextureFormat { Default, R8, DefaultHDR };

// One recorded step of a command list.
struct RenderCommand {
    enum class Type { GetTemporaryRT, ReleaseTemporaryRT, Blit, SetGlobalTexture, SetGlobalFloat, SetGlobalVector, ClearRenderTarget };
    Type type = Type::Blit;
    int nameId = -1;
    int width = 0, height = 0, depthBits = 0;
    FilterMode filter = FilterMode::Point;
    RenderTextureFormat format = RenderTextureFormat::Default;
    RenderTargetIdentifier source, dest;
    Material* material = nullptr;
    int pass = 0;
    Vector4 value;
    bool clearDepth = false, clearColor = false;
};

// A list of drawing steps recorded by a custom pass and run by the context on the GPU.
class CommandBuffer {
public:
    std::string name;
    std::vector<RenderCommand> commands;

    // A target of this size kept until released or until the camera's frame ends.
    void GetTemporaryRT(int nameId, int width, int height, int depthBuffer = 0, FilterMode filter = FilterMode::Point,
                        RenderTextureFormat format = RenderTextureFormat::Default);
    void ReleaseTemporaryRT(int nameId);
    // Copies `source` into `dest`; with a material, draws `source` (as "_MainTex") through its pass.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest);
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material, int pass = 0);
    void SetGlobalTexture(int nameId, RenderTargetIdentifier target);
    void SetGlobalFloat(int nameId, float value);
    void SetGlobalVector(int nameId, Vector4 value);
    void ClearRenderTarget(RenderTargetIdentifier target, bool clearDepth, bool clearColor, Color color);
    void Clear() { commands.clear(); }
};
