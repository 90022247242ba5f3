/*
 * Turns meshes, textures, images and shaders into OpenGL objects, caches them by id or address,
 * and issues draws with them. Init has to succeed first, with a GL context current, and Shutdown
 * frees what the caches hold. For a draw, SetFrameUniforms stores the frame's values, Use makes a
 * program current and sends them if it has not had them yet, then ApplyMaterial, SetObject and
 * SetRenderState supply the rest. The members program_, activeUnit_ and boundTex_ mirror GL state
 * to skip repeated calls, so code that binds or deletes around them must reset them.
 * CollectGarbage drops objects whose owners are gone and images left unused.
 */
#include "engine/render/gl/GLDevice.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace {

// Position 12 bytes, normal 12, uv 8 and colour 4 make 36. Padding would change the stride and the
// byte counts that MeshFor uploads.
static_assert(sizeof(PackedVertex) == 36);

// Looked up once, so that ApplyMaterial can compare ids when a caller overrides the main texture.
const int kMainTex = Shader::PropertyToID("_MainTex");

// The order must match the k... indices used on GpuProgram::builtin: ProgramFor stores the
// location of name i in slot i, and Use and SetObject read the slots by index.
const char* kBuiltinNames[kBuiltinCount] = {
    "ng_ObjectToWorld", "ng_NormalMatrix", "ng_MatrixV",   "ng_MatrixP",    "ng_MatrixVP",    "ng_MatrixInvVP",
    "ng_CameraPos",     "ng_ScreenParams", "ng_ZBufferParams", "ng_Time",    "ng_Ambient",     "ng_LightCount",
    "ng_LightPos",      "ng_LightDir",     "ng_LightColor", "ng_Outlined"};

// Clamps before scaling, so colours outside 0 to 1 cannot wrap round in the byte. Rounds to
// nearest: 0.5 gives 127.5, which becomes 128.
uint8_t ToByte(float f) { return uint8_t(std::lround(Mathf::Clamp01(f) * 255.0f)); }

}  // namespace

// Records the vertex layout into the bound vertex array, reading from the buffer bound to
// GL_ARRAY_BUFFER at that moment, so both must be bound before the call. MeshFor and the decal
// cube share it, which keeps locations 0 to 3 the same for both.
void SetupPackedVertexAttributes() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), (void*)offsetof(PackedVertex, p));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), (void*)offsetof(PackedVertex, n));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex), (void*)offsetof(PackedVertex, uv));
    glEnableVertexAttribArray(3);
    // Normalised, so the shader sees byte 255 as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex), (void*)offsetof(PackedVertex, c));
}

namespace {

// Makes a texture with a single level; null data reserves storage with undefined contents, as the
// render targets do. The new texture stays bound on whichever unit is active, so callers that run
// after Init has set things up must forget the cached bindings afterwards.
GLuint MakeTexture2D(GLenum internal, GLenum format, GLenum type, int w, int h, const void* data, FilterMode f, WrapMode wrap) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), w, h, 0, format, type, data);
    GLint filter = f == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete, so this has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    GLint w2 = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w2);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w2);
    return t;
}

