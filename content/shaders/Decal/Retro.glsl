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
layout(location = 8) in mat4 ng_WorldToBox;
layout(location = 12) in vec4 ng_DecalParams;
flat out mat4 v_WorldToBox;
flat out vec3 v_Axis;
flat out vec4 v_Params;
void main() {
    v_WorldToBox = ng_WorldToBox;
    v_Axis = normalize(ng_BoxToWorld[2].xyz);
    v_Params = ng_DecalParams;
    gl_Position = ng_MatrixVP * (ng_BoxToWorld * vec4(ng_Position, 1.0));
}
#endif
#ifdef FRAGMENT
flat in mat4 v_WorldToBox;
flat in vec3 v_Axis;
flat in vec4 v_Params;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy * ng_ScreenParams.zw;
    float d = texture(_CameraDepthTexture, uv).r;
    if (d >= 1.0) discard;
    vec3 wpos = ng_WorldFromDepth(uv, d);
    vec3 p = (v_WorldToBox * vec4(wpos, 1.0)).xyz;
    if (any(greaterThan(abs(p), vec3(0.5)))) discard;
    vec3 n = normalize(cross(dFdx(wpos), dFdy(wpos)));
    float facing = abs(dot(n, v_Axis));
    float fade = clamp((facing - _AngleFade * 0.5) / max(_AngleFade, 1e-3), 0.0, 1.0);
    vec4 c = texture(_MainTex, p.xy + 0.5) * _BaseColor;
    fragColor = vec4(c.rgb, c.a * v_Params.x * fade);
}
#endif
