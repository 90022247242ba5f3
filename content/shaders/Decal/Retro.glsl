// Marks projected into the scene (sauce, marker strokes): each instance is a box; a pixel of the
// scene inside the box takes the texture at its position across the box, faded where the surface
// turns away from the projection. _DrawOrder orders materials: higher draws on top.
#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#pragma ztest always
#pragma cull front
#include "Common.glsl"
uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform float _DrawOrder = 0.0;
uniform float _AngleFade = 0.3;
#ifdef VERTEX
layout(location = 4) in mat4 ng_BoxToWorld;
layout(location = 8) in vec4 ng_WorldToBox0;
layout(location = 9) in vec4 ng_WorldToBox1;
layout(location = 10) in vec4 ng_WorldToBox2;
layout(location = 11) in vec4 ng_DecalParams;  // fade
flat out vec4 v_Row0;
flat out vec4 v_Row1;
flat out vec4 v_Row2;
flat out float v_Fade;
void main() {
    v_Row0 = ng_WorldToBox0;
    v_Row1 = ng_WorldToBox1;
    v_Row2 = ng_WorldToBox2;
    v_Fade = ng_DecalParams.x;
    gl_Position = ng_MatrixVP * (ng_BoxToWorld * vec4(ng_Position, 1.0));
}
#endif
#ifdef FRAGMENT
flat in vec4 v_Row0;
flat in vec4 v_Row1;
flat in vec4 v_Row2;
flat in float v_Fade;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy * ng_ScreenParams.zw;
    float d = texture(_CameraDepthTexture, uv).r;
    vec4 wpos = vec4(ng_WorldFromDepth(uv, d), 1.0);
    vec3 n = normalize(cross(dFdx(wpos.xyz), dFdy(wpos.xyz)));
    vec3 p = vec3(dot(v_Row0, wpos), dot(v_Row1, wpos), dot(v_Row2, wpos));
    if (d >= 1.0 || any(greaterThan(abs(p), vec3(0.5)))) discard;
    // The third row of world-to-box points along the projection.
    float facing = abs(dot(n, normalize(v_Row2.xyz)));
    float fade = clamp((facing - _AngleFade * 0.5) / max(_AngleFade, 1e-3), 0.0, 1.0);
    vec4 c = texture(_MainTex, p.xy + 0.5) * _BaseColor;
    fragColor = vec4(c.rgb, c.a * v_Fade * fade);
}
#endif
