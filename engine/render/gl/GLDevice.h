#pragma once
// The OpenGL side of the renderer: GPU copies of meshes, textures and shaders, render targets,
// and a small state cache. Only this folder includes GL headers.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

class Mesh;
class Material;

// The vertex layout of meshes and particles: position, normal, uv, colour bytes.
struct PackedVertex {
    float p[3];
    float n[3];
    float uv[2];
    uint8_t c[4];
};
void SetupPackedVertexAttributes();

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    size_t vertexBytes = 0, indexBytes = 0;
};

struct GpuTexture {
    GLuint tex = 0;
    uint32_t version = ~0u;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Point;
    WrapMode wrap = WrapMode::Repeat;
    uint64_t lastUsed = 0;
};

enum Builtin {
    kObjectToWorld, kNormalMatrix, kMatrixV, kMatrixP, kMatrixVP, kMatrixInvVP, kCameraPos, kScreenParams,
    kZBufferParams, kTime, kAmbient, kLightCount, kLightPos, kLightDir, kLightColor, kOutlined, kBuiltinCount
};

struct GpuProgram {
    GLuint program = 0;
    bool failed = false;
    struct Uniform {
        GLint location = -1;
        GLenum type = 0;
        int unit = -1;  // texture unit of a sampler
    };
    std::unordered_map<int, Uniform> props;  // by property id: every uniform whose name starts with '_'
    GLint builtin[kBuiltinCount];
    uint64_t frameStamp = 0;
    uint64_t boundMaterial = 0;
    uint32_t boundVersion = 0;
    uint64_t boundGlobals = 0;
};

// A colour target with an optional depth texture, for temporary targets of command lists.
struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    int depthBits = 0;
    FilterMode filter = FilterMode::Point;
    RenderTextureFormat format = RenderTextureFormat::Default;
    bool inUse = false;
};

// What a camera draws into: colour, depth (a texture, so passes can read it) and the outline mask.
struct CameraTarget {
    int width = 0, height = 0;
    GLuint color = 0, depth = 0, mask = 0;
    GLuint fboScene = 0;  // colour + mask + depth: opaque geometry marks outlined pixels
    GLuint fboDepth = 0;  // colour + depth
    GLuint fboColor = 0;  // colour alone, for passes that read the depth texture
};

// Per-view uniforms, uploaded to a program the first time it draws after they change.
struct FrameUniforms {
    Matrix4x4 view = Matrix4x4::identity(), proj = Matrix4x4::identity(), viewProj = Matrix4x4::identity(),
              invViewProj = Matrix4x4::identity();
    Vector3 cameraPos;
    Vector4 screen{1, 1, 1, 1};
    Vector4 zbuffer{0.3f, 1000, 0, 0};
    Vector4 time;
    Color ambient;
};

struct LightData {
    int count = 0;
    float pos[8][4];
    float dir[8][4];
    float color[8][4];
};

class GLDevice {
public:
    bool Init(std::string& error);
    void Shutdown();

    GpuMesh* MeshFor(const Mesh& mesh);
    // White for a null texture.
    GLuint TextureFor(const Texture* tex, bool blackDefault = false);
    GLuint ImageTexture(const Image* img);
    // `instanced`: the variant that takes each instance's matrices from vertex attributes (null
    // when the shader cannot be drawn that way).
    GpuProgram* ProgramFor(const Shader& shader, bool instanced = false);

    RenderTarget* GetTemporary(int w, int h, int depthBits, FilterMode filter, RenderTextureFormat format);
    void Release(RenderTarget* rt);
    CameraTarget& CameraTargetFor(int w, int h);
    // Trades the camera's colour texture for the temporary's (same size, format and filtering):
    // each keeps its framebuffers, now drawing into the other's texture. False when they differ.
    bool SwapColour(CameraTarget& t, RenderTarget& rt);

    // Frees GPU copies of dead meshes and textures and of 2D images unused for a few frames.
    void CollectGarbage(uint64_t frame);

