/*
 * Draws a frame: each camera's scene goes into an offscreen target, gets scaled into the window,
 * and screen 2D goes on top at the end. RenderCamera gathers the visible items with Collect, then
 * alternates built-in stages with the passes queued by renderer features, whose command buffers
 * run through Execute. The item lists, cameraUniforms_ and temps_ are members that serve one
 * camera at a time, so cameras must be drawn one after another. Draws go through dev_: Use picks
 * the program first, then ApplyMaterial and SetObject fill it. A current GL context is needed
 * throughout, from constructor to destructor.
 */
#include "engine/render/gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/DecalProjector.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScriptableRenderContext.h"
#include "engine/render/ScriptableRenderPass.h"
#include "engine/render/ScriptableRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skybox.h"
#include "engine/render/Texture.h"
#include "engine/render/VolumeManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace {

// A layer index, not a mask: in a culling mask this layer is the bit 1 << 8, which is 256.
constexpr int kOutlineLayer = 8;
// These names are turned into ids once, during static initialisation, so the drawing code below
// passes plain ints.
const int kCameraDepthTexture = Shader::PropertyToID("_CameraDepthTexture");
const int kOutlineMask = Shader::PropertyToID("_OutlineMask");
const int kOutlineColor = Shader::PropertyToID("_OutlineColor");
const int kOutlineWidth = Shader::PropertyToID("_OutlineWidth");
const int kAlphaTexture = Shader::PropertyToID("_AlphaTexture");
const int kDrawOrder = Shader::PropertyToID("_DrawOrder");
const int kAngleFade = Shader::PropertyToID("_AngleFade");
const int kViewOrigin = Shader::PropertyToID("_ViewOrigin");

// Stands in for a missing material or one without a shader. It is built on the first call, and
// Collect still checks its shader afterwards in case the lookup gave none.
Material& DefaultMaterial() {
    static Material m(Shader::Find("Retro/Lit"));
    return m;
}

Material& DefaultParticleMaterial() {
    static Material m(Shader::Find("Particles/Unlit"));
    return m;
}

// Rounds instead of truncating: 0.5 gives 127.5 and so 128. Clamping first keeps a value such as
// 1.2 from wrapping around in the byte.
uint8_t Byte(float f) { return uint8_t(std::lround(Mathf::Clamp01(f) * 255.0f)); }

}  // namespace

// The planes' normals point inwards. r is how far the box reaches along a normal, so the box is
// out once its centre lies more than r behind a plane: extents (1, 1, 1) and normal (1, 0, 0) give
// r = 1, so a centre at distance -1.5 is culled and one at -0.5 stays. A box outside a corner of
// the frustum may still pass, which costs a draw but loses nothing.
bool SceneRenderer::Frustum::Visible(const Bounds& b) const {
    for (const Plane& p : planes) {
        float r = std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
        if (Vector3::Dot(p.n, b.center) + p.d < -r) return false;
    }
    return true;
}

// Records two vertex layouts. An attribute pointer captures the array buffer bound when it is set,
// so each vertex buffer is bound before its attributes. The element buffer binding belongs to the
// vertex array itself, so particleIbo_ is bound while particleVao_ is current. The buffers get
// their storage when something is drawn.
SceneRenderer::SceneRenderer(GLDevice& device) : dev_(device) {
    glGenVertexArrays(1, &particleVao_);
    glBindVertexArray(particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    SetupPackedVertexAttributes();
    glGenBuffers(1, &particleIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, u));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, rgba));
    glBindVertexArray(0);
}

// Temporaries go back to the device here, so the device must outlive this object.
SceneRenderer::~SceneRenderer() {
    ReleaseTemporaries();
    GLuint vaos[2] = {particleVao_, uiVao_};
    glDeleteVertexArrays(2, vaos);
    GLuint bufs[3] = {particleVbo_, particleIbo_, uiVbo_};
    glDeleteBuffers(3, bufs);
}