std::string ShaderLog(GLuint obj, bool program) {
    GLint len = 0;
    if (program) glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
    else glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
    // At least one character, so the buffer is valid even when GL reports no log. The terminator
    // and closing newlines are trimmed below.
    std::string log(size_t(std::max(len, 1)), '\0');
    if (program) glGetProgramInfoLog(obj, len, nullptr, log.data());
    else glGetShaderInfoLog(obj, len, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

}  // namespace

// Builds the objects that exist for the whole life of the device and sets the base GL state. On a
// context older than 3.3 it fills in error and returns false before creating anything.
bool GLDevice::Init(std::string& error) {
    // epoxy packs the version as major times ten plus minor, so 3.2 gives 32, fails here and is
    // printed as "3.2".
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context has " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255};
    whiteTex_ = MakeTexture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, white, FilterMode::Point, WrapMode::Repeat);
    blackTex_ = MakeTexture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 1, 1, black, FilterMode::Point, WrapMode::Repeat);
    // A core context refuses to draw without a vertex array bound, even when the shader reads no
    // attributes; DrawFullscreen uses this one.
    glGenVertexArrays(1, &emptyVao_);

    // The unit cube of decal boxes, with the per-instance matrices after the mesh attributes.
    PackedVertex cube[8] = {};
    // Bits 0, 1 and 2 of the corner number pick the side on x, y and z: corner 5 is binary 101, so
    // it lies at (0.5, -0.5, 0.5). The index list below depends on this numbering.
    for (int i = 0; i < 8; ++i) {
        cube[i].p[0] = (i & 1) ? 0.5f : -0.5f;
        cube[i].p[1] = (i & 2) ? 0.5f : -0.5f;
        cube[i].p[2] = (i & 4) ? 0.5f : -0.5f;
    }
    const uint16_t idx[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    glGenVertexArrays(1, &cubeVao_);
    glBindVertexArray(cubeVao_);
    glGenBuffers(1, &cubeVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cubeVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(cube), cube, GL_STATIC_DRAW);
    SetupPackedVertexAttributes();
    glGenBuffers(1, &cubeIbo_);
    // The element buffer binding is stored in the vertex array, so it must be made while cubeVao_
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, cubeIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(idx), idx, GL_STATIC_DRAW);
    glGenBuffers(1, &meshInstanceVbo_);
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Per instance: the box-to-world matrix, the three rows of world-to-box, and the fade.
    const GLsizei stride = 32 * sizeof(float);
    // Eight vec4 attributes at locations 4 to 11 cover the 32 floats of an instance; location 8,
    // for example, starts at byte 64 of the 128. A divisor of 1 moves them on once per instance
    // and not per vertex.
    for (int i = 0; i < 8; ++i) {
        glEnableVertexAttribArray(GLuint(4 + i));
        glVertexAttribPointer(GLuint(4 + i), 4, GL_FLOAT, GL_FALSE, stride, (void*)(size_t(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(GLuint(4 + i), 1);
    }
    glBindVertexArray(0);

    GLint maxTexels = 0;
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
    // The most texels one buffer texture may hold on this driver, kept for whoever sizes such
    // data.
    maxBufferTexels = maxTexels;

    glFrontFace(GL_CW);  // the game's meshes wind clockwise seen from the front
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    GpuResources::SetDeviceAlive(true);
    return true;
}

// Deletes the GL objects while the context must still be current. Pointers handed out by
// GetTemporary dangle afterwards, since the pooled targets are deleted here as well.
void GLDevice::Shutdown() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    textures_.clear();
    for (auto& [id, t] : images_) glDeleteTextures(1, &t.tex);
    images_.clear();
    // Entries that failed to compile stay in the maps with program 0, hence the test before
    // deleting.
    for (auto* programs : {&programs_, &instancedPrograms_}) {
        for (auto& [id, p] : *programs)
            if (p.program) glDeleteProgram(p.program);
        programs->clear();
    }
    for (auto* rt : targets_) {
        // FreeTarget releases only the GL names; the struct was made with new in GetTemporary and
        // needs its own delete.
        FreeTarget(*rt);
        delete rt;
    }
    targets_.clear();
    for (auto& t : cameraTargets_) FreeCameraTarget(t);
    cameraTargets_.clear();
    glDeleteTextures(1, &whiteTex_);
    glDeleteTextures(1, &blackTex_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &cubeVao_);
    glDeleteBuffers(1, &cubeVbo_);
    glDeleteBuffers(1, &cubeIbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &meshInstanceVbo_);
    for (DecalBatch& b : decalBatches_) {
        glDeleteBuffers(3, b.buffers);
        glDeleteTextures(3, b.textures);
        glDeleteVertexArrays(1, &b.runsVao);
        glDeleteBuffers(1, &b.runsVbo);
        FreeKeptSums(b);
    }
    decalBatches_.clear();
    GpuResources::SetDeviceAlive(false);
}

// Returns the GPU copy of a mesh, uploading only when the mesh's version differs from the one last
// sent. The first call for an id creates the vertex array and buffers; later uploads refill the
// same buffers, so the recorded attribute layout stays valid.
GpuMesh* GLDevice::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.gpuId()];
    if (g.vao && g.version == mesh.version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        SetupPackedVertexAttributes();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    } else {
        glBindVertexArray(g.vao);
        // Binding the vertex array brings back its element buffer but not GL_ARRAY_BUFFER, which
        // is not part of its state and must be bound by hand for the upload.
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::vector<PackedVertex> v(mesh.vertices.size());
    // The vertex count rules: normals, uvs or colours that run short are filled with up, zero and
    // white, and surplus ones are ignored.
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3::up;
        Vector2 t = i < mesh.uv.size() ? mesh.uv[i] : Vector2::zero;
        Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white;
        v[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    size_t vb = v.size() * sizeof(PackedVertex), ib = mesh.indices.size() * sizeof(uint32_t);
    // With the same byte size the existing storage is overwritten; otherwise it is allocated anew.
    // A mesh that moves its 1000 vertices each frame rewrites the same 36000 bytes.
    if (vb == g.vertexBytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), v.data());
    else glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vb), v.data(), GL_DYNAMIC_DRAW);
    if (ib != g.indexBytes || g.version == 0)
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ib), mesh.indices.data(), GL_STATIC_DRAW);
    else glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), mesh.indices.data());
    g.vertexBytes = vb;
    g.indexBytes = ib;
    g.version = mesh.version();
    // Unbound so that a later element buffer binding cannot replace the one recorded in this mesh.
    glBindVertexArray(0);
    return &g;
}

// Returns the GL texture for t, or the 1x1 white or black one when there is no picture. A change
// of version, size, filter or wrap makes a new texture, because size and sampling are fixed at
// creation here.
GLuint GLDevice::TextureFor(const Texture* t, bool blackDefault) {
    if (!t || t->image.width <= 0 || t->image.height <= 0 || t->image.rgba.empty()) return blackDefault ? blackTex_ : whiteTex_;
    GpuTexture& g = textures_[t->gpuId()];
    g.lastUsed = frame;
    if (g.tex && g.version == t->image.version && g.width == t->image.width && g.height == t->image.height &&
        g.filter == t->filter && g.wrap == t->wrap)
        return g.tex;
    // Texture v = 0 is the picture's bottom row: upload the rows bottom first.
    const Image& img = t->image;
    // Expects width * height * 4 bytes. With a height of 4, uploaded row 0 is picture row 3 and
    // uploaded row 3 is picture row 0.
    std::vector<uint8_t> flipped(img.rgba.size());
    size_t row = size_t(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&flipped[size_t(y) * row], &img.rgba[size_t(img.height - 1 - y) * row], row);
    if (g.tex) glDeleteTextures(1, &g.tex);
    g.tex = MakeTexture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, img.width, img.height, flipped.data(), t->filter, t->wrap);
    g.version = img.version;
    g.width = img.width;
    g.height = img.height;
    g.filter = t->filter;
    g.wrap = t->wrap;
    // The upload bound the texture directly on the active unit, and GL may hand a deleted name out
    // again. Without clearing the cache, BindTexture could skip a binding that is needed.
    activeUnit_ = -1;
    std::fill(std::begin(boundTex_), std::end(boundTex_), 0);
    return g.tex;
}

