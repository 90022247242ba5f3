#pragma once

// Names a render target in a command list: the camera's colour image, a temporary target by
// its property id (Shader::PropertyToID), or nothing.
struct RenderTargetIdentifier {
    enum class Kind { None, CameraTarget, Temporary };
    Kind kind = Kind::None;
    int nameId = -1;

    RenderTargetIdentifier() = default;
    // A temporary target made with CommandBuffer::GetTemporaryRT under this id.
    RenderTargetIdentifier(int id) : kind(Kind::Temporary), nameId(id) {}
    static RenderTargetIdentifier CameraTarget() {
        RenderTargetIdentifier r;
        r.kind = Kind::CameraTarget;
        return r;
    }
    bool operator==(const RenderTargetIdentifier& o) const { return kind == o.kind && nameId == o.nameId; }
};