// Restarts the counters, then draws the cameras in list order. `drew` tells a camera whether an
// earlier one has put a picture in the window that it may have to keep. Draw calls are counted in
// the device and copied to stats at the end, after the last draw.
void SceneRenderer::RenderFrame(int width, int height, RenderStats& stats) {
    stats = RenderStats();
    dev_.drawCalls = 0;
    passTimer_.Mark("window clear");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    std::vector<Camera*> cameras = Camera::allCameras();
    // The first camera fills its whole rectangle, and nothing reads the window's depth: a camera
    // that covers the window leaves nothing of a clear to see.
    if (cameras.empty() || !CoversWindow(*cameras.front(), width, height)) {
        // glClear obeys the depth mask, so depth writes are switched on before it.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    bool drew = false;
    for (Camera* cam : cameras) {
        RenderCamera(*cam, width, height, drew, stats);
        drew = true;
        ++stats.cameras;
    }
    passTimer_.Mark("screen 2D");
    DrawScreen2D(width, height);
    passTimer_.EndFrame();
    stats.drawCalls = dev_.drawCalls;
}

// Rounds the corner the same way as RenderCamera does for Present, so the answer fits the
// rectangle that gets filled. In a 1280 pixel wide window, rect.x = 0.5 gives x0 = 640 and the
// test fails.
bool SceneRenderer::CoversWindow(const Camera& cam, int width, int height) {
    int x0 = int(std::lround(cam.rect.x * float(width))), y0 = int(std::lround(cam.rect.y * float(height)));
    return x0 <= 0 && y0 <= 0 && x0 + cam.pixelWidth() >= width && y0 + cam.pixelHeight() >= height;
}

// The size is a parameter because the scene is drawn at the camera's scaled size and world 2D at
// the window's. For 320 by 180 the screen vector is (320, 180, 0.003125, 0.00556). The copy in
// cameraUniforms_ is what the device's set is restored from after a blit has changed it.
void SceneRenderer::SetCameraUniforms(Camera& cam, int w, int h) {
    FrameUniforms f;
    f.view = cam.worldToCameraMatrix();
    f.proj = cam.projectionMatrix();
    // Points are multiplied on the right, so the view matrix applies first; swapping the factors
    // would break culling as well as drawing.
    f.viewProj = f.proj * f.view;
    f.invViewProj = f.viewProj.inverse();
    f.cameraPos = cam.transform().position();
    f.screen = Vector4(float(w), float(h), 1.0f / float(w), 1.0f / float(h));
    f.zbuffer = Vector4(cam.nearClipPlane, cam.farClipPlane, 0, 0);
    float t = float(Time::time());
    f.time = Vector4(t, t / 20.0f, std::sin(t), std::cos(t));
    f.ambient = RenderSettings::ambientLight;
    cameraUniforms_ = f;
    dev_.SetFrameUniforms(f);
}

// Takes one camera from its feature passes to the window. The framebuffer follows what a stage
// needs: fboScene lets opaque items write the outline mask, fboDepth drops the mask for sky and
// transparent items, and fboColor also drops depth, because a texture must not be sampled while it
// is attached to the framebuffer being drawn.
void SceneRenderer::RenderCamera(Camera& cam, int outW, int outH, bool drewBefore, RenderStats& stats) {
    int w = cam.scaledPixelWidth(), h = cam.scaledPixelHeight();
    CameraTarget& t = dev_.CameraTargetFor(w, h);
    VolumeManager::instance().Update(cam.transform().position(), cam.volumeLayerMask);

    RenderingData rd;
    rd.cameraData.camera = &cam;
    rd.cameraData.pixelWidth = w;
    rd.cameraData.pixelHeight = h;
    rd.cameraData.postProcessEnabled = cam.renderPostProcessing;
    ScriptableRenderer renderer;
    for (auto& f : RenderPipelineSettings::active().rendererFeatures())
        if (f && f->isActive) f->AddRenderPasses(renderer, rd);
    std::vector<ScriptableRenderPass*> passes = renderer.queuedPasses();
    // The rising order is what runPasses relies on, and the stable sort keeps passes of the same
    // event in the order they were queued.
    std::stable_sort(passes.begin(), passes.end(),
                     [](ScriptableRenderPass* a, ScriptableRenderPass* b) { return a->renderPassEvent < b->renderPassEvent; });
    size_t nextPass = 0;
    // Runs the waiting passes up to and including the given event. nextPass never goes back, so
    // the calls below must name events in rising order, and a pass whose event falls between two
    // of them runs at the later one. The uniforms are restored after each pass because a blit sets
    // the screen size of its own destination.
    auto runPasses = [&](RenderPassEvent upTo) {
        while (nextPass < passes.size() && passes[nextPass]->renderPassEvent <= upTo) {
            ScriptableRenderContext ctx([&](const CommandBuffer& cmd) { Execute(cmd, cam, t); });
            passes[nextPass]->Execute(ctx, rd);
            for (auto& n : ctx.executed()) stats.commandBuffers.push_back(n);
            ++nextPass;
            dev_.SetFrameUniforms(cameraUniforms_);
        }
    };

    SetCameraUniforms(cam, w, h);
    passTimer_.Mark("camera clear");
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // The first camera has no earlier picture to keep; for it, the condition further down clears
    // to the background colour instead.
    if ((cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing) && drewBefore) {
        // Keep what the cameras before drew: start from the window's image.
        int x0 = int(cam.rect.x * float(outW)), y0 = int(cam.rect.y * float(outH));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.fboColor);
        glBlitFramebuffer(x0, y0, x0 + cam.pixelWidth(), y0 + cam.pixelHeight(), 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboScene);
    // Buffer clears obey the write masks, which an earlier draw may have left off.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const float zero[4] = {0, 0, 0, 0};
    // Draw buffer 1 is the outline mask. It is cleared whatever the clear flags say, or marks left
    // from an earlier use of the target would be outlined again.
    glClearBufferfv(GL_COLOR, 1, zero);
    if (cam.clearFlags != CameraClearFlags::Nothing) {
        float one = 1.0f;
        glClearBufferfv(GL_DEPTH, 0, &one);
    }
    if (cam.clearFlags == CameraClearFlags::SolidColor || cam.clearFlags == CameraClearFlags::Skybox ||
        ((cam.clearFlags == CameraClearFlags::Depth || cam.clearFlags == CameraClearFlags::Nothing) && !drewBefore)) {
        Color bg = cam.backgroundColor;
        const float c[4] = {bg.r, bg.g, bg.b, 1.0f};
        glClearBufferfv(GL_COLOR, 0, c);
    }

    runPasses(RenderPassEvent::BeforeRenderingOpaques);
    // Execute leaves fboColor bound, so the framebuffer with mask and depth has to be put back
    // before the opaque items.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboScene);

    Frustum fr;
    const Matrix4x4& vp = cameraUniforms_.viewProj;
    Vector4 rows[4] = {vp.GetRow(0), vp.GetRow(1), vp.GetRow(2), vp.GetRow(3)};
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. Row 3 plus or
    // minus another row turns each of these limits into a world-space plane with an inward normal.
    // Dividing by the normal's length below makes d a real distance, which Frustum::Visible
    // compares with the box's reach.
    Vector4 pl[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1], rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
    for (int i = 0; i < 6; ++i) {
        Vector3 n = pl[i].xyz();
        float len = n.magnitude();
        // A degenerate matrix can give a zero normal; dividing by 1 keeps NaN out of the planes.
        if (len <= 0) len = 1;
        fr.planes[i] = {n / len, pl[i].w / len};
    }
    Vector3 eye = cam.transform().position();
    Collect(cam, fr, eye);

    passTimer_.Mark("opaque");
    DrawItems(opaque_, cam, stats);
    runPasses(RenderPassEvent::AfterRenderingOpaques);

    glBindFramebuffer(GL_FRAMEBUFFER, t.fboDepth);
    runPasses(RenderPassEvent::BeforeRenderingSkybox);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboDepth);
    passTimer_.Mark("sky");
    if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(cam);
    runPasses(RenderPassEvent::AfterRenderingSkybox);

    // stats.outlined adds up over the frame's cameras, so a camera with no outlined item of its
    // own can get in here; OutlineRect then returns false and nothing is drawn.
    if (stats.outlined > 0 && RenderPipelineSettings::active().outlineWidth > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, t.fboColor);
        passTimer_.Mark("outline");
        std::array<int, 4> r;
        bool some = OutlineRect(cam, RenderPipelineSettings::active().outlineWidth, r);
        if (some) DrawOutline(t, r);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboColor);
    passTimer_.Mark("decals");
    DrawDecals(cam, fr, t, stats);

    runPasses(RenderPassEvent::BeforeRenderingTransparents);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboDepth);
    passTimer_.Mark("transparent");
    DrawItems(transparent_, cam, stats);
    runPasses(RenderPassEvent::AfterRenderingTransparents);
    runPasses(RenderPassEvent::BeforeRenderingPostProcessing);
    runPasses(RenderPassEvent::AfterRenderingPostProcessing);
    runPasses(RenderPassEvent::AfterRendering);
    // Passes may leave temporaries unreleased. They go back to the device here, and the global
    // textures are dropped with them, since those may name a texture the next user will draw into.
    ReleaseTemporaries();
    dev_.ClearGlobalRenderTextures();

    // Into the window, unsmoothed: the big pixels are the look.
    passTimer_.Mark("upscale");
    int x0 = int(std::lround(cam.rect.x * float(outW))), y0 = int(std::lround(cam.rect.y * float(outH)));
    Present(cam, t, x0, y0);
    // Writing in the world goes over the finished image at the window's resolution, so that it
    // stays readable through the big pixels of the retro passes.
    if (&cam == Camera::main()) {
        passTimer_.Mark("world 2D");
        DrawWorld2D(cam, t, x0, y0);
    }
}