// Serves 2D drawing: entries are keyed by the image's address, sampled without smoothing and kept
// in the picture's own row order. They have no id to be reported dead, so lastUsed must be
// refreshed here for CollectGarbage to keep them.
GLuint GLDevice::ImageTexture(const Image* img) {
    if (!img || img->width <= 0 || img->height <= 0 || img->rgba.empty()) return whiteTex_;
    GpuTexture& g = images_[img];
    g.lastUsed = frame;
    if (g.tex && g.version == img->version && g.width == img->width && g.height == img->height) return g.tex;
    if (g.tex && g.width == img->width && g.height == img->height) {
        // A glyph atlas gains a few rows at a time: send those instead of a new texture of the page.
        const auto [first, last] = img->RowsChangedSince(g.version);
        glBindTexture(GL_TEXTURE_2D, g.tex);
        // The range excludes last: rows 10 to 14 send four rows. An empty range sends nothing, yet
        // the new version is still recorded below.
        if (first < last)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, img->width, last - first, GL_RGBA, GL_UNSIGNED_BYTE, img->pixel(0, first));
    } else {
        if (g.tex) glDeleteTextures(1, &g.tex);
        // Row 0 first: 2D texture coordinates count from the picture's top.
        g.tex = MakeTexture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, img->width, img->height, img->rgba.data(), FilterMode::Point,
                              WrapMode::Clamp);
    }
    g.version = img->version;
    g.width = img->width;
    g.height = img->height;
    activeUnit_ = -1;
    std::fill(std::begin(boundTex_), std::end(boundTex_), 0);
    return g.tex;
}

// Compiles a shader on first use, with separate caches for the plain and the instanced form.
// Failures are remembered too, so a broken shader is compiled and reported once instead of at
// every draw; null means it cannot be used.
GpuProgram* GLDevice::ProgramFor(const Shader& shader, bool instanced) {
    GpuProgram& p = (instanced ? instancedPrograms_ : programs_)[shader.id()];
    if (p.program || p.failed) return p.failed ? nullptr : &p;
    const std::string defines = instanced ? "#define NG_INSTANCED\n" : "";
    // Both stages come from the same source, and the VERTEX or FRAGMENT define selects the part.
    // The #line directive restarts numbering after the added header, so errors name lines of the
    // shader's own text.
    std::string vs = "#version 330 core\n#define VERTEX\n" + defines + "#line 1 0\n" + shader.source();
    // The shader's main is renamed by the macro and called from an added main, which then writes
    // ng_Outlined to output 1. Every program thus fills the outline mask without its author
    // writing any code for it.
    std::string fs = "#version 330 core\n#define FRAGMENT\n" + defines + "layout(location = 1) out vec4 ng_MaskOut;\n"
                     "uniform float ng_Outlined;\n#define main ng_user_main\n#line 1 0\n" +
                     shader.source() + "\n#undef main\nvoid main() { ng_user_main(); ng_MaskOut = vec4(ng_Outlined); }\n";
    auto compile = [&](GLenum stage, const std::string& src, std::string& log) -> GLuint {
        GLuint s = glCreateShader(stage);
        const char* text = src.c_str();
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            log = ShaderLog(s, false);
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    std::string log;
    GLuint v = compile(GL_VERTEX_SHADER, vs, log);
    // Skipped when the vertex stage failed, so log keeps the first error.
    GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, log) : 0;
    GLuint prog = 0;
    if (v && f) {
        prog = glCreateProgram();
        glAttachShader(prog, v);
        glAttachShader(prog, f);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            log = ShaderLog(prog, true);
            glDeleteProgram(prog);
            prog = 0;
        }
    }
    // GL holds on to a deleted shader while it is attached to a program, so the linked program is
    // not harmed and the shader goes when the program does.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    if (!prog && instanced) {
        // Shaders with matrices of their own draw one object at a time; the plain program says why
        // if that one fails too.
        p.failed = true;
        return nullptr;
    }
    if (!prog) {
        // Lists the source files by number, for example " (0 = a, 1 = b", so that the file numbers
        // in the driver's log can be matched to names.
        std::string files;
        for (size_t i = 0; i < shader.files().size(); ++i)
            files += (i ? ", " : " (") + std::to_string(i) + " = " + shader.files()[i];
        Debug::LogError("Shader " + shader.name() + " does not compile" + files + "): " + log);
        p.failed = true;
        return nullptr;
    }
    p.program = prog;
    // glUniform1i below acts on the current program, so this one must be current before samplers
    // are given units. program_ follows, or Use would trust a stale value.
    glUseProgram(prog);
    program_ = prog;
    // A uniform the program does not have, or that the linker dropped, gets -1; the upload code
    // tests for that before sending.
    for (int i = 0; i < kBuiltinCount; ++i) p.builtin[i] = glGetUniformLocation(prog, kBuiltinNames[i]);
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), sizeof(name), nullptr, &size, &type, name);
        GpuProgram::Uniform u;
        u.location = glGetUniformLocation(prog, name);
        u.type = type;
        // Each 2D sampler gets the next unit in the order GL lists the uniforms, once and for
        // good. Buffer samplers take no unit here; BindDecalTiles assigns theirs.
        if (type == GL_SAMPLER_2D) {
            u.unit = unit++;
            glUniform1i(u.location, u.unit);
        }
        // Only names starting with an underscore become material properties; the ng_ ones are set
        // by the device.
        if (name[0] == '_') p.props[Shader::PropertyToID(name)] = u;
    }
    return &p;
}

