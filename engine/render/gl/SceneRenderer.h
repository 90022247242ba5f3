#pragma once
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/DecalTiles.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderingData.h"
#include "engine/render/gl/GLDevice.h"
#include "engine/render/gl/GpuPassTimer.h"

class Camera;
class CommandBuffer;
class DecalProjector;
class Material;
class Mesh;
class Renderer;
class ParticleSystemRenderer;
class Shader;
class Texture;

// Draws one frame: every camera into its own target (scene, sky, outline, decals, transparent
// things, custom passes), each scaled up into the window with the main camera's world writing
// over it at the window's resolution, then the screen's 2D commands.
class SceneRenderer {
public:
    explicit SceneRenderer(GLDevice& device);
    ~SceneRenderer();

    void RenderFrame(int width, int height, RenderStats& stats);
    GpuPassTimer& passTimer() { return passTimer_; }

private:
    struct Plane {
        Vector3 n;
        float d;
    };
    struct Frustum {
        Plane planes[6];
        bool Visible(const Bounds& b) const;
    };
    struct SceneLight {
        int kind;  // 0 directional, 1 point, 2 spot
        Vector3 pos, dir;
        Color color;
        float range, cosHalf, intensity;
    };
    // The lights an object is lit by: indices into lights_, strongest first.
    struct LightPick {
        std::array<uint16_t, 8> index{};
        uint16_t count = 0;
        bool operator==(const LightPick& o) const { return count == o.count && index == o.index; }
        bool operator<(const LightPick& o) const { return count != o.count ? count < o.count : index < o.index; }
    };
    struct DrawItem {
        Renderer* renderer = nullptr;
        const Mesh* mesh = nullptr;
        int subMesh = 0;
        Material* material = nullptr;
        int queue = 0;
        float distance = 0;
        bool outlined = false;
        ParticleSystemRenderer* particles = nullptr;
        Matrix4x4 model;
        Bounds bounds;
        bool mirrored = false;
        LightPick lights;
    };
    struct DecalGroup {
        Material* material;
        float order;
        std::vector<const class DecalProjector*> decals;
    };
    // What a tiled decal pass's sums depend on besides the marks and each pixel's depth: while it
    // stays, the pass may take the sums it kept.
    struct DecalView {
        Matrix4x4 invViewProj;
        Vector4 screen;
        uint64_t texture = 0;  // its gpuId: a later texture may take a freed one's address
        uint32_t textureVersion = 0;
        int filter = 0, wrap = 0;
        float angleFade = 0;
        bool operator==(const DecalView&) const = default;
    };
    // A draw of the decal pass: a tiled batch, or a material's marks as instanced boxes
    // (`count` instances of 32 floats in decalInstances_ from `first`).
    struct DecalStep {
        Material* material;
        bool tiled;
        size_t batch;
        size_t first, count;
    };
    // What collecting the marks reads: of each projector, of each material drawn and of the view.
    // While all of it is as it was (and no transform anywhere has moved), the last collection stands.
    struct DecalInput {
        const DecalProjector* decal;
        const Material* material;
        const Shader* shader;
        Vector3 size, pivot;
        float fade, drawDistance;
        int layer;
        bool shown;
        bool operator==(const DecalInput&) const = default;
    };
    struct DecalMaterialInput {
        const Material* material;
        const Shader* shader;
        const Texture* texture;
        Color colour;
        float order, angleFade;
        uint64_t id;
        bool operator==(const DecalMaterialInput&) const = default;
    };
    struct DecalViewInput {
        uint64_t transformChanges = 0;
        Matrix4x4 viewProj;
        Vector3 eye;
        float nearClip = 0;
        int cullingMask = 0, width = 0, height = 0;
        bool operator==(const DecalViewInput&) const = default;
    };
    struct Surface {
        GLuint fbo = 0, tex = 0;
        int width = 0, height = 0;
    };