// Fills the light, opaque and transparent lists for one camera. Lights come first because
// PickLights stores indices into lights_, which the sort then uses as a key. Items hold raw
// pointers to renderers, meshes and materials, so these must stay alive until the camera is done.
void SceneRenderer::Collect(Camera& cam, const Frustum& fr, const Vector3& eye) {
    opaque_.clear();
    transparent_.clear();
    lights_.clear();
    for (Light* l : Light::registry()) {
        if (!l->ShouldRender() || !(cam.cullingMask & (1 << l->gameObject().layer()))) continue;
        SceneLight s;
        // 0 is directional, 1 point and 2 whatever else there is; FillLights passes the number on
        // to the shader.
        s.kind = l->type == LightType::Directional ? 0 : (l->type == LightType::Point ? 1 : 2);
        s.pos = l->transform().position();
        s.dir = l->transform().forward();
        s.color = l->color * l->intensity;
        s.intensity = l->intensity;
        // The floor keeps the range positive for the shader and for PickLights, which divides by
        // it.
        s.range = std::max(0.001f, l->range);
        // spotAngle is the full cone, so 60 degrees stores cos 30 = 0.866. The clamp keeps the
        // half angle under 90 degrees and the cosine above zero.
        s.cosHalf = std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        lights_.push_back(s);
    }
    for (Renderer* r : Renderer::All()) {
        if (!r->ShouldRender()) continue;
        int layer = r->gameObject().layer();
        if (!(cam.cullingMask & (1 << layer))) continue;
        Bounds b = r->bounds();
        if (!fr.Visible(b)) continue;
        DrawItem it;
        it.renderer = r;
        it.bounds = b;
        // Squared distance sorts the same way as distance and needs no square root.
        it.distance = (b.center - eye).sqrMagnitude();
        it.outlined = layer == kOutlineLayer;
        if (auto* ps = dynamic_cast<ParticleSystemRenderer*>(r)) {
            ParticleSystem* sys = ps->system();
            if (!sys || sys->particleCount() == 0) continue;
            it.particles = ps;
            it.material = ps->sharedMaterial() && ps->sharedMaterial()->shader() ? ps->sharedMaterial().get() : &DefaultParticleMaterial();
            if (!it.material->shader()) continue;
            // Queues from 500 below Transparent upwards go to the list that is sorted back to
            // front; the same limit holds for meshes below.
            it.queue = it.material->renderQueue();
            it.outlined = false;
            (it.queue >= RenderQueue::Transparent - 500 ? transparent_ : opaque_).push_back(it);
            continue;
        }
        const Mesh* mesh = nullptr;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) mesh = mr->mesh.get();
        else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) mesh = sr->deformedMesh();
        if (!mesh || mesh->indices.empty()) continue;
        it.mesh = mesh;
        it.model = r->transform().localToWorldMatrix();
        // A negative determinant, as from a scale of (-1, 1, 1), means the transform mirrors and
        // the front faces must be swapped when drawing.
        it.mirrored = it.model.determinant() < 0;
        it.lights = PickLights(b);
        // A mesh without submeshes still gets one item; the draw methods then find no range for
        // submesh 0 and use the whole index list.
        int subs = std::max(1, mesh->subMeshCount());
        for (int s = 0; s < subs; ++s) {
            DrawItem sub = it;
            sub.subMesh = s;
            Material* m = nullptr;
            // Submeshes past the end of the material list take its last entry: two materials on
            // four submeshes give 0, 1, 1, 1.
            if (!r->sharedMaterials.empty())
                m = r->sharedMaterials[std::min(size_t(s), r->sharedMaterials.size() - 1)].get();
            if (!m || !m->shader()) m = &DefaultMaterial();
            if (!m->shader()) continue;
            sub.material = m;
            sub.queue = m->renderQueue();
            (sub.queue >= RenderQueue::Transparent - 500 ? transparent_ : opaque_).push_back(sub);
        }
    }
    // Puts items that share state next to each other, which SameDrawRun depends on because it
    // looks at neighbours alone. Distance comes last, so front to back holds just among items
    // equal in the other keys. Particle items have no mesh, hence the null check before the mesh
    // ids are compared.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
        if (a.material != b.material) return a.material < b.material;
        // Copies of a mesh under the same lights side by side, so that they draw as one.
        if (a.mesh != b.mesh) return a.mesh && b.mesh ? a.mesh->gpuId() < b.mesh->gpuId() : a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.mirrored != b.mirrored) return b.mirrored;
        if (!(a.lights == b.lights)) return a.lights < b.lights;
        return a.distance < b.distance;
    });
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
        // Within a queue the farthest goes first, since blending needs what lies behind to be
        // drawn already.
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
}

// Picks up to eight lights for a box, as many as LightData holds. Directional lights start at 1e9
// to rank above the others. The rest score by intensity and by the distance to the box's bounding
// sphere: intensity 2, range 10, centre 7 away and radius 2 give d = 5 and a score of 2 * (1 -
// 0.5) = 1. A light whose range ends before the sphere is left out.
SceneRenderer::LightPick SceneRenderer::PickLights(const Bounds& b) const {
    struct Pick {
        float score;
        size_t index;
    };
    Pick picks[64];
    int n = 0;
    float radius = b.extents.magnitude();
    for (size_t i = 0; i < lights_.size(); ++i) {
        const SceneLight& l = lights_[i];
        float score;
        if (l.kind == 0) score = 1e9f + l.intensity;
        else {
            float d = std::max(0.0f, Vector3::Distance(l.pos, b.center) - radius);
            if (d >= l.range) continue;
            score = l.intensity * (1 - d / l.range);
        }
        // Once 64 candidates are in, later lights are passed over so that the array is not
        // overrun.
        if (n < 64) picks[n++] = {score, i};
    }
    std::sort(picks, picks + n, [](const Pick& a, const Pick& b) { return a.score > b.score; });
    LightPick out;
    out.count = uint16_t(std::min(n, 8));
    for (int i = 0; i < out.count; ++i) out.index[size_t(i)] = uint16_t(picks[i].index);
    return out;
}

// Packs the picked lights into four-float slots, with the kind, the cone's cosine and the range in
// the fourth components. Slots past count are left uninitialised, so readers must stop there. The
// indices are valid for the lights_ that the pick was made from.
void SceneRenderer::FillLights(const LightPick& pick, LightData& out) const {
    out.count = pick.count;
    for (int i = 0; i < pick.count; ++i) {
        const SceneLight& l = lights_[pick.index[size_t(i)]];
        float* p = out.pos[i];
        p[0] = l.pos.x, p[1] = l.pos.y, p[2] = l.pos.z, p[3] = float(l.kind);
        float* d = out.dir[i];
        d[0] = l.dir.x, d[1] = l.dir.y, d[2] = l.dir.z, d[3] = l.cosHalf;
        float* c = out.color[i];
        c[0] = l.color.r, c[1] = l.color.g, c[2] = l.color.b, c[3] = l.range;
    }
}

// Walks the sorted list and draws runs of equal items with one instanced call where it can. If
// DrawMeshRun refuses, the first item is drawn alone and the loop moves on by one, so the rest of
// the run gets its turn in later rounds.
void SceneRenderer::DrawItems(std::vector<DrawItem>& items, Camera& cam, RenderStats& stats) {
    uint64_t frame = dev_.frame;
    for (size_t i = 0; i < items.size();) {
        DrawItem& it = items[i];
        if (it.particles) {
            DrawParticles(it, cam, stats);
            ++i;
            continue;
        }
        LightData lights;
        FillLights(it.lights, lights);
        size_t run = SameDrawRun(items, i);
        if (run < 2 || !DrawMeshRun(items, i, run, lights)) {
            run = 1;
            DrawMeshItem(it, lights);
        }
        for (size_t k = i; k < i + run; ++k) {
            // A renderer has one item per submesh; counting at submesh 0 counts it once.
            if (items[k].subMesh == 0) {
                ++stats.renderers;
                if (items[k].outlined) ++stats.outlined;
            }
            items[k].renderer->MarkVisible(frame);
        }
        i += run;
    }
}

