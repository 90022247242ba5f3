#pragma once
// The reference for the windowed diner: the same triangles, draws and full-screen passes as the
// engine's frame of the test diner, drawn by plain GL calls. Its data (meshes, textures, material
// values, lights, camera, shader texts) is taken once from the loaded scene; drawing a frame calls
// GL and nothing else, so the ratio to the engine's frame is what the engine adds.
#include <epoxy/gl.h>

#include <string>
#include <vector>

class BareGlDiner {
public:
    ~BareGlDiner();
    // From the world's active scene and main camera, into a target of the camera's scaled size.
    bool Capture(std::string& error);
    // Opaque meshes, sky, the outline of the highlighted ones, particles, fog, dithering,
    // pixelation, then up into the window.
    void DrawFrame(float time);
    int draws() const { return draws_; }

private:
    struct Program {
        GLuint id = 0;
        GLint model = -1, normal = -1, baseColor = -1, mainTexST = -1, emission = -1, snap = -1, affine = -1;
        GLint lightCount = -1, lightPos = -1, lightDir = -1, lightColor = -1, time = -1;
    };
    struct Draw {
        GLuint vao = 0;
        GLsizei count = 0;
        GLintptr offset = 0;
        GLuint texture = 0;
        bool mirrored = false, outlined = false;
        float model[16], normal[16], baseColor[4], mainTexST[4], emission[4], snap = 0, affine = 0;
        int lights = 0;
        float lightPos[8][4], lightDir[8][4], lightColor[8][4];
    };

    bool Compile(const std::string& shader, Program& out, std::string& error);
    void SetFrameUniforms(const Program& p, int w, int h);
    GLuint Upload(const std::vector<float>& packed, const std::vector<uint32_t>& indices);
    void FullscreenPass(const Program& p, GLuint fbo, GLuint source, float time);

    bool CompileMask(std::string& error);
    bool Link(const std::string& name, const std::string& vertex, const std::string& fragment, Program& out, std::string& error);

    Program lit_, sky_, particles_, fog_, dither_, pixelate_, outline_, mask_;
    std::vector<Draw> opaque_;
    Draw steam_;
    int width_ = 0, height_ = 0, windowWidth_ = 0, windowHeight_ = 0, draws_ = 0;
    float view_[16], proj_[16], viewProj_[16], invViewProj_[16], eye_[3], ambient_[4], clear_[4], zbuffer_[4];
    GLuint color_[2] = {}, depth_ = 0, white_ = 0, outlineMask_ = 0, fbo_[2] = {}, maskFbo_ = 0, emptyVao_ = 0;
    bool anyOutlined_ = false;
    std::vector<GLuint> buffers_, vaos_, textures_;
};
