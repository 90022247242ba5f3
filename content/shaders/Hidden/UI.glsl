// The UI's 2D triangles: texture times vertex colour, or for glyph atlases the vertex colour with
// the texture's alpha as coverage.
#pragma queue Overlay
#pragma blend alpha
#pragma zwrite off
#pragma cull off
uniform mat4 ng_MatrixVP;
uniform mat4 ng_ObjectToWorld;
uniform sampler2D _MainTex;
uniform float _AlphaTexture = 0.0;
#ifdef VERTEX
layout(location = 0) in vec2 ng_Position2D;
layout(location = 1) in vec2 ng_UV2D;
layout(location = 2) in vec4 ng_Color2D;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = ng_UV2D;
    v_Color = ng_Color2D;
    gl_Position = ng_MatrixVP * (ng_ObjectToWorld * vec4(ng_Position2D, 0.0, 1.0));
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(_MainTex, v_UV);
    fragColor = _AlphaTexture > 0.5 ? vec4(v_Color.rgb, v_Color.a * t.a) : t * v_Color;
}
#endif