// Gives the length of the run starting at `first`, at least 1: for A A B A from index 0 it is 2.
// Later matches beyond a different item are not pulled in, which keeps the back-to-front order of
// the transparent list.
size_t SceneRenderer::SameDrawRun(const std::vector<DrawItem>& items, size_t first) const {
    const DrawItem& a = items[first];
    size_t n = 1;
    for (size_t k = first + 1; k < items.size(); ++k, ++n) {
        const DrawItem& b = items[k];
        if (b.particles || b.mesh != a.mesh || b.subMesh != a.subMesh || b.material != a.material || b.outlined != a.outlined ||
            b.mirrored != a.mirrored || !(b.lights == a.lights))
            break;
    }
    return n;
}

// Draws `count` equal items in one call. False means the shader has no usable instanced program
// and nothing was drawn, so the caller must draw the items singly. An empty index range returns
// true, as there is nothing to fall back for.
bool SceneRenderer::DrawMeshRun(const std::vector<DrawItem>& items, size_t first, size_t count, const LightData& lights) {
    const DrawItem& it = items[first];
    Shader* shader = it.material->shader();
    GpuProgram* p = dev_.Use(*shader, true);
    if (!p) return false;
    int start = 0, indices = int(it.mesh->indices.size());
    if (it.subMesh < it.mesh->subMeshCount()) {
        start = it.mesh->subMeshes[size_t(it.subMesh)].indexStart;
        indices = it.mesh->subMeshes[size_t(it.subMesh)].indexCount;
    }
    if (indices <= 0) return true;
    GpuMesh* gm = dev_.MeshFor(*it.mesh);
    dev_.SetRenderState(shader->state());
    dev_.ApplyMaterial(*p, *shader, it.material);
    // The instances bring their own matrices as vertex attributes, so the object uniforms get the
    // identity and supply just the lights and the outline mark.
    dev_.SetObject(*p, Matrix4x4::identity(), &lights, it.outlined);
    instanceData_.clear();
    for (size_t k = first; k < first + count; ++k) {
        const Matrix4x4& m = items[k].model;
        instanceData_.insert(instanceData_.end(), m.m, m.m + 16);
        // The inverse transpose keeps normals at right angles to the surface under uneven scale:
        // with scale (2, 1, 1) a normal's x is halved, not doubled. Together with the model matrix
        // this makes the 32 floats per instance that DrawInstanced expects.
        Matrix4x4 n = m.inverse().transpose();
        instanceData_.insert(instanceData_.end(), n.m, n.m + 16);
    }
    // One switch serves the whole run because SameDrawRun does not mix mirrored and plain items.
    // GL_CW is the usual front face here and is put back after the draw.
    if (it.mirrored) glFrontFace(GL_CCW);
    dev_.DrawInstanced(*gm, start, indices, instanceData_);
    if (it.mirrored) glFrontFace(GL_CW);
    return true;
}

// Draws a single submesh with the ordinary program. When the shader gives no program the item is
// silently left out.
void SceneRenderer::DrawMeshItem(const DrawItem& it, const LightData& lights) {
    Shader* shader = it.material->shader();
    GpuProgram* p = dev_.Use(*shader);
    if (!p) return;
    GpuMesh* gm = dev_.MeshFor(*it.mesh);
    dev_.SetRenderState(shader->state());
    dev_.ApplyMaterial(*p, *shader, it.material);
    dev_.SetObject(*p, it.model, &lights, it.outlined);
    glBindVertexArray(gm->vao);
    int start = 0, count = int(it.mesh->indices.size());
    if (it.subMesh < it.mesh->subMeshCount()) {
        start = it.mesh->subMeshes[size_t(it.subMesh)].indexStart;
        count = it.mesh->subMeshes[size_t(it.subMesh)].indexCount;
    }
    if (count <= 0) return;
    // A mirrored transform turns the winding around.
    if (it.mirrored) glFrontFace(GL_CCW);
    // The last argument is a byte offset into the index buffer: an indexStart of 6 becomes 24.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(size_t(start) * sizeof(uint32_t)));
    if (it.mirrored) glFrontFace(GL_CW);
    ++dev_.drawCalls;
}

// Builds a camera-facing quad for each particle on the CPU, in world space, which is why the
// object matrix is the identity. Particles of a local-space system are first moved through the
// system's transform, both for sorting and for the corners.
void SceneRenderer::DrawParticles(const DrawItem& it, Camera& cam, RenderStats& stats) {
    ParticleSystem* sys = it.particles->system();
    if (!sys) return;
    const auto& ps = sys->particles();
    if (ps.empty()) return;
    Shader* shader = it.material->shader();
    GpuProgram* p = shader ? dev_.Use(*shader) : nullptr;
    if (!p) return;
    Vector3 right = cam.transform().right(), up = cam.transform().up(), eye = cam.transform().position();
    bool local = sys->simulationSpace == ParticleSpace::Local;
    Matrix4x4 m = sys->transform().localToWorldMatrix();
    // Back to front within the system, so alpha blending layers them right.
    std::vector<std::pair<float, size_t>> order(ps.size());
    for (size_t i = 0; i < ps.size(); ++i) {
        Vector3 w = local ? m.MultiplyPoint3x4(ps[i].position) : ps[i].position;
        // Negating the squared distance makes the ascending sort put the farthest first: distances
        // 2 and 5 become -4 and -25, and -25 leads. The index settles ties.
        order[i] = {-(w - eye).sqrMagnitude(), i};
    }
    std::sort(order.begin(), order.end());
    particleVerts_.resize(ps.size() * 4);
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& q = ps[order[k].second];
        Vector3 c = local ? m.MultiplyPoint3x4(q.position) : q.position;
        float h = q.size * 0.5f, a = q.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
        // Turns the camera's right and up axes by the particle's rotation and scales them to half
        // its size. At 90 degrees r points along up and u along minus right.
        Vector3 r = (right * ca + up * sa) * h, u = (up * ca - right * sa) * h;
        Vector3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        uint8_t col[4] = {Byte(q.color.r), Byte(q.color.g), Byte(q.color.b), Byte(q.color.a)};
        for (int v = 0; v < 4; ++v) {
            PackedVertex& pv = particleVerts_[k * 4 + size_t(v)];
            pv = {{corners[v].x, corners[v].y, corners[v].z}, {0, 0, -1}, {uvs[v][0], uvs[v][1]}, {col[0], col[1], col[2], col[3]}};
        }
    }
    size_t quads = ps.size();
    glBindVertexArray(particleVao_);
    // The index pattern does not depend on the particles, so it is uploaded again just when it has
    // to grow. Growing goes to twice the old size plus 64: from 64 quads, a need for 100 makes
    // 192. Quad 1 has the indices 4, 5, 6, 4, 6, 7. particleVao_ must be bound already, as it
    // keeps the element buffer binding.
    if (quadIndices_.size() < quads * 6) {
        size_t have = quadIndices_.size() / 6;
        for (size_t i = have; i < std::max(quads, have * 2 + 64); ++i) {
            uint32_t b = uint32_t(i * 4);
            quadIndices_.insert(quadIndices_.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(quadIndices_.size() * sizeof(uint32_t)), quadIndices_.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts_.size() * sizeof(PackedVertex)), particleVerts_.data(), GL_STREAM_DRAW);
    ShaderRenderState st = shader->state();
    st.cull = CullMode::Off;
    dev_.SetRenderState(st);
    dev_.ApplyMaterial(*p, *shader, it.material);
    dev_.SetObject(*p, Matrix4x4::identity(), nullptr, false);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, nullptr);
    ++dev_.drawCalls;
    stats.particles += int(quads);
    it.renderer->MarkVisible(dev_.frame);
}

