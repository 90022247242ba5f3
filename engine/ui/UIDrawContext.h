#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/UIGeometry.h"

struct Image;

// Where graphics put their triangles while the interface is drawn: maps the element's own space
// to the output (window pixels with y down, or world units under a matrix), applies the alpha of
// the canvas groups above and the clip of the masks above, and batches into Draw2D commands.
class UIDrawContext {
public:
    UIDrawContext(std::vector<DrawCmd2D>& out) : out_(out) {}

    // Element space -> output. For screen output: screen pixels y up, flipped at emission.
    Affine2 matrix;
    float alpha = 1;
    float pixelsPerUnit = 1;  // how many screen pixels one unit of the element covers
    bool world = false;
    Matrix4x4 worldMatrix = Matrix4x4::identity();
    bool clip = false;
    UIRect clipRect;  // screen pixels, y up

    // A quad from its corners in element space (lower left, upper left, upper right, lower right).
    // `uv` per corner addresses the image with v = 0 at its top row.
    void Quad(const Vector2 p[4], const Vector2 uv[4], const Color& c, const Image* texture, bool alphaTexture);
    void Rect(const UIRect& r, const Color& c, const Image* texture = nullptr, UIRect uv = {0, 0, 1, 1});
    void Triangle(const Vector2 p[3], const Vector2 uv[3], const Color& c, const Image* texture, bool alphaTexture);

    static uint32_t Pack(const Color& c);

private:
    DrawCmd2D& Batch(const Image* texture, bool alphaTexture);
    void Emit(DrawCmd2D& cmd, Vector2 p, Vector2 uv, uint32_t rgba);
    std::vector<DrawCmd2D>& out_;
};
