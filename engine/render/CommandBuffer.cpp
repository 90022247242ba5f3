/*
 * Records drawing steps as plain data; nothing is drawn here. Each recording method fills a fresh
 * RenderCommand with the fields its type uses, leaves the others at their defaults and appends it,
 * so the list keeps call order.
 */
#include "engine/render/CommandBuffer.h"

void CommandBuffer::GetTemporaryRT(int nameId, int width, int height, int depthBuffer, FilterMode filter,
                                   RenderTextureFormat format) {
    // The type has to be set, because a new command defaults to Blit.
    RenderCommand c;
    c.type = RenderCommand::Type::GetTemporaryRT;
    c.nameId = nameId;
    c.width = width;
    c.height = height;
    c.depthBits = depthBuffer;
    c.filter = filter;
    c.format = format;
    commands.push_back(c);
}

void CommandBuffer::ReleaseTemporaryRT(int nameId) {
    RenderCommand c;
    c.type = RenderCommand::Type::ReleaseTemporaryRT;
    c.nameId = nameId;
    commands.push_back(c);
}

// The explicit nullptr and 0 pick the four-argument overload; with two arguments this would call
// itself.
void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest) { Blit(source, dest, nullptr, 0); }

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, Material* material, int pass) {
    RenderCommand c;
    c.type = RenderCommand::Type::Blit;
    c.source = source;
    c.dest = dest;
    // Stored as a raw pointer, so the material must outlive the recorded command.
    c.material = material;
    c.pass = pass;
    commands.push_back(c);
}

void CommandBuffer::SetGlobalTexture(int nameId, RenderTargetIdentifier target) {
    RenderCommand c;
    c.type = RenderCommand::Type::SetGlobalTexture;
    c.nameId = nameId;
    // The texture to bind travels in source; dest stays unused.
    c.source = target;
    commands.push_back(c);
}

void CommandBuffer::SetGlobalFloat(int nameId, float value) {
    RenderCommand c;
    c.type = RenderCommand::Type::SetGlobalFloat;
    c.nameId = nameId;
    // The float fills all four components, so 0.5 is stored as (0.5, 0.5, 0.5, 0.5).
    c.value = Vector4(value, value, value, value);
    commands.push_back(c);
}

void CommandBuffer::SetGlobalVector(int nameId, Vector4 value) {
    RenderCommand c;
    c.type = RenderCommand::Type::SetGlobalVector;
    c.nameId = nameId;
    c.value = value;
    commands.push_back(c);
}

void CommandBuffer::ClearRenderTarget(RenderTargetIdentifier target, bool clearDepth, bool clearColor, Color color) {
    RenderCommand c;
    c.type = RenderCommand::Type::ClearRenderTarget;
    c.dest = target;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    // The clear colour shares the value field with the global setters.
    c.value = Vector4(color.r, color.g, color.b, color.a);
    commands.push_back(c);
}