// The camera's own enabled Skybox wins over the scene-wide one. The shared pointer keeps the
// material alive while it is drawn.
void SceneRenderer::DrawSky(Camera& cam) {
    std::shared_ptr<Material> sky;
    if (auto* sb = cam.GetComponent<Skybox>(); sb && sb->enabled() && sb->material) sky = sb->material;
    else sky = RenderSettings::skybox;
    if (!sky || !sky->shader()) return;
    GpuProgram* p = dev_.Use(*sky->shader());
    if (!p) return;
    ShaderRenderState st = sky->shader()->state();
    // Changed in a copy, so the shader's state stays as it is. Without depth writes, pixels that
    // show sky keep the cleared depth for the stages that read it.
    st.zwrite = false;
    dev_.SetRenderState(st);
    dev_.ApplyMaterial(*p, *sky->shader(), sky.get());
    dev_.DrawFullscreen();
}

// Finds the part of the target that the outline can touch. The rectangle starts inside out as {w,
// h, 0, 0}, so the first item replaces it, and with no outlined item it stays that way and the
// result is false. With width 2 the margin is 5, so a box over x 100 to 140 gives 95 to 145.
// Transparent items are not looked at, as they draw without the mask attached.
bool SceneRenderer::OutlineRect(Camera& cam, int width, std::array<int, 4>& rect) const {
    const int w = cam.scaledPixelWidth(), h = cam.scaledPixelHeight();
    // Snapped vertices wander a pixel or so from the mesh's bounds.
    const int margin = width + 3;
    rect = {w, h, 0, 0};
    for (const DrawItem& it : opaque_) {
        if (!it.outlined) continue;
        // Stretches a unit box over the bounds; extents are half sizes, hence the factor 2.
        Matrix4x4 box = Matrix4x4::TRS(it.bounds.center, Quaternion::identity(), it.bounds.extents * 2.0f);
        std::array<int, 4> r;
        // If ScreenRect cannot give a rectangle, the item counts as covering the whole target:
        // more work, but no outline is cut off.
        if (!DecalTiles::ScreenRect(cameraUniforms_.viewProj * box, cam.nearClipPlane, w, h, r)) r = {0, 0, w, h};
        rect = {std::min(rect[0], r[0] - margin), std::min(rect[1], r[1] - margin), std::max(rect[2], r[2] + margin),
                std::max(rect[3], r[3] + margin)};
    }
    rect = {std::max(rect[0], 0), std::max(rect[1], 0), std::min(rect[2], w), std::min(rect[3], h)};
    return rect[2] > rect[0] && rect[3] > rect[1];
}

// The caller has fboColor bound, so the mask can be sampled here. It is registered before
// ApplyMaterial, which binds the textures for the draw.
void SceneRenderer::DrawOutline(const CameraTarget& t, const std::array<int, 4>& rect) {
    static Material mat(Shader::Find("Hidden/Outline"));
    if (!mat.shader()) return;
    const auto& settings = RenderPipelineSettings::active();
    mat.SetColor(kOutlineColor, settings.outlineColor);
    mat.SetFloat(kOutlineWidth, float(settings.outlineWidth));
    GpuProgram* p = dev_.Use(*mat.shader());
    if (!p) return;
    dev_.SetRenderState(mat.shader()->state());
    dev_.SetGlobalRenderTexture(kOutlineMask, t.mask);
    dev_.ApplyMaterial(*p, *mat.shader(), &mat);
    // Only around the outlined things: the rest of the screen has no mask pixel near it.
    glEnable(GL_SCISSOR_TEST);
    // rect holds two corners while glScissor wants a size: {95, 20, 145, 60} becomes 50 by 40.
    glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    dev_.DrawFullscreen();
    glDisable(GL_SCISSOR_TEST);
}

// Collects what the look of a tiled pass depends on apart from the marks themselves.
// DrawTiledDecals compares it with the batch's last one before reusing kept sums, so a new input
// to the tiled shader must be added here as well, or old sums would stay on screen.
SceneRenderer::DecalView SceneRenderer::ViewOfDecals(const Material& m) const {
    DecalView v;
    v.invViewProj = cameraUniforms_.invViewProj;
    v.screen = cameraUniforms_.screen;
    std::shared_ptr<Texture> tex = m.mainTexture();
    if (tex) {
        v.texture = tex->gpuId();
        v.textureVersion = tex->image.version;
        v.filter = int(tex->filter);
        v.wrap = int(tex->wrap);
    }
    v.angleFade = m.GetFloat(kAngleFade);
    return v;
}

// The view's share of what CollectDecals depends on. The projectors' poses are not compared one by
// one, so Transform::changes() has to stand for their movement.
SceneRenderer::DecalViewInput SceneRenderer::DecalViewOf(const Camera& cam, const CameraTarget& t) const {
    return {Transform::changes(), cameraUniforms_.viewProj, cam.transform().position(), cam.nearClipPlane, cam.cullingMask,
            t.width, t.height};
}

// Holds the material values that grouping, sorting and batching use. A change in one of them must
// trigger a new collection, so a value newly used there belongs here too.
SceneRenderer::DecalMaterialInput SceneRenderer::DecalMaterialOf(const Material& m) {
    return {&m, m.shader(), m.mainTexture().get(), m.color(), m.GetFloat(kDrawOrder), m.GetFloat(kAngleFade), m.id()};
}

// Compares the current inputs with the stored ones and stores the current ones in the same go. A
// false result must therefore be followed by CollectDecals, or the next call would compare with
// inputs that were not collected. One view is remembered, so cameras with differing views collect
// anew each time they take turns.
bool SceneRenderer::DecalsAsLastTime(const Camera& cam, const CameraTarget& t) {
    DecalViewInput view = DecalViewOf(cam, t);
    decalInputs_.clear();
    for (const DecalProjector* d : DecalProjector::registry()) {
        const Material* m = d->material.get();
        decalInputs_.push_back({d, m, m ? m->shader() : nullptr, d->size, d->pivot, d->fadeFactor, d->drawDistance,
                                d->gameObject().layer(), d->ShouldRender()});
    }
    bool same = view == lastDecalView_ && decalInputs_ == lastDecalInputs_;
    lastDecalView_ = view;
    // Swapping keeps the room of both lists, so a steady number of projectors needs no new
    // allocation.
    std::swap(decalInputs_, lastDecalInputs_);
    // The same projectors with the same materials: the materials drawn last time are still there.
    if (same) {
        size_t i = 0;
        // lastDecalMaterials_ runs parallel to drawnGroups_, as CollectDecals fills it from that
        // list in order.
        for (const DecalGroup* g : drawnGroups_) same = same && lastDecalMaterials_[i++] == DecalMaterialOf(*g->material);
    }
    return same;
}

