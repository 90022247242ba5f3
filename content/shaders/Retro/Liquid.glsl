// Oil, coffee and sauce surfaces: lit like the rest, with slow waves whose height is _WaveHeight
// (times _WaveScale world units) travelling across the surface.
#include "Common.glsl"

uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform float _WaveHeight = 1.0;
uniform float _WaveScale = 0.004;
uniform float _WaveLength = 0.12;
uniform float _WaveSpeed = 1.5;
uniform float _SnapResolution = 0.0;

#ifdef VERTEX
out vec3 v_Light;
out vec4 v_Color;
out vec2 v_UV;
void main() {
    vec4 wpos = ng_ObjectToWorld * vec4(ng_Position, 1.0);
    float k = 6.2831853 / max(_WaveLength, 1e-3);
    float phase = ng_Time.x * _WaveSpeed;
    float wave = sin(wpos.x * k + phase) * cos(wpos.z * k * 0.8 - phase * 0.7);
    wpos.y += wave * _WaveHeight * _WaveScale;
    vec3 n = normalize(mat3(ng_NormalMatrix) * ng_Normal);
    v_Light = ng_VertexLight(wpos.xyz, n);
    v_Color = ng_Color * _BaseColor;
    v_UV = ng_UV * _MainTex_ST.xy + _MainTex_ST.zw + vec2(wave * 0.01);
    gl_Position = ng_SnapVertex(ng_MatrixVP * wpos, _SnapResolution);
}
#endif

#ifdef FRAGMENT
in vec3 v_Light;
in vec4 v_Color;
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(c.rgb * v_Light, c.a);
}
#endif
