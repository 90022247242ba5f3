#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

struct Image;

// 2D geometry handed to the renderer by the UI and text code: triangles with a texture (null
// for plain colour), drawn after the 3D scene in submission order. Screen commands use pixel
// coordinates with (0, 0) at the top left of the window; world commands are placed by `world`
// and drawn with the main camera after the scene's opaque geometry.
struct Vertex2D {
    float x = 0, y = 0;
    float u = 0, v = 0;  // (0, 0) is the texture image's top-left corner (its row 0)
    uint32_t rgba = 0xffffffffu;  // 0xAABBGGRR as bytes r, g, b, a in memory order
};

struct DrawCmd2D {
    const Image* texture = nullptr;
    std::vector<Vertex2D> vertices;  // a triangle list
    bool clip = false;
    float clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // screen pixels, when `clip`
    bool worldSpace = false;
    Matrix4x4 world = Matrix4x4::identity();  // maps (x, y, 0) of the vertices into the world
    bool alphaTexture = false;  // the texture's alpha is coverage (glyph atlases): colour comes from the vertex
};

// This frame's 2D commands. The UI fills it during the frame; the renderer draws and clears it.
// Without a renderer (headless) it is cleared at the end of every frame.
class Draw2D {
public:
    static void Submit(DrawCmd2D cmd) { cmds().push_back(std::move(cmd)); }
    static std::vector<DrawCmd2D>& cmds() {
        static std::vector<DrawCmd2D> c;
        return c;
    }
    static void Clear() { cmds().clear(); }
    // Whether a renderer takes the commands; without one the interface builds none.
    static bool hasRenderer() { return renderer(); }
    static void SetRenderer(bool present) { renderer() = present; }

private:
    static bool& renderer() {
        static bool present = false;
        return present;
    }
};