// Turns the projectors into decalSteps_, the draws in material order, with the tiled marks in
// tiles_ and the boxes in decalInstances_. All of this is reused by later frames while the inputs
// stay the same, so nothing else may clear it. Resetting tilesBinned_ makes DrawTiledDecals sort
// the new marks into tiles.
void SceneRenderer::CollectDecals(Camera& cam, const Frustum& fr, const CameraTarget& t) {
    for (DecalTiles& tiles : tiles_) tiles.Clear();
    tilesBinned_.assign(tiles_.size(), 0);
    decalSteps_.clear();
    decalInstances_.clear();
    lastDecalMaterials_.clear();
    // Groups live from frame to frame so that their lists keep their room.
    for (auto& g : decalGroups_) g.decals.clear();
    for (DecalProjector* d : DecalProjector::registry()) {
        if (!d->ShouldRender() || !d->material->shader()) continue;
        if (!(cam.cullingMask & (1 << d->gameObject().layer()))) continue;
        Material* m = d->material.get();
        // emplace leaves an existing entry alone, so the size becomes the index just for a new
        // material, whose group is then pushed at that very position.
        auto [it, added] = decalGroupOf_.emplace(m, decalGroups_.size());
        if (added) decalGroups_.push_back({m, 0, {}});
        decalGroups_[it->second].decals.push_back(d);
    }
    // Forget materials nobody projects with any more.
    if (decalGroups_.size() > 64) {
        std::erase_if(decalGroups_, [](const DecalGroup& g) { return g.decals.empty(); });
        // Erasing moves the remaining groups, so the old indices no longer fit and the map is
        // built again.
        decalGroupOf_.clear();
        for (size_t i = 0; i < decalGroups_.size(); ++i) decalGroupOf_[decalGroups_[i].material] = i;
    }
    drawnGroups_.clear();
    for (auto& g : decalGroups_)
        if (!g.decals.empty()) {
            g.order = g.material->GetFloat(kDrawOrder);
            // These point into decalGroups_, so they are taken after the last push or erase,
            // either of which can move the groups.
            drawnGroups_.push_back(&g);
        }
    // Materials draw in "_DrawOrder" order, higher on top.
    std::stable_sort(drawnGroups_.begin(), drawnGroups_.end(), [](const DecalGroup* a, const DecalGroup* b) {
        if (a->order != b->order) return a->order < b->order;
        // The id settles equal orders, so the stacking does not depend on the order in which
        // projectors are registered.
        return a->material->id() < b->material->id();
    });
    for (const DecalGroup* g : drawnGroups_) lastDecalMaterials_.push_back(DecalMaterialOf(*g->material));
    static Shader* tiled = Shader::Find("Hidden/DecalTiles");
    static Shader* standard = Shader::Find("Decal/Retro");
    Vector3 eye = cam.transform().position();
    const Matrix4x4& vp = cameraUniforms_.viewProj;
    const int w = t.width, h = t.height;

    // Marks of the standard decal shader that lie wholly in front of the camera go through the
    // tiled pass, which shades only the tiles the marks reach, each pixel trying only its tile's
    // marks; consecutive materials (in draw order) that share a texture share a pass, each mark
    // carrying its own colour. The rest are drawn as instanced boxes.
    Material* passMaterial = nullptr;
    size_t batch = 0;
    // Makes the current batch's tiles on demand. Growing the vector can move them, so the result
    // is fetched anew for each use and not kept across a flush.
    auto batchTiles = [&]() -> DecalTiles& {
        if (tiles_.size() <= batch) {
            tiles_.resize(batch + 1);
            tilesBinned_.resize(batch + 1, 0);
        }
        return tiles_[batch];
    };
    // Ends the current batch by adding its step and moving on to the next index. An empty batch
    // adds nothing, so extra calls do no harm.
    auto flushTiled = [&] {
        if (batchTiles().empty()) return;
        decalSteps_.push_back({passMaterial, true, batch, 0, 0});
        ++batch;
    };
    for (const DecalGroup* group : drawnGroups_) {
        Material* mat = group->material;
        bool canTile = tiled && mat->shader() == standard;
        // Texture and angle fade come from passMaterial for the whole pass, so a material that
        // differs in either needs a new one. Materials A and B with one texture and C with
        // another, all with equal fade, make two batches: A with B, then C.
        if (canTile && passMaterial &&
            (mat->mainTexture() != passMaterial->mainTexture() || mat->GetFloat(kAngleFade) != passMaterial->GetFloat(kAngleFade)))
            flushTiled();
        if (canTile && batchTiles().empty()) passMaterial = mat;
        Color colour = mat->color();
        // An instance takes 32 floats: 16 for the box-to-world matrix, 12 for the rows of its
        // inverse and 4 that start with the fade. With 96 floats present, this group's first
        // instance is 3.
        size_t first = decalInstances_.size() / 32;
        for (const DecalProjector* d : group->decals) {
            const DecalProjector::Placement& p = d->placement();
            const Bounds& b = p.bounds;
            // Measures to the near side of the bounding sphere: a mark 12 away with radius 3
            // counts as 9 and stays within a drawDistance of 10.
            if ((b.center - eye).magnitude() - b.extents.magnitude() > d->drawDistance || !fr.Visible(b)) continue;
            const Matrix4x4& wb = p.worldToBox;
            float rows[12] = {wb(0, 0), wb(0, 1), wb(0, 2), wb(0, 3), wb(1, 0), wb(1, 1), wb(1, 2), wb(1, 3),
                              wb(2, 0), wb(2, 1), wb(2, 2), wb(2, 3)};
            std::array<int, 4> r;
            float corners[16];
            if (canTile && DecalTiles::ScreenRect(vp * p.boxToWorld, cam.nearClipPlane, w, h, r, corners)) {
                if (r[2] <= r[0] || r[3] <= r[1]) continue;
                // The fade is multiplied into the mark's alpha here, whereas an instanced box
                // carries it as a separate float.
                batchTiles().Add(rows, Color(colour.r, colour.g, colour.b, colour.a * d->fadeFactor), r[0], r[1], r[2], r[3], corners);
                continue;
            }
            decalInstances_.insert(decalInstances_.end(), p.boxToWorld.m, p.boxToWorld.m + 16);
            decalInstances_.insert(decalInstances_.end(), rows, rows + 12);
            decalInstances_.insert(decalInstances_.end(), {d->fadeFactor, 0, 0, 0});
        }
        size_t count = decalInstances_.size() / 32 - first;
        // No boxes from this group: the tiled batch stays open so that the next material can join
        // it.
        if (count == 0) continue;
        // The tiled marks gathered so far belong to this or an earlier material, so their step has
        // to come before these boxes to keep the draw order.
        flushTiled();
        decalSteps_.push_back({mat, false, 0, first, count});
    }
    flushTiled();
}

void SceneRenderer::DrawDecals(Camera& cam, const Frustum& fr, const CameraTarget& t, RenderStats& stats) {
    // Thousands of marks mostly lie still under a still camera: then the last collection stands.
    if (!DecalsAsLastTime(cam, t)) CollectDecals(cam, fr, t);
    if (decalSteps_.empty()) return;
    // Needed by both kinds of step, which run with fboColor bound so that the depth texture is
    // free to be read.
    dev_.SetGlobalRenderTexture(kCameraDepthTexture, t.depth);
    for (const DecalStep& s : decalSteps_) {
        if (s.tiled) DrawTiledDecals(s, t, stats);
        else DrawInstancedDecals(s, stats);
    }
}