// Only stores the values and raises the stamp. Each program picks them up at its next Use, so
// programs that are not drawn with cost nothing.
void GLDevice::SetFrameUniforms(const FrameUniforms& f) {
    frame_ = f;
    ++frameStamp_;
}

// Makes the shader's program current and brings its frame values up to date; null means it did not
// compile and the draw should be left out. Call it before ApplyMaterial and SetObject, whose
// uniforms go to the current program.
GpuProgram* GLDevice::Use(const Shader& shader, bool instanced) {
    GpuProgram* p = ProgramFor(shader, instanced);
    if (!p) return nullptr;
    if (program_ != p->program) {
        glUseProgram(p->program);
        program_ = p->program;
    }
    // Uniforms belong to a program and outlast switching away from it, so one upload per stamp is
    // enough however often the program is used.
    if (p->frameStamp != frameStamp_) {
        p->frameStamp = frameStamp_;
        const GLint* b = p->builtin;
        if (b[kMatrixV] >= 0) glUniformMatrix4fv(b[kMatrixV], 1, GL_FALSE, frame_.view.m);
        if (b[kMatrixP] >= 0) glUniformMatrix4fv(b[kMatrixP], 1, GL_FALSE, frame_.proj.m);
        if (b[kMatrixVP] >= 0) glUniformMatrix4fv(b[kMatrixVP], 1, GL_FALSE, frame_.viewProj.m);
        if (b[kMatrixInvVP] >= 0) glUniformMatrix4fv(b[kMatrixInvVP], 1, GL_FALSE, frame_.invViewProj.m);
        if (b[kCameraPos] >= 0) glUniform3f(b[kCameraPos], frame_.cameraPos.x, frame_.cameraPos.y, frame_.cameraPos.z);
        if (b[kScreenParams] >= 0) glUniform4f(b[kScreenParams], frame_.screen.x, frame_.screen.y, frame_.screen.z, frame_.screen.w);
        if (b[kZBufferParams] >= 0) glUniform4f(b[kZBufferParams], frame_.zbuffer.x, frame_.zbuffer.y, frame_.zbuffer.z, frame_.zbuffer.w);
        if (b[kTime] >= 0) glUniform4f(b[kTime], frame_.time.x, frame_.time.y, frame_.time.z, frame_.time.w);
        if (b[kAmbient] >= 0) glUniform4f(b[kAmbient], frame_.ambient.r, frame_.ambient.g, frame_.ambient.b, frame_.ambient.a);
        // Starting values for draws that never call SetObject: identity matrices, no lights, no
        // outline. They are set only when the stamp changes, so later draws in the same frame see
        // what the last SetObject left behind.
        if (b[kObjectToWorld] >= 0) glUniformMatrix4fv(b[kObjectToWorld], 1, GL_FALSE, Matrix4x4::identity().m);
        if (b[kNormalMatrix] >= 0) glUniformMatrix4fv(b[kNormalMatrix], 1, GL_FALSE, Matrix4x4::identity().m);
        if (b[kLightCount] >= 0) glUniform1i(b[kLightCount], 0);
        if (b[kOutlined] >= 0) glUniform1f(b[kOutlined], 0.0f);
    }
    return p;
}

// Binds a 2D texture unless the cache says it is already there; units outside 0 to 15 are ignored.
// The cache covers GL_TEXTURE_2D only, so a buffer texture on the same unit does not disturb it.
void GLDevice::BindTexture(int unit, GLuint tex) {
    if (unit < 0 || unit >= 16) return;
    if (boundTex_[unit] == tex) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, tex);
    boundTex_[unit] = tex;
}

