/*
 * Copies a loaded scene into plain GL objects once, then replays them every frame without going
 * back to the scene. Capture links the programs, turns each visible mesh renderer into one Draw
 * per submesh, bakes live particles into world-space quads, and builds the offscreen targets.
 * DrawFrame only reads what Capture stored, so it must follow a successful Capture, with the same
 * GL context current. Geometry, sky, outline and particles land in the first colour texture, which
 * then bounces between two framebuffers through the post passes. Camera, lights and particles stay
 * as they were at capture; time is the only input that changes per frame.
 */
#include "bench/render/BareGlDiner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderPipelineSettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/render/VolumeManager.h"
#include "engine/scene/SceneObject.h"
#include "game/render/Dithering.h"
#include "game/render/Fog.h"
#include "game/render/Pixelation.h"

namespace {

// Capture compares each object's layer with this number to decide which meshes also go into the
// outline mask.
constexpr int kOutlineLayer = 8;

// Copies the matrix's storage as it lies, 16 floats; the uploads pass GL_FALSE for transpose, so
// GL sees this same order.
void Copy(const Matrix4x4& m, float* out) { std::memcpy(out, m.m, sizeof(m.m)); }
void Copy(const Color& c, float* out) { out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a; }
void Copy(const Vector4& v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w; }

// Position, normal, uv and colour bytes packed in one float-sized slot, as the engine lays them.
void Pack(const Vector3& p, const Vector3& n, const Vector2& uv, const Color& c, std::vector<float>& out) {
    // Eight floats here plus the colour slot below make nine per vertex, the stride that Upload
    // and the particle index arithmetic depend on.
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    // Clamping comes before the scaling because a byte cast wraps: 1.2 would become 306 and be
    // stored as 50. In range, 0.5 gives 127.5 and rounds to 128.
    uint8_t bytes[4] = {uint8_t(std::lround(Mathf::Clamp01(c.r) * 255)), uint8_t(std::lround(Mathf::Clamp01(c.g) * 255)),
                        uint8_t(std::lround(Mathf::Clamp01(c.b) * 255)), uint8_t(std::lround(Mathf::Clamp01(c.a) * 255))};
    // The float only carries the four bytes and is not a meaningful number; attribute 3 reads the
    // slot back as unsigned bytes.
    float f;
    std::memcpy(&f, bytes, 4);
    out.push_back(f);
}

// The lights nearest the object, strongest first, as many as the shaders take.
int PickLights(const Bounds& b, float pos[8][4], float dir[8][4], float color[8][4]) {
    // Each candidate is paired with a score, so that one sort can rank lights of different kinds.
    std::vector<std::pair<float, const Light*>> picks;
    for (const Light* l : Light::registry()) {
        if (!l->ShouldRender()) continue;
        if (l->type == LightType::Directional) {
            // Directional lights have no distance to fall off over, so a huge base score puts them
            // ahead of the local lights.
            picks.push_back({1e9f + l->intensity, l});
            continue;
        }
        // Distance is measured to the sphere around the bounds and is zero inside it. A light 5
        // from the centre of an object with extents of length 1 counts as 4 away; with range 8 and
        // intensity 2 it scores 2 * (1 - 4/8) = 1.
        float d = std::max(0.0f, Vector3::Distance(l->transform().position(), b.center) - b.extents.magnitude());
        // Since d is at least zero, this test also shuts out a range of zero before the division.
        if (d < l->range) picks.push_back({l->intensity * (1 - d / l->range), l});
    }
    std::sort(picks.begin(), picks.end(), [](const auto& a, const auto& c) { return a.first > c.first; });
    // The output arrays have eight rows. Rows from n onward are left unwritten, so callers must
    // read no more than the returned count.
    int n = std::min<int>(8, int(picks.size()));
    for (int i = 0; i < n; ++i) {
        const Light& l = *picks[size_t(i)].second;
        Vector3 p = l.transform().position(), f = l.transform().forward();
        // The light's kind travels in the w of its position: 0 directional, 1 point, 2 for the
        // rest.
        float kind = l.type == LightType::Directional ? 0.f : (l.type == LightType::Point ? 1.f : 2.f);
        Color c = l.color * l.intensity;
        // The spot angle is the full cone in degrees, so 60 becomes cos 30, about 0.866. The clamp
        // keeps the half angle below 90 degrees and the cosine above zero.
        float cosHalf = std::cos(Mathf::Clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
        // The range goes in the colour's w, held at 0.001 or more so that the shader does not
        // receive a zero.
        float pv[4] = {p.x, p.y, p.z, kind}, dv[4] = {f.x, f.y, f.z, cosHalf}, cv[4] = {c.r, c.g, c.b, std::max(0.001f, l.range)};
        std::memcpy(pos[i], pv, sizeof(pv));
        std::memcpy(dir[i], dv, sizeof(dv));
        std::memcpy(color[i], cv, sizeof(cv));
    }
    return n;
}

// Null data allocates storage without filling it, which is how the render targets are made. The
// new texture stays bound to the active unit, and the caller must keep the name for deletion.
GLuint MakeTexture(GLenum internal, GLenum format, GLenum type, int w, int h, const void* data, GLenum wrap) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, format, type, data);
    // Only level 0 exists, and GL's default minifying filter wants mipmaps, so without this line
    // the texture would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap));
    return t;
}

}  // namespace