// Draws one batch of tiled marks and skips what has not changed: binning while the collection
// stands, the upload while the tiles are the same, and through `reuse` the working out of sums
// while the view is the same too.
void SceneRenderer::DrawTiledDecals(const DecalStep& s, const CameraTarget& t, RenderStats& stats) {
    static Shader* tiled = Shader::Find("Hidden/DecalTiles");
    DecalTiles& tiles = tiles_[s.batch];
    // Four floats make one texel, so 1,000 floats take 250. A batch over the limit is left out as
    // a whole.
    if (int(tiles.marks().size() / 4) > dev_.maxBufferTexels) {
        Debug::LogWarning("Decals: more marks than the tiled pass holds; some are not drawn");
        return;
    }
    GpuProgram* p = dev_.Use(*tiled);
    if (!p) return;
    bool changed = dev_.DecalBatchFor(s.batch);
    if (!tilesBinned_[s.batch]) {
        // Bin stands first in the condition so that it runs even when new buffers have already set
        // `changed`.
        changed = tiles.Bin(t.width, t.height) || changed;
        tilesBinned_[s.batch] = 1;
    }
    if (changed) dev_.SetDecalTiles(s.batch, tiles.marks(), tiles.table(), tiles.list(), tiles.runs());
    DecalView view = ViewOfDecals(*s.material);
    if (decalViews_.size() <= s.batch) decalViews_.resize(s.batch + 1);
    // New or refilled buffers rule out reuse, because the kept sums were worked out from the old
    // marks.
    bool reuse = !changed && decalViews_[s.batch] == view;
    decalViews_[s.batch] = view;
    dev_.SetRenderState(tiled->state());
    dev_.ApplyMaterial(*p, *tiled, s.material);
    dev_.BindDecalTiles(s.batch, p->program, tiles.tilesX(), tiles.tileShift());
    dev_.DrawDecalRuns(s.batch, p->program, t, reuse);
    stats.decals += tiles.count();
}

// Draws a step's marks as instances of the cube, whose 12 triangles take 36 indices. s.first and
// s.count are in instances, so first = 3 starts reading at float 96.
void SceneRenderer::DrawInstancedDecals(const DecalStep& s, RenderStats& stats) {
    Shader* shader = s.material->shader();
    GpuProgram* p = dev_.Use(*shader);
    if (!p) return;
    glBindVertexArray(dev_.cubeVao());
    glBindBuffer(GL_ARRAY_BUFFER, dev_.instanceBuffer());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.count * 32 * sizeof(float)), decalInstances_.data() + s.first * 32, GL_STREAM_DRAW);
    dev_.SetRenderState(shader->state());
    dev_.ApplyMaterial(*p, *shader, s.material);
    dev_.SetObject(*p, Matrix4x4::identity(), nullptr, false);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr, GLsizei(s.count));
    ++dev_.drawCalls;
    stats.decals += int(s.count);
}

void SceneRenderer::Draw2DBatch(const std::vector<Vertex2D>& verts, GLuint tex, bool alphaTexture) {
    static Material ui(Shader::Find("Hidden/UI"));
    Draw2DBatch(verts, tex, alphaTexture, ui);
}

void SceneRenderer::Draw2DBatch(const std::vector<Vertex2D>& verts, GLuint tex, bool alphaTexture, Material& mat) {
    if (verts.empty() || !mat.shader()) return;
    GpuProgram* p = dev_.Use(*mat.shader());
    if (!p) return;
    // Set before ApplyMaterial, which uploads the material's values; the same material serves both
    // kinds of texture in turn.
    mat.SetFloat(kAlphaTexture, alphaTexture ? 1.0f : 0.0f);
    dev_.ApplyMaterial(*p, *mat.shader(), &mat, tex);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(Vertex2D)), verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(verts.size()));
    ++dev_.drawCalls;
}