// Sends the value of each property the program declares. Textures are tried in this order: the
// override for _MainTex, the material, a render target set globally, a global texture, then the
// shader's white or black default. The program must be current already.
void GLDevice::ApplyMaterial(GpuProgram& p, const Shader& shader, const Material* m, GLuint mainTexOverride) {
    // Bound only once all are known: a texture uploaded on the way is bound on the active unit,
    // which would take the place of one bound before it.
    std::array<GLuint, 16> units{};
    uint32_t used = 0;
    for (auto& [id, u] : p.props) {
        const Material::Value* v = m ? m->Find(id) : nullptr;
        if (u.unit >= 0) {
            GLuint tex = 0;
            const ShaderProperty* sp = shader.FindProperty(id);
            if (id == kMainTex && mainTexOverride) tex = mainTexOverride;
            else if (v && v->texture) tex = TextureFor(v->texture.get());
            else if (auto it = globalRT_.find(id); it != globalRT_.end()) tex = it->second;
            else if (auto g = Shader::GetGlobalTexture(id)) tex = TextureFor(g.get());
            else tex = sp && sp->defaultBlack ? blackTex_ : whiteTex_;
            // Samplers beyond the sixteenth are dropped here, which keeps the array and the bit
            // mask in range.
            if (u.unit < int(units.size())) {
                units[size_t(u.unit)] = tex;
                // One bit per unit: units 0 and 2 give 5. The loop at the end leaves the other
                // units as they were.
                used |= 1u << u.unit;
            }
            continue;
        }
        Vector4 val;
        // A value the material has set wins over a global one; an entry it holds without having
        // set it gives way to the global and is used only when there is none. The shader's default
        // comes last.
        if (v && v->set) val = v->v;
        else if (Shader::GetGlobalVector(id, val)) {
        } else if (v) val = v->v;
        else if (const ShaderProperty* sp = shader.FindProperty(id)) val = sp->defaultValue;
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, val.x); break;
            case GL_INT:
            // Material values are floats, so integers and switches are rounded: 1.6 arrives as 2.
            case GL_BOOL: glUniform1i(u.location, int(std::lround(val.x))); break;
            case GL_FLOAT_VEC2: glUniform2f(u.location, val.x, val.y); break;
            case GL_FLOAT_VEC3: glUniform3f(u.location, val.x, val.y, val.z); break;
            case GL_FLOAT_VEC4: glUniform4f(u.location, val.x, val.y, val.z, val.w); break;
            case GL_FLOAT_MAT4:
                // Matrices come from the material alone and need 16 floats; otherwise the program
                // keeps the matrix it had.
                if (v && v->matrix.size() == 16) glUniformMatrix4fv(u.location, 1, GL_FALSE, v->matrix.data());
                break;
            default: break;
        }
    }
    for (size_t unit = 0; unit < units.size(); ++unit)
        if (used >> unit & 1u) BindTexture(int(unit), units[unit]);
}

// Sends the values that change per object. Null lights leave the light uniforms as they are,
// whereas a count of 0 switches the lights off without touching the arrays.
void GLDevice::SetObject(GpuProgram& p, const Matrix4x4& model, const LightData* lights, bool outlined) {
    const GLint* b = p.builtin;
    if (b[kObjectToWorld] >= 0) glUniformMatrix4fv(b[kObjectToWorld], 1, GL_FALSE, model.m);
    // The inverse transpose keeps normals at right angles to the surface when the model is scaled
    // unevenly; the model matrix itself would tilt them.
    if (b[kNormalMatrix] >= 0) glUniformMatrix4fv(b[kNormalMatrix], 1, GL_FALSE, model.inverse().transpose().m);
    if (b[kOutlined] >= 0) glUniform1f(b[kOutlined], outlined ? 1.0f : 0.0f);
    if (lights && b[kLightCount] >= 0) {
        glUniform1i(b[kLightCount], lights->count);
        if (lights->count > 0) {
            if (b[kLightPos] >= 0) glUniform4fv(b[kLightPos], lights->count, &lights->pos[0][0]);
            if (b[kLightDir] >= 0) glUniform4fv(b[kLightDir], lights->count, &lights->dir[0][0]);
            if (b[kLightColor] >= 0) glUniform4fv(b[kLightColor], lights->count, &lights->color[0][0]);
        }
    }
}

// Sets blending, depth and culling in full from s, whatever the previous draw left, so draws can
// come in any order.
void GLDevice::SetRenderState(const ShaderRenderState& s) {
    switch (s.blend) {
        case BlendMode::Off: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has factors of its own so that coverage adds up properly: 0.5 drawn over 1
            // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Multiply:
            glEnable(GL_BLEND);
            // Source times destination plus nothing: white leaves the picture unchanged and black
            // turns it black.
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
    }
    glDepthMask(s.zwrite ? GL_TRUE : GL_FALSE);
    // GL writes no depth while the depth test is disabled, so a pass that always draws but also
    // writes depth must keep the test on with GL_ALWAYS.
    if (s.ztest == DepthTest::Always && !s.zwrite) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        GLenum f = GL_LEQUAL;
        switch (s.ztest) {
            case DepthTest::Less: f = GL_LESS; break;
            case DepthTest::LessEqual: f = GL_LEQUAL; break;
            case DepthTest::Equal: f = GL_EQUAL; break;
            case DepthTest::Greater: f = GL_GREATER; break;
            case DepthTest::GreaterEqual: f = GL_GEQUAL; break;
            case DepthTest::Always: f = GL_ALWAYS; break;
        }
        glDepthFunc(f);
    }
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Which side counts as back follows from the clockwise front face set in Init.
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
}

// Draws a range of the mesh once per 32 floats in matrices; a rest too short for an instance is
// not drawn, so 70 floats give 2 instances. The instanced program must be current.
void GLDevice::DrawInstanced(const GpuMesh& mesh, int indexStart, int indexCount, const std::vector<float>& matrices) {
    const GLsizei count = GLsizei(matrices.size() / 32);
    if (count == 0 || indexCount <= 0) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(matrices.size() * sizeof(float)), matrices.data(), GL_STREAM_DRAW);
    // Per instance: object-to-world, then the normal matrix, a column to each location.
    const GLsizei stride = 32 * sizeof(float);
    // These settings are recorded in the mesh's own vertex array, which is why they are switched
    // off again after the draw.
    for (GLuint i = 0; i < 8; ++i) {
        glEnableVertexAttribArray(kInstanceLocation + i);
        glVertexAttribPointer(kInstanceLocation + i, 4, GL_FLOAT, GL_FALSE, stride, (void*)(size_t(i) * 4 * sizeof(float)));
        glVertexAttribDivisor(kInstanceLocation + i, 1);
    }
    // The offset is in bytes: starting at index 6 means byte 24.
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, (void*)(size_t(indexStart) * sizeof(uint32_t)), count);
    // The mesh's single draws read no instance data.
    for (GLuint i = 0; i < 8; ++i) glDisableVertexAttribArray(kInstanceLocation + i);
    ++drawCalls;
}

