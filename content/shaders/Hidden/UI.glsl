// The UI's 2D triangles: texture times vertex colour, or for glyph atlases the vertex colour with
// the texture's alpha as coverage.
#pragma queue Overlay
#pragma blend alpha
#pragma zwrite off
#pragma cull off
#include "Vertex2D.glsl"
uniform sampler2D _MainTex;
uniform float _AlphaTexture = 0.0;
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(_MainTex, v_UV);
    fragColor = _AlphaTexture > 0.5 ? vec4(v_Color.rgb, v_Color.a * t.a) : t * v_Color;
}
#endif