// Needs the GL context still current. It also cleans up after a Capture that stopped halfway,
// because GL ignores zero names in these delete calls.
BareGlDiner::~BareGlDiner() {
    for (const Program* p : {&lit_, &sky_, &particles_, &fog_, &dither_, &pixelate_, &outline_, &mask_})
        if (p->id) glDeleteProgram(p->id);
    glDeleteBuffers(GLsizei(buffers_.size()), buffers_.data());
    // Names kept in their own members join the lists here so that one call frees them all. white_
    // is not added, as textureFor has already put it in textures_.
    vaos_.push_back(emptyVao_);
    glDeleteVertexArrays(GLsizei(vaos_.size()), vaos_.data());
    textures_.insert(textures_.end(), {color_[0], color_[1], depth_, outlineMask_});
    glDeleteTextures(GLsizei(textures_.size()), textures_.data());
    glDeleteFramebuffers(2, fbo_);
    glDeleteFramebuffers(1, &maskFbo_);
}

// One source text holds both stages, and the define selects which is compiled. GLSL wants the
// version line first, so it is put in front of the source here.
bool BareGlDiner::Compile(const std::string& name, Program& out, std::string& error) {
    Shader* shader = Shader::Find(name);
    if (!shader) {
        error = "no shader " + name;
        return false;
    }
    return Link(name, "#version 330 core\n#define VERTEX\n" + shader->source(), "#version 330 core\n#define FRAGMENT\n" + shader->source(),
                out, error);
}

// Marks the highlighted meshes' pixels for the outline pass.
bool BareGlDiner::CompileMask(std::string& error) {
    // Reads only attribute 0 of the layout Upload sets, and uses the uniform names that Link and
    // SetFrameUniforms already handle.
    const char* vs = "#version 330 core\nlayout(location = 0) in vec3 p;\nuniform mat4 ng_ObjectToWorld;\nuniform mat4 ng_MatrixVP;\n"
                     "void main() { gl_Position = ng_MatrixVP * (ng_ObjectToWorld * vec4(p, 1.0)); }\n";
    // The mask texture has a single red channel, so of the four ones written only the first is
    // kept.
    const char* fs = "#version 330 core\nlayout(location = 0) out vec4 mask;\nvoid main() { mask = vec4(1.0); }\n";
    return Link("the outline mask", vs, fs, mask_, error);
}

