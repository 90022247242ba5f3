// Ordered dithering: every channel is cut to _DitherThreshold steps, with the step chosen by a
// repeating threshold pattern so that gradients turn into the familiar cross-hatch.
// _PatternIndex: 0 Bayer 2x2, 1 Bayer 4x4, 2 Bayer 8x8, 3 diagonal lines, 4 dots.
// _DitherScale is the size of a pattern cell in pixels; _DitherStrength how far the pattern moves a
// colour (1: up to half a step either way).
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Fullscreen.glsl"
uniform sampler2D _MainTex;
uniform vec4 ng_ScreenParams;
uniform int _PatternIndex = 0;
uniform float _DitherThreshold = 512.0;
uniform float _DitherStrength = 1.0;
uniform float _DitherScale = 2.0;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
// The Bayer matrix of size 2^levels: the 2x2 pattern at the finest scale weighs most.
float bayerN(ivec2 p, int levels) {
    float total = pow(4.0, float(levels));
    float place = total / 4.0, v = 0.0;
    for (int i = 0; i < levels; ++i) {
        ivec2 q = (p >> i) & 1;
        v += float(((q.x ^ q.y) << 1) | q.x) * place;
        place /= 4.0;
    }
    return (v + 0.5) / total;
}
float pattern(ivec2 p, int index) {
    if (index <= 0) return bayerN(p, 1);
    if (index == 1) return bayerN(p, 2);
    if (index == 2) return bayerN(p, 3);
    if (index == 3) return (float((p.x + p.y) & 3) + 0.5) / 4.0;
    vec2 c = vec2(p & 3) - 1.5;
    return clamp(length(c) / 2.2, 0.0, 1.0);
}
void main() {
    vec4 c = texture(_MainTex, v_UV);
    float levels = max(_DitherThreshold, 1.0);
    ivec2 cell = ivec2(floor(v_UV * ng_ScreenParams.xy / max(_DitherScale, 1.0)));
    float d = pattern(cell, _PatternIndex) - 0.5;
    vec3 q = floor(c.rgb * levels + d * _DitherStrength + 0.5) / levels;
    fragColor = vec4(clamp(q, 0.0, 1.0), c.a);
}
#endif
