// The diner's surfaces: light computed per vertex, small point-sampled textures, and, when a
// material asks for them, vertices snapped to a coarse grid and affine (unwarped) texturing.
#include "Common.glsl"

uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);
uniform vec4 _EmissionColor = vec4(0.0, 0.0, 0.0, 0.0);
uniform float _SnapResolution = 0.0;
uniform float _AffineAmount = 0.0;
uniform float _Cutoff = 0.5;

#ifdef VERTEX
out vec3 v_Light;
out vec4 v_Color;
out vec2 v_UV;
noperspective out vec2 v_UVAffine;
void main() {
    vec4 wpos = ng_ObjectToWorld * vec4(ng_Position, 1.0);
    vec3 n = normalize(mat3(ng_NormalMatrix) * ng_Normal);
#ifdef NG_UNLIT
    v_Light = vec3(1.0);
#else
    v_Light = ng_VertexLight(wpos.xyz, n);
#endif
    v_Color = ng_Color * _BaseColor;
    vec2 uv = ng_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_UV = uv;
    v_UVAffine = uv;
    gl_Position = ng_SnapVertex(ng_MatrixVP * wpos, _SnapResolution);
}
#endif

#ifdef FRAGMENT
in vec3 v_Light;
in vec4 v_Color;
in vec2 v_UV;
noperspective in vec2 v_UVAffine;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 uv = mix(v_UV, v_UVAffine, clamp(_AffineAmount, 0.0, 1.0));
    vec4 c = texture(_MainTex, uv) * v_Color;
#ifdef NG_CUTOUT
    if (c.a < _Cutoff) discard;
#endif
    fragColor = vec4(c.rgb * v_Light + _EmissionColor.rgb, c.a);
}
#endif