// Stores the program name in out before linking, so the destructor can delete it even if the link
// fails. Stage compile results are not queried separately: a stage that failed to compile makes
// the link fail too.
bool BareGlDiner::Link(const std::string& name, const std::string& vertex, const std::string& fragment, Program& out,
                       std::string& error) {
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const std::string texts[2] = {vertex, fragment};
    out.id = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        const char* t = texts[i].c_str();
        glShaderSource(stages[i], 1, &t, nullptr);
        glCompileShader(stages[i]);
        glAttachShader(out.id, stages[i]);
    }
    glLinkProgram(out.id);
    // Shaders still attached are only marked for deletion; GL releases them along with the
    // program.
    glDeleteShader(stages[0]);
    glDeleteShader(stages[1]);
    GLint ok = 0;
    glGetProgramiv(out.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = name + " does not compile";
        return false;
    }
    // A uniform the program lacks gets location -1, which glUniform calls silently ignore. That
    // lets one Program struct serve shaders with very different uniforms.
    auto at = [&](const char* u) { return glGetUniformLocation(out.id, u); };
    out.model = at("ng_ObjectToWorld"), out.normal = at("ng_NormalMatrix"), out.baseColor = at("_BaseColor");
    out.mainTexST = at("_MainTex_ST"), out.emission = at("_EmissionColor"), out.snap = at("_SnapResolution");
    out.affine = at("_AffineAmount"), out.lightCount = at("ng_LightCount"), out.lightPos = at("ng_LightPos");
    out.lightDir = at("ng_LightDir"), out.lightColor = at("ng_LightColor"), out.time = at("ng_Time");
    // glUniform calls act on the program in use, so this must precede the sampler assignments.
    glUseProgram(out.id);
    // Samplers: the main texture on unit 0, the depth texture on unit 1, the outline mask on 2.
    glUniform1i(at("_MainTex"), 0);
    glUniform1i(at("_CameraDepthTexture"), 1);
    glUniform1i(at("_OutlineMask"), 2);
    return true;
}

// Sets what stays constant after capture, so DrawFrame need not send it again. The camera arrays
// must be filled first, and p is left as the program in use.
void BareGlDiner::SetFrameUniforms(const Program& p, int w, int h) {
    glUseProgram(p.id);
    auto at = [&](const char* u) { return glGetUniformLocation(p.id, u); };
    glUniformMatrix4fv(at("ng_MatrixV"), 1, GL_FALSE, view_);
    glUniformMatrix4fv(at("ng_MatrixP"), 1, GL_FALSE, proj_);
    glUniformMatrix4fv(at("ng_MatrixVP"), 1, GL_FALSE, viewProj_);
    glUniformMatrix4fv(at("ng_MatrixInvVP"), 1, GL_FALSE, invViewProj_);
    glUniform3fv(at("ng_CameraPos"), 1, eye_);
    // Size and its reciprocals: a 640 by 360 target sends 640, 360, 0.0015625 and about 0.00278.
    glUniform4f(at("ng_ScreenParams"), float(w), float(h), 1.0f / float(w), 1.0f / float(h));
    glUniform4fv(at("ng_ZBufferParams"), 1, zbuffer_);
    glUniform4fv(at("ng_Ambient"), 1, ambient_);
    // The particle vertices are already in world space and keep this identity matrix, while the
    // lit and mask passes replace the model matrix for each draw.
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glUniformMatrix4fv(p.model, 1, GL_FALSE, identity);
    glUniformMatrix4fv(p.normal, 1, GL_FALSE, identity);
}