    void SetFrameUniforms(const FrameUniforms& f);
    const FrameUniforms& frameUniforms() const { return frame_; }
    // Binds the program and its per-view uniforms; null when the shader does not compile.
    GpuProgram* Use(const Shader& shader, bool instanced = false);
    // Uploads the material's values (or the shader's defaults) and binds its textures.
    // `mainTexOverride` replaces "_MainTex" (blits); `outlined` marks pixels for the outline.
    void ApplyMaterial(GpuProgram& p, const Shader& shader, const Material* m, GLuint mainTexOverride = 0);
    void SetObject(GpuProgram& p, const Matrix4x4& model, const LightData* lights, bool outlined);
    void SetRenderState(const ShaderRenderState& s);
    void BindTexture(int unit, GLuint tex);
    void SetGlobalRenderTexture(int id, GLuint tex) { globalRT_[id] = tex; ++globalsVersion_; }
    void ClearGlobalRenderTextures() { globalRT_.clear(); ++globalsVersion_; }

    void DrawFullscreen();
    // One draw of a mesh range for every 32 floats of `matrices` (object-to-world, normal matrix).
    void DrawInstanced(const GpuMesh& mesh, int indexStart, int indexCount, const std::vector<float>& matrices);
    static constexpr GLuint kInstanceLocation = 4;
    // The window's back buffer as RGBA rows, bottom row first (GL's order).
    void ReadBackBuffer(int w, int h, uint8_t* rgba);
    void Finish();
    // The mark data, tile table and tile lists that Hidden/DecalTiles reads, for the frame's
    // `batch`-th tiled pass (each keeps its own buffers, so a pass whose marks did not change
    // needs no upload). True when the batch's buffers are new, and so empty.
    bool DecalBatchFor(size_t batch);
    void SetDecalTiles(size_t batch, const std::vector<float>& data, const std::vector<uint32_t>& tiles, const std::vector<uint32_t>& list,
                       const std::vector<float>& runs);
    void BindDecalTiles(size_t batch, GLuint program, int tilesX, int tileShift);
    // The batch's runs of tiles, one quad each, blended into the target's colour and written as
    // they are into one of the batch's two kept images (the sums and what they were worked out
    // for); the other holds the last draw's, which the pass takes where it may when `reuse`.
    void DrawDecalRuns(size_t batch, GLuint program, const CameraTarget& t, bool reuse);
    int maxBufferTexels = 0;
    GLuint cubeVao() const { return cubeVao_; }
    GLuint instanceBuffer() const { return instanceVbo_; }

    uint64_t frame = 0;
    int drawCalls = 0;

private:
    void MakeCameraTarget(CameraTarget& t, int w, int h);
    void FreeCameraTarget(CameraTarget& t);
    void FreeTarget(RenderTarget& rt);

    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<const Image*, GpuTexture> images_;
    std::unordered_map<uint64_t, GpuProgram> programs_, instancedPrograms_;
    std::vector<RenderTarget*> targets_;
    std::vector<CameraTarget> cameraTargets_;
    std::unordered_map<int, GLuint> globalRT_;
    uint64_t globalsVersion_ = 1;
    FrameUniforms frame_;
    uint64_t frameStamp_ = 1;
    GLuint whiteTex_ = 0, blackTex_ = 0;
    GLuint emptyVao_ = 0, cubeVao_ = 0, cubeVbo_ = 0, cubeIbo_ = 0, instanceVbo_ = 0, meshInstanceVbo_ = 0;
    struct DecalBatch {
        GLuint buffers[3] = {}, textures[3] = {};
        GLuint runsVao = 0, runsVbo = 0;
        GLsizei runs = 0;
        // Two sets of kept sums and keys, drawn into in turn.
        GLuint kept[2] = {}, keptKey[2] = {}, keptFbo[2] = {};
        int keptWidth = 0, keptHeight = 0, lastKept = 0;
    };
    void KeepDecalSums(DecalBatch& b, const CameraTarget& t);
    static void FreeKeptSums(DecalBatch& b);
    std::vector<DecalBatch> decalBatches_;

    GLuint program_ = 0;
    GLuint boundTex_[16] = {};
    int activeUnit_ = -1;
};