// Draws three vertices without any vertex data, so the shader in use has to work out their
// positions from gl_VertexID. Culling is left off, until the next SetRenderState puts it as
// needed.
void GLDevice::DrawFullscreen() {
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
}

// Copies the window's back buffer into rgba, which must have room for w * h * 4 bytes. GL delivers
// the bottom row first, and the read framebuffer stays at 0.
void GLDevice::ReadBackBuffer(int w, int h, uint8_t* rgba) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void GLDevice::Finish() { glFinish(); }

// Hands out a pooled render target, making one only if no free target matches in every property. A
// reused target still holds its old picture, and only a new one is left bound, so callers must
// bind it and must not count on its contents. Give it back with Release.
RenderTarget* GLDevice::GetTemporary(int w, int h, int depthBits, FilterMode filter, RenderTextureFormat format) {
    // A size halved down to 0 still gets a valid 1x1 target.
    w = std::max(1, w);
    h = std::max(1, h);
    for (auto* rt : targets_)
        if (!rt->inUse && rt->width == w && rt->height == h && rt->depthBits == depthBits && rt->filter == filter &&
            rt->format == format) {
            rt->inUse = true;
            return rt;
        }
    auto* rt = new RenderTarget();
    rt->width = w;
    rt->height = h;
    rt->depthBits = depthBits;
    rt->filter = filter;
    rt->format = format;
    GLenum internal = format == RenderTextureFormat::R8 ? GL_R8 : (format == RenderTextureFormat::DefaultHDR ? GL_RGBA16F : GL_RGBA8);
    GLenum fmt = format == RenderTextureFormat::R8 ? GL_RED : GL_RGBA;
    GLenum type = format == RenderTextureFormat::DefaultHDR ? GL_FLOAT : GL_UNSIGNED_BYTE;
    rt->color = MakeTexture2D(internal, fmt, type, w, h, nullptr, filter, WrapMode::Clamp);
    glGenFramebuffers(1, &rt->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->color, 0);
    if (depthBits > 0) {
        rt->depth = MakeTexture2D(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, w, h, nullptr, FilterMode::Point,
                                  WrapMode::Clamp);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, rt->depth, 0);
    }
    activeUnit_ = -1;
    std::fill(std::begin(boundTex_), std::end(boundTex_), 0);
    rt->inUse = true;
    targets_.push_back(rt);
    return rt;
}

// Only marks the target as free; its storage stays for the next matching GetTemporary. Null is
// ignored.
void GLDevice::Release(RenderTarget* rt) {
    if (rt) rt->inUse = false;
}

void GLDevice::FreeTarget(RenderTarget& rt) {
    glDeleteFramebuffers(1, &rt.fbo);
    glDeleteTextures(1, &rt.color);
    if (rt.depth) glDeleteTextures(1, &rt.depth);
}

// Makes one set of textures and three framebuffers that share the colour: with mask and depth,
// with depth, and with colour alone. The last lets a pass sample the depth texture while it draws,
// as depth is not attached there.
void GLDevice::MakeCameraTarget(CameraTarget& t, int w, int h) {
    t.width = w;
    t.height = h;
    t.color = MakeTexture2D(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h, nullptr, FilterMode::Point, WrapMode::Clamp);
    t.depth = MakeTexture2D(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, w, h, nullptr, FilterMode::Point,
                            WrapMode::Clamp);
    t.mask = MakeTexture2D(GL_R8, GL_RED, GL_UNSIGNED_BYTE, w, h, nullptr, FilterMode::Point, WrapMode::Clamp);
    const GLenum two[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    glGenFramebuffers(1, &t.fboScene);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboScene);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, t.mask, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    // Draw buffers are part of the framebuffer's state, and by default only output 0 is written;
    // without this the mask would stay empty.
    glDrawBuffers(2, two);
    glGenFramebuffers(1, &t.fboDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboDepth);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    glGenFramebuffers(1, &t.fboColor);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboColor);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    activeUnit_ = -1;
    std::fill(std::begin(boundTex_), std::end(boundTex_), 0);
}

void GLDevice::FreeCameraTarget(CameraTarget& t) {
    GLuint fbos[3] = {t.fboScene, t.fboDepth, t.fboColor};
    glDeleteFramebuffers(3, fbos);
    GLuint texs[3] = {t.color, t.depth, t.mask};
    glDeleteTextures(3, texs);
    // Clears the names, so that nothing can use or delete them a second time.
    t = CameraTarget();
}

// Trades the colour textures of t and rt, so a finished pass becomes the camera's picture without
// a copy. It works only for equal size, format and filter, since those travel with the texture;
// otherwise it returns false and changes nothing.
bool GLDevice::SwapColour(CameraTarget& t, RenderTarget& rt) {
    if (rt.width != t.width || rt.height != t.height || rt.format != RenderTextureFormat::Default || rt.filter != FilterMode::Point)
        return false;
    std::swap(t.color, rt.color);
    // Framebuffers refer to the texture itself and not to t.color, so each one must be given the
    // new texture. rt's framebuffer is left bound at the end.
    for (GLuint fbo : {t.fboScene, t.fboDepth, t.fboColor}) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, rt.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt.color, 0);
    return true;
}