// Returns a vertex array ready to draw, and records its name and both buffers for the destructor.
// The packed data must follow Pack's nine-slot layout.
GLuint BareGlDiner::Upload(const std::vector<float>& packed, const std::vector<uint32_t>& indices) {
    GLuint vao = 0, b[2] = {};
    glGenVertexArrays(1, &vao);
    // Bound before the index buffer because the element array binding is stored in the vertex
    // array itself.
    glBindVertexArray(vao);
    glGenBuffers(2, b);
    glBindBuffer(GL_ARRAY_BUFFER, b[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(float)), packed.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    // 36 bytes a vertex, with position at byte 0, normal at 12, uv at 24 and colour at 32.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    // GL_TRUE normalises the bytes, so 255 arrives in the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, (void*)(8 * sizeof(float)));
    glBindVertexArray(0);
    buffers_.insert(buffers_.end(), b, b + 2);
    vaos_.push_back(vao);
    return vao;
}

// Call it once per object, as the draw and name lists are only appended to. On failure it returns
// false with the reason in error, and what was already created is left to the destructor.
bool BareGlDiner::Capture(std::string& error) {
    Camera* cam = Camera::main();
    if (!cam) {
        error = "no main camera";
        return false;
    }
    // The chain stops at the first program that fails, so error keeps that program's message.
    if (!Compile("Retro/Lit", lit_, error) || !Compile("Skybox/Retro", sky_, error) || !Compile("Particles/Unlit", particles_, error) ||
        !Compile("PostEffect/Fog", fog_, error) || !Compile("PostEffect/Dithering", dither_, error) ||
        !Compile("PostEffect/Pixelation", pixelate_, error) || !Compile("Hidden/Outline", outline_, error) || !CompileMask(error))
        return false;
    width_ = cam->scaledPixelWidth(), height_ = cam->scaledPixelHeight();
    windowWidth_ = cam->pixelWidth(), windowHeight_ = cam->pixelHeight();
    // The view matrix stands on the right because it applies to a point first, then the
    // projection.
    Matrix4x4 view = cam->worldToCameraMatrix(), proj = cam->projectionMatrix(), vp = proj * view;
    Copy(view, view_), Copy(proj, proj_), Copy(vp, viewProj_), Copy(vp.inverse(), invViewProj_);
    Vector3 eye = cam->transform().position();
    eye_[0] = eye.x, eye_[1] = eye.y, eye_[2] = eye.z;
    Copy(RenderSettings::ambientLight, ambient_);
    Copy(cam->backgroundColor, clear_);
    float zb[4] = {cam->nearClipPlane, cam->farClipPlane, 0, 0};
    std::memcpy(zbuffer_, zb, sizeof(zb));

    // Keyed by texture pointer, so a texture shared by several materials is uploaded once.
    std::map<const Texture*, GLuint> textureOf;
    auto textureFor = [&](const Texture* t) {
        if (!t) t = Texture::white().get();
        // The zero is a placeholder; added is true only on the first sight of a texture, when the
        // real name replaces it.
        auto [it, added] = textureOf.emplace(t, 0);
        if (added) {
            it->second = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, t->width(), t->height(), t->image.rgba.data(), GL_REPEAT);
            textures_.push_back(it->second);
        }
        return it->second;
    };
    white_ = textureFor(nullptr);
    std::vector<float> packed;
    std::vector<uint32_t> indices;
    for (Renderer* r : Renderer::All()) {
        if (!r->ShouldRender()) continue;
        if (auto* ps = dynamic_cast<ParticleSystemRenderer*>(r)) {
            ParticleSystem* sys = ps->system();
            if (!sys || sys->particleCount() == 0) continue;
            packed.clear(), indices.clear();
            // Quads are spanned by the camera's right and up axes, so they face the captured view.
            // They would not follow a camera moved later.
            Vector3 right = cam->transform().right(), up = cam->transform().up();
            for (const auto& q : sys->particles()) {
                // Local-space particles are brought into world space here, since they are drawn
                // with an identity model matrix.
                Vector3 c = sys->simulationSpace == ParticleSpace::Local ? sys->transform().localToWorldMatrix().MultiplyPoint3x4(q.position)
                                                                           : q.position;
                Vector3 rx = right * (q.size * 0.5f), uy = up * (q.size * 0.5f);
                // Vertices packed so far: after one particle 36 floats / 9 = 4, so the second quad
                // uses indices 4, 5, 6 and 4, 6, 7.
                uint32_t base = uint32_t(packed.size() / 9);
                Vector3 corners[4] = {c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy};
                Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int v = 0; v < 4; ++v) Pack(corners[v], {0, 0, -1}, uvs[v], q.color, packed);
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
            steam_.vao = Upload(packed, indices);
            steam_.count = GLsizei(indices.size());
            const Material* m = ps->sharedMaterial().get();
            steam_.texture = textureFor(m ? m->mainTexture().get() : nullptr);
            Copy(m && m->HasProperty("_BaseColor") ? m->GetColor("_BaseColor") : Color::white, steam_.baseColor);
            continue;
        }
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        // Renderers of other kinds and meshes without indices produce no draw.
        if (!mr || !mr->mesh || mr->mesh->indices.empty()) continue;
        const Mesh& mesh = *mr->mesh;
        packed.clear();
        // Normal, uv and colour arrays may be shorter than the vertex array; the gaps get an up
        // normal, zero uv and white.
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            Pack(mesh.vertices[i], i < mesh.normals.size() ? mesh.normals[i] : Vector3::up, i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero,
                 i < mesh.colors.size() ? mesh.colors[i] : Color::white, packed);
        GLuint vao = Upload(packed, mesh.indices);
        Matrix4x4 model = r->transform().localToWorldMatrix();
        // A mesh without submeshes still gets one pass through the loop, covering its whole index
        // list.
        int subs = std::max(1, mesh.subMeshCount());
        for (int s = 0; s < subs; ++s) {
            Draw d;
            d.vao = vao;
            d.count = GLsizei(s < mesh.subMeshCount() ? mesh.subMeshes[size_t(s)].indexCount : int(mesh.indices.size()));
            // glDrawElements takes the start in bytes: an indexStart of 300 becomes 1200.
            d.offset = GLintptr(s < mesh.subMeshCount() ? mesh.subMeshes[size_t(s)].indexStart : 0) * GLintptr(sizeof(uint32_t));
            // When submeshes outnumber materials, the last material is reused: with two materials,
            // the fourth submesh takes index 1.
            const Material* m = r->sharedMaterials.empty() ? nullptr : r->sharedMaterials[std::min(size_t(s), r->sharedMaterials.size() - 1)].get();
            d.texture = textureFor(m ? m->mainTexture().get() : nullptr);
            Copy(model, d.model);
            // The inverse transpose keeps normals perpendicular under uneven scale, where the
            // model matrix itself would tilt them.
            Copy(model.inverse().transpose(), d.normal);
            // A negative determinant means the transform mirrors the mesh and reverses its
            // triangle winding, which DrawFrame must undo for culling.
            d.mirrored = model.determinant() < 0;
            Copy(m && m->HasProperty("_BaseColor") ? m->GetColor("_BaseColor") : Color::white, d.baseColor);
            Copy(m && m->HasProperty("_MainTex_ST") ? m->GetVector("_MainTex_ST") : Vector4(1, 1, 0, 0), d.mainTexST);
            Copy(m && m->HasProperty("_EmissionColor") ? m->GetColor("_EmissionColor") : Color(0, 0, 0, 0), d.emission);
            d.snap = m && m->HasProperty("_SnapResolution") ? m->GetFloat("_SnapResolution") : 0;
            d.affine = m && m->HasProperty("_AffineAmount") ? m->GetFloat("_AffineAmount") : 0;
            // Chosen from the whole renderer's bounds, so all its submeshes get the same lights.
            d.lights = PickLights(r->bounds(), d.lightPos, d.lightDir, d.lightColor);
            d.outlined = r->gameObject().layer() == kOutlineLayer;
            anyOutlined_ = anyOutlined_ || d.outlined;
            opaque_.push_back(d);
        }
    }

    // The core profile needs a vertex array bound even for draws that read no attributes, such as
    // the full-screen triangles.
    glGenVertexArrays(1, &emptyVao_);
    for (int i = 0; i < 2; ++i) color_[i] = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, width_, height_, nullptr, GL_CLAMP_TO_EDGE);
    // Depth is a texture rather than a renderbuffer because the fog pass samples it.
    depth_ = MakeTexture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, width_, height_, nullptr, GL_CLAMP_TO_EDGE);
    outlineMask_ = MakeTexture(GL_R8, GL_RED, GL_UNSIGNED_BYTE, width_, height_, nullptr, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &maskFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outlineMask_, 0);
    // Shares the scene's depth, so highlighted meshes are tested against everything already drawn.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    glGenFramebuffers(2, fbo_);
    for (int i = 0; i < 2; ++i) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i], 0);
        // Only the first framebuffer carries depth. Fog writes the second while sampling this
        // texture, and attaching it there too would make a pass read its own target.
        if (i == 0) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the bare diner's target is incomplete";
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Runs once the programs are linked and the camera values and target size are known.
    for (const Program* p : {&lit_, &sky_, &particles_, &fog_, &dither_, &pixelate_, &outline_, &mask_}) SetFrameUniforms(*p, width_, height_);
    const RenderPipelineSettings& pipeline = RenderPipelineSettings::active();
    glUseProgram(outline_.id);
    Color oc = pipeline.outlineColor;
    glUniform4f(glGetUniformLocation(outline_.id, "_OutlineColor"), oc.r, oc.g, oc.b, oc.a);
    glUniform1f(glGetUniformLocation(outline_.id, "_OutlineWidth"), float(pipeline.outlineWidth));
    const VolumeStack& stack = VolumeManager::instance().stack();
    // If the stack has no such component, the uniforms stay as they were after linking; the same
    // goes for the two blocks below.
    if (auto* fog = stack.GetComponent<PSX::Fog>()) {
        glUseProgram(fog_.id);
        auto at = [&](const char* u) { return glGetUniformLocation(fog_.id, u); };
        glUniform1f(at("_FogDensity"), fog->fogDensity.value), glUniform1f(at("_FogDistance"), fog->fogDistance.value);
        Color c = fog->fogColor.value;
        glUniform4f(at("_FogColor"), c.r, c.g, c.b, c.a);
        glUniform1f(at("_FogNear"), fog->fogNear.value), glUniform1f(at("_FogFar"), fog->fogFar.value);
        glUniform1f(at("_FogAltScale"), fog->fogAltScale.value), glUniform1f(at("_FogThinning"), fog->fogThinning.value);
        glUniform1f(at("_NoiseScale"), fog->noiseScale.value), glUniform1f(at("_NoiseStrength"), fog->noiseStrength.value);
    }
    if (auto* d = stack.GetComponent<PSX::Dithering>()) {
        glUseProgram(dither_.id);
        auto at = [&](const char* u) { return glGetUniformLocation(dither_.id, u); };
        glUniform1i(at("_PatternIndex"), d->patternIndex.value), glUniform1f(at("_DitherThreshold"), d->ditherThreshold.value);
        glUniform1f(at("_DitherStrength"), d->ditherStrength.value), glUniform1f(at("_DitherScale"), d->ditherScale.value);
    }
    if (auto* px = stack.GetComponent<PSX::Pixelation>()) {
        glUseProgram(pixelate_.id);
        auto at = [&](const char* u) { return glGetUniformLocation(pixelate_.id, u); };
        glUniform1f(at("_WidthPixelation"), px->widthPixelation.value), glUniform1f(at("_HeightPixelation"), px->heightPixelation.value);
        glUniform1f(at("_ColorPrecision"), px->colorPrecision.value);
    }
    glUseProgram(0);
    return true;
}