// Stretches the camera's colour texture over its rectangle in the window, with the viewport doing
// the placing and scaling. The scissor test is switched off first because it would cut both the
// draw and the blit.
void SceneRenderer::Present(Camera& cam, const CameraTarget& t, int x0, int y0) {
    static Material mat(Shader::Find("Hidden/Present"));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    GpuProgram* p = mat.shader() ? dev_.Use(*mat.shader()) : nullptr;
    if (!p) {
        // Without the shader, the same picture by a blit.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fboColor);
        glBlitFramebuffer(0, 0, t.width, t.height, x0, y0, x0 + cam.pixelWidth(), y0 + cam.pixelHeight(), GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glViewport(x0, y0, cam.pixelWidth(), cam.pixelHeight());
    dev_.SetRenderState(mat.shader()->state());
    dev_.ApplyMaterial(*p, *mat.shader(), &mat, t.color);
    dev_.DrawFullscreen();
}

// Draws world-space 2D commands over the presented image, reading the scene's depth from the
// camera target. SetCameraUniforms overwrites cameraUniforms_ with the window-sized set, so this
// has to stay the last stage of RenderCamera.
void SceneRenderer::DrawWorld2D(Camera& cam, const CameraTarget& t, int x0, int y0) {
    static Material mat(Shader::Find("Hidden/WorldText"));
    if (!mat.shader()) return;
    bool any = false;
    for (auto& c : Draw2D::cmds()) any = any || c.worldSpace;
    if (!any) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(x0, y0, cam.pixelWidth(), cam.pixelHeight());
    SetCameraUniforms(cam, cam.pixelWidth(), cam.pixelHeight());
    dev_.SetGlobalRenderTexture(kCameraDepthTexture, t.depth);
    // Fragment coordinates count from the window's corner, so the shader is given the corner of
    // the camera's rectangle.
    mat.SetVector(kViewOrigin, {float(x0), float(y0), 0, 0});
    GpuProgram* p = dev_.Use(*mat.shader());
    if (!p) return;
    dev_.SetRenderState(mat.shader()->state());
    for (auto& c : Draw2D::cmds()) {
        if (!c.worldSpace || c.vertices.empty()) continue;
        dev_.Use(*mat.shader());
        dev_.SetObject(*p, c.world, nullptr, false);
        Draw2DBatch(c.vertices, dev_.ImageTexture(c.texture), c.alphaTexture, mat);
    }
    dev_.ClearGlobalRenderTextures();
}

void SceneRenderer::DrawScreen2D(int w, int h) {
    static Material mat(Shader::Find("Hidden/UI"));
    if (!mat.shader()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    FrameUniforms f;
    // Maps pixels with y running down to clip space: in an 800 by 600 window, (400, 150) becomes
    // (0, 0.5) and (0, 0) the upper left corner.
    Matrix4x4 ortho = Matrix4x4::identity();
    ortho(0, 0) = 2.0f / float(w);
    ortho(0, 3) = -1.0f;
    ortho(1, 1) = -2.0f / float(h);
    ortho(1, 3) = 1.0f;
    f.viewProj = ortho;
    f.proj = ortho;
    f.screen = Vector4(float(w), float(h), 1.0f / float(w), 1.0f / float(h));
    dev_.SetFrameUniforms(f);
    GpuProgram* p = dev_.Use(*mat.shader());
    if (!p) return;
    ShaderRenderState st = mat.shader()->state();
    // Order alone decides what covers what, so depth is ignored. The flipped y axis reverses the
    // winding, so culling is off as well.
    st.ztest = DepthTest::Always;
    st.zwrite = false;
    st.cull = CullMode::Off;
    dev_.SetRenderState(st);
    dev_.SetObject(*p, Matrix4x4::identity(), nullptr, false);

    const DrawCmd2D* batchOf = nullptr;
    batch_.clear();
    // Draws the gathered vertices with the state of the batch's first command. batchOf points into
    // the command list, which must not change during the loop.
    auto flush = [&] {
        if (!batchOf || batch_.empty()) return;
        if (batchOf->clip) {
            glEnable(GL_SCISSOR_TEST);
            int sx = int(std::floor(batchOf->clipX)), sy = int(std::floor(batchOf->clipY));
            int sw = std::max(0, int(std::ceil(batchOf->clipW))), sh = std::max(0, int(std::ceil(batchOf->clipH)));
            // GL counts the scissor box from the bottom: with h = 600, a clip at y 100 and 50 high
            // starts at 600 - 150 = 450. Sizes are kept from going negative above, which GL would
            // reject.
            glScissor(sx, h - (sy + sh), sw, sh);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        Draw2DBatch(batch_, dev_.ImageTexture(batchOf->texture), batchOf->alphaTexture);
        batch_.clear();
    };
    for (auto& c : Draw2D::cmds()) {
        if (c.worldSpace || c.vertices.empty()) continue;
        // Merges neighbours alone, so the painting order is kept. Clip rectangles matter just when
        // clipping is on.
        bool same = batchOf && batchOf->texture == c.texture && batchOf->alphaTexture == c.alphaTexture && batchOf->clip == c.clip &&
                    (!c.clip || (batchOf->clipX == c.clipX && batchOf->clipY == c.clipY && batchOf->clipW == c.clipW &&
                                 batchOf->clipH == c.clipH));
        if (!same) {
            flush();
            batchOf = &c;
        }
        batch_.insert(batch_.end(), c.vertices.begin(), c.vertices.end());
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
}

// An unknown temporary or another kind of identifier gives an empty Surface; callers test its
// texture or framebuffer and skip the command.
SceneRenderer::Surface SceneRenderer::Resolve(const RenderTargetIdentifier& id, const CameraTarget& t) const {
    Surface s;
    if (id.kind == RenderTargetIdentifier::Kind::CameraTarget) {
        s = {t.fboColor, t.color, t.width, t.height};
    } else if (id.kind == RenderTargetIdentifier::Kind::Temporary) {
        auto it = temps_.find(id.nameId);
        if (it != temps_.end()) s = {it->second->fbo, it->second->color, it->second->width, it->second->height};
    }
    return s;
}

void SceneRenderer::ReleaseTemporaries() {
    for (auto& [id, rt] : temps_) dev_.Release(rt);
    temps_.clear();
}

// Spots a plain copy of the camera's picture into a temporary that is followed at once by a
// material blit back. Trading the two textures gives the temporary the picture without copying,
// and the camera's new texture is fully overwritten by that next blit. A shader whose text holds
// "discard" anywhere, even in a comment, is refused, which costs just the copy.
bool SceneRenderer::SwapInsteadOfCopy(const RenderCommand& copy, const RenderCommand* next, CameraTarget& t) {
    if (!next || next->type != RenderCommand::Type::Blit || copy.source.kind != RenderTargetIdentifier::Kind::CameraTarget ||
        copy.dest.kind != RenderTargetIdentifier::Kind::Temporary || !(next->source == copy.dest) ||
        next->dest.kind != RenderTargetIdentifier::Kind::CameraTarget || !next->material || !next->material->shader())
        return false;
    const Shader& shader = *next->material->shader();
    // The draw back must cover every pixel without looking at what was there.
    if (shader.state().blend != BlendMode::Off || shader.source().find("discard") != std::string::npos) return false;
    auto it = temps_.find(copy.dest.nameId);
    // SwapColour refuses targets that differ in size, format or filtering, and the caller then
    // copies as usual.
    return it != temps_.end() && dev_.SwapColour(t, *it->second);
}

// Runs a pass's commands in order. temps_ outlives the buffer, so a later one of the same camera
// can use a temporary by name until it is released. Surfaces are resolved anew for each command
// because a swap changes which texture the camera target holds.
void SceneRenderer::Execute(const CommandBuffer& cmd, Camera& cam, CameraTarget& t) {
    passTimer_.Mark(cmd.name);
    for (size_t i = 0; i < cmd.commands.size(); ++i) {
        const RenderCommand& c = cmd.commands[i];
        switch (c.type) {
            case RenderCommand::Type::GetTemporaryRT: {
                // Asking again for a name in use first returns its old target, which would
                // otherwise stay marked as in use with nothing pointing to it.
                if (auto it = temps_.find(c.nameId); it != temps_.end()) dev_.Release(it->second);
                temps_[c.nameId] = dev_.GetTemporary(c.width, c.height, c.depthBits, c.filter, c.format);
                break;
            }
            case RenderCommand::Type::ReleaseTemporaryRT:
                if (auto it = temps_.find(c.nameId); it != temps_.end()) {
                    dev_.Release(it->second);
                    temps_.erase(it);
                }
                break;
            case RenderCommand::Type::SetGlobalTexture: {
                Surface s = Resolve(c.source, t);
                if (s.tex) dev_.SetGlobalRenderTexture(c.nameId, s.tex);
                break;
            }
            case RenderCommand::Type::SetGlobalFloat:
            case RenderCommand::Type::SetGlobalVector: Shader::SetGlobalVector(c.nameId, c.value); break;
            case RenderCommand::Type::ClearRenderTarget: {
                Surface d = Resolve(c.dest, t);
                if (!d.fbo) break;
                glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
                glViewport(0, 0, d.width, d.height);
                glClearColor(c.value.x, c.value.y, c.value.z, c.value.w);
                if (c.clearColor) glClear(GL_COLOR_BUFFER_BIT);
                break;
            }
            case RenderCommand::Type::Blit: {
                Surface src = Resolve(c.source, t), dst = Resolve(c.dest, t);
                if (!src.tex || !dst.fbo) break;
                if (!c.material || !c.material->shader()) {
                    // Copying a target onto itself would change nothing, and GL does not define
                    // overlapping blits.
                    if (src.fbo == dst.fbo) break;
                    if (SwapInsteadOfCopy(c, i + 1 < cmd.commands.size() ? &cmd.commands[i + 1] : nullptr, t)) break;
                    glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
                    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.fbo);
                    glBlitFramebuffer(0, 0, src.width, src.height, 0, 0, dst.width, dst.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                    break;
                }
                // For the camera target, Resolve gives the framebuffer without depth, so a
                // material may sample the depth texture while drawing there.
                if (cam.depthTextureMode & DepthTextureMode::Depth) dev_.SetGlobalRenderTexture(kCameraDepthTexture, t.depth);
                glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo);
                glViewport(0, 0, dst.width, dst.height);
                // Works on a copy: the shader must see the destination's size, while
                // cameraUniforms_ keeps the camera's values for runPasses to restore.
                FrameUniforms f = cameraUniforms_;
                f.screen = Vector4(float(dst.width), float(dst.height), 1.0f / float(dst.width), 1.0f / float(dst.height));
                dev_.SetFrameUniforms(f);
                Shader* shader = c.material->shader();
                GpuProgram* p = dev_.Use(*shader);
                if (!p) break;
                ShaderRenderState st = shader->state();
                // A fullscreen draw must not be rejected by a depth buffer the destination may
                // have, nor write into it.
                st.ztest = DepthTest::Always;
                st.zwrite = false;
                dev_.SetRenderState(st);
                dev_.ApplyMaterial(*p, *shader, c.material, src.tex);
                dev_.DrawFullscreen();
                break;
            }
        }
    }
    // Whatever targets were used, the camera's colour target and full viewport are bound on
    // return; a stage that needs the mask or depth binds its own framebuffer afterwards.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboColor);
    glViewport(0, 0, t.width, t.height);
}
