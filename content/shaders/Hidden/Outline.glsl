// Draws the outline colour around the pixels marked in the mask (the renderers on layer 8):
// a pixel outside the mask within _OutlineWidth pixels of it.
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Fullscreen.glsl"
uniform sampler2D _OutlineMask;
uniform vec4 _OutlineColor = vec4(1.0, 0.85, 0.3, 1.0);
uniform float _OutlineWidth = 1.0;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() {
    ivec2 size = textureSize(_OutlineMask, 0);
    ivec2 p = ivec2(v_UV * vec2(size));
    if (texelFetch(_OutlineMask, p, 0).r > 0.5) discard;
    int w = int(_OutlineWidth + 0.5);
    for (int y = -w; y <= w; ++y)
        for (int x = -w; x <= w; ++x) {
            ivec2 q = clamp(p + ivec2(x, y), ivec2(0), size - 1);
            if (texelFetch(_OutlineMask, q, 0).r > 0.5) {
                fragColor = _OutlineColor;
                return;
            }
        }
    discard;
}
#endif