    void RenderCamera(Camera& cam, int outW, int outH, bool drewBefore, RenderStats& stats);
    void Collect(Camera& cam, const Frustum& f, const Vector3& eye);
    void DrawItems(std::vector<DrawItem>& items, Camera& cam, RenderStats& stats);
    void DrawMeshItem(const DrawItem& it, const LightData& lights);
    // How many items from `first` on draw alike (same mesh range, material, lights, winding).
    size_t SameDrawRun(const std::vector<DrawItem>& items, size_t first) const;
    // The run as one instanced draw; false when the material's shader cannot be drawn so.
    bool DrawMeshRun(const std::vector<DrawItem>& items, size_t first, size_t count, const LightData& lights);
    void DrawParticles(const DrawItem& it, Camera& cam, RenderStats& stats);
    void DrawSky(Camera& cam);
    // The pixels the outline may touch: around the outlined opaque things; false when none is seen.
    bool OutlineRect(Camera& cam, int width, std::array<int, 4>& rect) const;
    void DrawOutline(const CameraTarget& t, const std::array<int, 4>& rect);
    void DrawDecals(Camera& cam, const Frustum& f, const CameraTarget& t, RenderStats& stats);
    // True when the marks to draw are those collected last time (and notes what was read).
    bool DecalsAsLastTime(const Camera& cam, const CameraTarget& t);
    DecalViewInput DecalViewOf(const Camera& cam, const CameraTarget& t) const;
    static DecalMaterialInput DecalMaterialOf(const Material& m);
    // Sorts the marks the camera sees into decalSteps_: tiled batches and instanced groups.
    void CollectDecals(Camera& cam, const Frustum& f, const CameraTarget& t);
    void DrawTiledDecals(const DecalStep& s, const CameraTarget& t, RenderStats& stats);
    void DrawInstancedDecals(const DecalStep& s, RenderStats& stats);
    DecalView ViewOfDecals(const Material& passMaterial) const;
    // The camera's finished image into its rectangle of the window.
    void Present(Camera& cam, const CameraTarget& t, int x0, int y0);
    void DrawWorld2D(Camera& cam, const CameraTarget& t, int x0, int y0);
    void DrawScreen2D(int w, int h);
    void Draw2DBatch(const std::vector<Vertex2D>& verts, GLuint tex, bool alphaTexture);
    void Draw2DBatch(const std::vector<Vertex2D>& verts, GLuint tex, bool alphaTexture, Material& mat);
    LightPick PickLights(const Bounds& b) const;
    void FillLights(const LightPick& pick, LightData& out) const;
    void Execute(const CommandBuffer& cmd, Camera& cam, CameraTarget& t);
    // A copy of the camera's image into a temporary that the next command draws straight back
    // over the whole image: handing the temporary the image itself (and the camera a fresh
    // texture to be drawn over) saves the copy. False when that would show anything else.
    bool SwapInsteadOfCopy(const RenderCommand& copy, const RenderCommand* next, CameraTarget& t);
    Surface Resolve(const RenderTargetIdentifier& id, const CameraTarget& t) const;
    void ReleaseTemporaries();
    void SetCameraUniforms(Camera& cam, int w, int h);
    static bool CoversWindow(const Camera& cam, int width, int height);

    GLDevice& dev_;
    GpuPassTimer passTimer_;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<SceneLight> lights_;
    FrameUniforms cameraUniforms_;
    std::unordered_map<int, RenderTarget*> temps_;
    std::vector<PackedVertex> particleVerts_;
    std::vector<uint32_t> quadIndices_;
    GLuint particleVao_ = 0, particleVbo_ = 0, particleIbo_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0;
    std::vector<float> instanceData_;
    std::vector<DecalTiles> tiles_;  // one per tiled pass of the frame, kept to see what changed
    std::vector<DecalView> decalViews_;  // and the view each was last drawn in
    std::vector<uint8_t> tilesBinned_;   // per batch: binned since its marks were collected
    std::vector<DecalStep> decalSteps_;
    std::vector<float> decalInstances_;
    std::vector<DecalInput> decalInputs_, lastDecalInputs_;
    std::vector<DecalMaterialInput> lastDecalMaterials_;  // of drawnGroups_, as collected
    DecalViewInput lastDecalView_;
    std::vector<Vertex2D> batch_;
    std::vector<DecalGroup> decalGroups_;
    std::vector<DecalGroup*> drawnGroups_;
    std::unordered_map<const Material*, size_t> decalGroupOf_;
};