// Source must not be the texture attached to fbo, since GL leaves reading one's own target
// undefined. Viewport, depth and blend state are the caller's business.
void BareGlDiner::FullscreenPass(const Program& p, GLuint fbo, GLuint source, float time) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glUseProgram(p.id);
    // The shader gets t, t/20, sin t and cos t, so at 20 seconds the second value is 1.
    glUniform4f(p.time, time, time / 20.0f, std::sin(time), std::cos(time));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(emptyVao_);
    // No attributes are supplied; the vertex shader has to make the three corners from the vertex
    // index.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws_;
}

void BareGlDiner::DrawFrame(float time) {
    draws_ = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    glViewport(0, 0, width_, height_);
    // Clears obey the scissor rectangle, so it is switched off before the clear below.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // The mask pass redraws meshes that are already in the depth buffer, so equal depths have to
    // pass.
    glDepthFunc(GL_LEQUAL);
    // Must come before glClear: the previous frame ended with depth writes off, and a clear leaves
    // depth untouched while they are.
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClearColor(clear_[0], clear_[1], clear_[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glUseProgram(lit_.id);
    glUniform4f(lit_.time, time, time / 20.0f, std::sin(time), std::cos(time));
    glActiveTexture(GL_TEXTURE0);
    for (const Draw& d : opaque_) {
        glUniformMatrix4fv(lit_.model, 1, GL_FALSE, d.model);
        glUniformMatrix4fv(lit_.normal, 1, GL_FALSE, d.normal);
        glUniform4fv(lit_.baseColor, 1, d.baseColor);
        glUniform4fv(lit_.mainTexST, 1, d.mainTexST);
        glUniform4fv(lit_.emission, 1, d.emission);
        glUniform1f(lit_.snap, d.snap);
        glUniform1f(lit_.affine, d.affine);
        glUniform1i(lit_.lightCount, d.lights);
        // Only the filled rows are sent; with no lights the count is zero and nothing is uploaded.
        glUniform4fv(lit_.lightPos, d.lights, &d.lightPos[0][0]);
        glUniform4fv(lit_.lightDir, d.lights, &d.lightDir[0][0]);
        glUniform4fv(lit_.lightColor, d.lights, &d.lightColor[0][0]);
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glBindVertexArray(d.vao);
        // Mirrored meshes have reversed winding, so the front face is flipped for this one draw.
        // Clockwise is expected to be in force when the frame starts and is put back afterwards.
        if (d.mirrored) glFrontFace(GL_CCW);
        glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, (void*)d.offset);
        if (d.mirrored) glFrontFace(GL_CW);
        ++draws_;
    }

    // From here on depth is tested but no longer written, so fog later reads the depth of the
    // opaque meshes alone.
    glDepthMask(GL_FALSE);
    if (anyOutlined_) {
        glBindFramebuffer(GL_FRAMEBUFFER, maskFbo_);
        const float none[4] = {0, 0, 0, 0};
        // Clears just the colour of the mask target; a glClear including depth would wipe the
        // scene depth needed by the next draws.
        glClearBufferfv(GL_COLOR, 0, none);
        glUseProgram(mask_.id);
        for (const Draw& d : opaque_) {
            if (!d.outlined) continue;
            glUniformMatrix4fv(mask_.model, 1, GL_FALSE, d.model);
            glBindVertexArray(d.vao);
            glDrawElements(GL_TRIANGLES, d.count, GL_UNSIGNED_INT, (void*)d.offset);
            ++draws_;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_[0]);
    }
    // The full-screen triangles and particle quads are drawn regardless of winding. Culling stays
    // off until the next frame turns it on.
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_.id);
    glBindTexture(GL_TEXTURE_2D, white_);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++draws_;

    if (anyOutlined_) {
        // The outline covers the whole screen and must not be rejected by scene depth; the test
        // returns afterwards for the particles.
        glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, outlineMask_);
        // Unit 0 is made active again because the texture binds that follow rely on it.
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(outline_.id);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        ++draws_;
    }

    if (steam_.count) {
        glEnable(GL_BLEND);
        // Colour blends by source alpha, while alpha accumulates coverage: 0.25 over an opaque 1
        // gives 0.25 + 1 * 0.75 = 1, so the target stays opaque.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(particles_.id);
        glUniform4fv(particles_.baseColor, 1, steam_.baseColor);
        glBindTexture(GL_TEXTURE_2D, steam_.texture);
        glBindVertexArray(steam_.vao);
        glDrawElements(GL_TRIANGLES, steam_.count, GL_UNSIGNED_INT, nullptr);
        glDisable(GL_BLEND);
        ++draws_;
    }

    // The three passes read one colour texture and write the other; fog also reads depth.
    glDisable(GL_DEPTH_TEST);
    // Bound once for all three passes, since FullscreenPass touches only unit 0.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, depth_);
    FullscreenPass(fog_, fbo_[1], color_[0], time);
    FullscreenPass(dither_, fbo_[0], color_[1], time);
    FullscreenPass(pixelate_, fbo_[1], color_[0], time);

    // Three passes from the first texture end in the second, so the finished picture is read from
    // there. Adding or removing a pass changes which framebuffer this must be.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_[1]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Nearest filtering keeps hard pixels: from 640 by 360 to 1280 by 720, each pixel becomes a 2
    // by 2 block. The blit is not counted in draws_.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
