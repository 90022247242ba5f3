/*
 * Turns quads and triangles in element space into coloured vertices inside a list of draw
 * commands. Quad and Triangle fade the colour, get a command from Batch and pass their corners
 * through Emit; Rect ends in Quad. The public fields are read at the time of the call, so matrix,
 * alpha, clip and world must be set before drawing.
 */
#include "engine/ui/UIDrawContext.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

uint32_t UIDrawContext::Pack(const Color& c) {
    // Clamping first keeps a channel within its byte: 0.5 becomes 128 and 1.7 becomes 255. Red
    // takes the lowest byte.
    auto b = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// The returned reference lasts only until out_ grows, so finish emitting before the next Batch
// call.
DrawCmd2D& UIDrawContext::Batch(const Image* texture, bool alphaTexture) {
    if (!out_.empty()) {
        // Only the last command can be extended; joining an earlier one would change the drawing
        // order.
        DrawCmd2D& last = out_.back();
        bool sameClip = last.clip == clip &&
                        (!clip || (last.clipX == clipRect.x && last.clipW == clipRect.width && last.clipH == clipRect.height &&
                                   last.clipY == Canvas::screenSize().y - clipRect.yMax()));
        bool sameSpace = last.worldSpace == world && (!world || std::equal(last.world.m, last.world.m + 16,
                                                                          worldMatrix.m));
        // The size is tested before vertices are added, so a command can end slightly above 60000.
        if (last.texture == texture && last.alphaTexture == alphaTexture && sameClip && sameSpace &&
            last.vertices.size() < 60000)
            return last;
    }
    DrawCmd2D cmd;
    cmd.texture = texture;
    cmd.alphaTexture = alphaTexture;
    cmd.worldSpace = world;
    cmd.world = worldMatrix;
    cmd.clip = clip;
    if (clip) {
        cmd.clipX = clipRect.x;
        cmd.clipY = Canvas::screenSize().y - clipRect.yMax();
        cmd.clipW = clipRect.width;
        cmd.clipH = clipRect.height;
    }
    out_.push_back(std::move(cmd));
    return out_.back();
}

void UIDrawContext::Emit(DrawCmd2D& cmd, Vector2 p, Vector2 uv, uint32_t rgba) {
    Vector2 q = matrix * p;
    Vertex2D v;
    v.x = q.x;
    // On a screen 1080 high, y = 100 becomes 980.
    v.y = world ? q.y : Canvas::screenSize().y - q.y;
    v.u = uv.x;
    v.v = uv.y;
    v.rgba = rgba;
    cmd.vertices.push_back(v);
}

void UIDrawContext::Quad(const Vector2 p[4], const Vector2 uv[4], const Color& c, const Image* texture, bool alphaTexture) {
    Color col = c;
    col.a *= alpha;
    // Leaving before Batch avoids adding an empty command.
    if (col.a <= 0) return;
    uint32_t rgba = Pack(col);
    DrawCmd2D& cmd = Batch(texture, alphaTexture);
    // Two triangles share the diagonal from corner 0 to corner 2, written as six vertices without
    // an index list.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int i : idx) Emit(cmd, p[i], uv[i], rgba);
}

void UIDrawContext::Triangle(const Vector2 p[3], const Vector2 uv[3], const Color& c, const Image* texture, bool alphaTexture) {
    Color col = c;
    col.a *= alpha;
    if (col.a <= 0) return;
    uint32_t rgba = Pack(col);
    DrawCmd2D& cmd = Batch(texture, alphaTexture);
    for (int i = 0; i < 3; ++i) Emit(cmd, p[i], uv[i], rgba);
}

void UIDrawContext::Rect(const UIRect& r, const Color& c, const Image* texture, UIRect uv) {
    Vector2 p[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    // uv rect is y up like the element; the image's top row is v = 0.
    Vector2 t[4] = {{uv.x, 1 - uv.y}, {uv.x, 1 - uv.yMax()}, {uv.xMax(), 1 - uv.yMax()}, {uv.xMax(), 1 - uv.y}};
    Quad(p, t, c, texture, false);
}