// Finds or makes the target for a size. Do not keep the reference across a call with another size,
// which may evict or move the target.
CameraTarget& GLDevice::CameraTargetFor(int w, int h) {
    for (auto& t : cameraTargets_)
        if (t.width == w && t.height == h) return t;
    // A window resize leaves old sizes behind; keep only a few.
    if (cameraTargets_.size() >= 3) {
        // The front is the one made earliest, not the one used least: with three sizes held, a
        // fourth pushes out the first.
        FreeCameraTarget(cameraTargets_.front());
        cameraTargets_.erase(cameraTargets_.begin());
    }
    cameraTargets_.emplace_back();
    MakeCameraTarget(cameraTargets_.back(), w, h);
    return cameraTargets_.back();
}

// Frees GPU copies whose owners have died and images not drawn lately. An id is looked up in each
// cache because the list of dead ids does not say what kind of object it was.
void GLDevice::CollectGarbage(uint64_t now) {
    for (uint64_t id : GpuResources::TakeDead()) {
        if (auto it = meshes_.find(id); it != meshes_.end()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            meshes_.erase(it);
        }
        if (auto it = textures_.find(id); it != textures_.end()) {
            glDeleteTextures(1, &it->second.tex);
            textures_.erase(it);
        }
        for (auto* programs : {&programs_, &instancedPrograms_})
            if (auto it = programs->find(id); it != programs->end()) {
                if (it->second.program) glDeleteProgram(it->second.program);
                // GL may give the deleted name to a new program, and Use would then take it for
                // current and skip glUseProgram.
                if (program_ == it->second.program) program_ = 0;
                programs->erase(it);
            }
    }
    for (auto it = images_.begin(); it != images_.end();) {
        // An image last used in frame 10 is kept through frame 13 and freed at 14. If it is drawn
        // again later, ImageTexture uploads it afresh.
        if (it->second.lastUsed + 3 < now) {
            glDeleteTextures(1, &it->second.tex);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
    activeUnit_ = -1;
    std::fill(std::begin(boundTex_), std::end(boundTex_), 0);
}

// Makes sure that batch exists, creating those before it too: asking for batch 2 when there are
// none makes 0, 1 and 2. Returns true only if something was made.
bool GLDevice::DecalBatchFor(size_t batch) {
    if (batch < decalBatches_.size()) return false;
    const GLenum formats[3] = {GL_RGBA32F, GL_RG32UI, GL_RG32UI};
    while (decalBatches_.size() <= batch) {
        DecalBatch& b = decalBatches_.emplace_back();
        glGenBuffers(3, b.buffers);
        glGenTextures(3, b.textures);
        for (int i = 0; i < 3; ++i) {
            glBindBuffer(GL_TEXTURE_BUFFER, b.buffers[i]);
            glBufferData(GL_TEXTURE_BUFFER, 16, nullptr, GL_STREAM_DRAW);
            glBindTexture(GL_TEXTURE_BUFFER, b.textures[i]);
            // The texture refers to the buffer object, so the refills in SetDecalTiles show
            // through it without attaching again. The first 16 bytes are only a start, the size of
            // one RGBA32F texel.
            glTexBuffer(GL_TEXTURE_BUFFER, formats[i], b.buffers[i]);
        }
        glGenVertexArrays(1, &b.runsVao);
        glBindVertexArray(b.runsVao);
        glGenBuffers(1, &b.runsVbo);
        glBindBuffer(GL_ARRAY_BUFFER, b.runsVbo);
        // One vec4 per instance and nothing per vertex; the four corners of a run have to come
        // from the vertex number.
        glEnableVertexAttribArray(kInstanceLocation);
        glVertexAttribPointer(kInstanceLocation, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        glVertexAttribDivisor(kInstanceLocation, 1);
        glBindVertexArray(0);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    activeUnit_ = -1;
    return true;
}

// Replaces the whole contents of a batch, creating it if needed. It must come before DrawDecalRuns
// and BindDecalTiles, which index the batch without checking.
void GLDevice::SetDecalTiles(size_t batch, const std::vector<float>& data, const std::vector<uint32_t>& tiles,
                             const std::vector<uint32_t>& list, const std::vector<float>& runs) {
    DecalBatchFor(batch);
    DecalBatch& b = decalBatches_[batch];
    glBindBuffer(GL_ARRAY_BUFFER, b.runsVbo);
    // Never smaller than one vec4, so the buffer has storage even without runs.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::max<size_t>(runs.size(), 4) * sizeof(float)), runs.empty() ? nullptr : runs.data(),
                 GL_DYNAMIC_DRAW);
    // Four floats make a run: 12 floats give 3. With 0, DrawDecalRuns returns at once.
    b.runs = GLsizei(runs.size() / 4);
    const void* src[3] = {data.data(), tiles.data(), list.data()};
    size_t bytes[3] = {data.size() * sizeof(float), tiles.size() * sizeof(uint32_t), list.size() * sizeof(uint32_t)};
    for (int i = 0; i < 3; ++i) {
        glBindBuffer(GL_TEXTURE_BUFFER, decalBatches_[batch].buffers[i]);
        // Asking for new storage before filling it lets the driver leave the old contents to draws
        // still under way instead of waiting for them.
        glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(std::max<size_t>(bytes[i], 16)), nullptr, GL_STREAM_DRAW);
        if (bytes[i]) glBufferSubData(GL_TEXTURE_BUFFER, 0, GLsizeiptr(bytes[i]), src[i]);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

// Deleting the name 0 does nothing in GL, so a batch that never kept sums can pass through here.
// Zeroing the size makes KeepDecalSums build the images again.
void GLDevice::FreeKeptSums(DecalBatch& b) {
    glDeleteFramebuffers(2, b.keptFbo);
    glDeleteTextures(2, b.kept);
    glDeleteTextures(2, b.keptKey);
    for (int i = 0; i < 2; ++i) b.kept[i] = b.keptKey[i] = b.keptFbo[i] = 0;
    b.keptWidth = b.keptHeight = 0;
}

// Gets the batch ready to write its sums: makes the two pairs of images large enough for t, then
// binds the framebuffer of the pair not written last, with the camera's colour as output 0.
void GLDevice::KeepDecalSums(DecalBatch& b, const CameraTarget& t) {
    // They only grow, so that cameras of different sizes drawing the same batch do not make
    // them anew each time (what one camera kept is never taken by another: the view differs).
    if (b.keptWidth < t.width || b.keptHeight < t.height) {
        // Each side grows by itself: 800x600 kept and a 640x720 camera give 800x720.
        const int w = std::max(b.keptWidth, t.width), h = std::max(b.keptHeight, t.height);
        FreeKeptSums(b);
        b.keptWidth = w;
        b.keptHeight = h;
        glGenFramebuffers(2, b.keptFbo);
        for (int i = 0; i < 2; ++i) {
            // Full floats, so that a kept sum blends to the very colour worked out afresh.
            b.kept[i] = MakeTexture2D(GL_RGBA32F, GL_RGBA, GL_FLOAT, w, h, nullptr, FilterMode::Point, WrapMode::Clamp);
            b.keptKey[i] = MakeTexture2D(GL_RGBA32F, GL_RGBA, GL_FLOAT, w, h, nullptr, FilterMode::Point, WrapMode::Clamp);
            glBindFramebuffer(GL_FRAMEBUFFER, b.keptFbo[i]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, b.kept[i], 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, b.keptKey[i], 0);
            // Outputs 2 and 3 of the pass; every program's output 1 is the outline mask.
            const GLenum outputs[4] = {GL_COLOR_ATTACHMENT0, GL_NONE, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
            glDrawBuffers(4, outputs);
        }
        activeUnit_ = -1;
        std::fill(std::begin(boundTex_), std::end(boundTex_), 0);
    }
    // Attached at every draw: the retro passes swap the target's colour, and a deleted texture's
    // name may come back for another.
    glBindFramebuffer(GL_FRAMEBUFFER, b.keptFbo[1 - b.lastKept]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
}

// Draws the batch's runs while reading the sums of its previous draw and writing new ones. The
// program must be current, as its uniforms are set here, and the blend state for the colour is the
// caller's.
void GLDevice::DrawDecalRuns(size_t batch, GLuint program, const CameraTarget& t, bool reuse) {
    DecalBatch& b = decalBatches_[batch];
    if (!b.runs) return;
    // Comes before the two bindings below, because growing the images deletes them and clears the
    // cached bindings.
    KeepDecalSums(b, t);
    // Units above those the materials' samplers use.
    BindTexture(11, b.kept[b.lastKept]);
    BindTexture(12, b.keptKey[b.lastKept]);
    glUniform1i(glGetUniformLocation(program, "ng_DecalKept"), 11);
    glUniform1i(glGetUniformLocation(program, "ng_DecalKeptKey"), 12);
    glUniform1i(glGetUniformLocation(program, "ng_DecalReuse"), reuse ? 1 : 0);
    // Only the colour blends; the kept images take the sums as they are.
    glDisablei(GL_BLEND, 2);
    glDisablei(GL_BLEND, 3);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(b.runsVao);
    // Each run is a strip of four vertices, that is, one quad.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, b.runs);
    ++drawCalls;
    // The per-output switches would otherwise stay off for later draws that write these outputs.
    glEnablei(GL_BLEND, 2);
    glEnablei(GL_BLEND, 3);
    // The pair just written becomes the one read next time, so this must follow the draw.
    b.lastKept = 1 - b.lastKept;
    glBindFramebuffer(GL_FRAMEBUFFER, t.fboColor);
}

// Attaches the batch's three buffer textures to units 13, 14 and 15 and passes the tile settings
// on. The program must be current for the uniforms to reach it.
void GLDevice::BindDecalTiles(size_t batch, GLuint program, int tilesX, int tileShift) {
    // Units above those the materials' samplers use.
    const char* names[3] = {"ng_DecalData", "ng_DecalTiles", "ng_DecalList"};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + 13 + i));
        glBindTexture(GL_TEXTURE_BUFFER, decalBatches_[batch].textures[i]);
        glUniform1i(glGetUniformLocation(program, names[i]), 13 + i);
    }
    // The active unit was changed directly, so BindTexture must select its own again. The 2D
    // bindings remain valid, as buffer textures have a separate binding point on each unit.
    activeUnit_ = -1;
    glUniform1i(glGetUniformLocation(program, "ng_DecalTilesX"), tilesX);
    glUniform1i(glGetUniformLocation(program, "ng_DecalTileShift"), tileShift);
}
