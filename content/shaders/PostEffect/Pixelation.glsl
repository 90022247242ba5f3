// Big pixels and few colours: the image is sampled on a grid of _WidthPixelation by
// _HeightPixelation cells and each channel rounded to _ColorPrecision steps.
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Fullscreen.glsl"
uniform sampler2D _MainTex;
uniform float _WidthPixelation = 512.0;
uniform float _HeightPixelation = 512.0;
uniform float _ColorPrecision = 32.0;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 cells = max(vec2(_WidthPixelation, _HeightPixelation), vec2(1.0));
    vec2 uv = (floor(v_UV * cells) + 0.5) / cells;
    vec4 c = texture(_MainTex, uv);
    float steps = max(_ColorPrecision, 1.0);
    fragColor = vec4(floor(c.rgb * steps + 0.5) / steps, c.a);
}
#endif
