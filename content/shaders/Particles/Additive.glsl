// Glowing particles (sparks, steam in light): added to the scene.
#pragma queue Transparent
#pragma blend additive
#pragma zwrite off
#pragma cull off
#include "Common.glsl"
uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D _MainTex;
#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = ng_UV;
    v_Color = ng_Color * _BaseColor;
    gl_Position = ng_MatrixVP * vec4(ng_Position, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color;
    fragColor = vec4(c.rgb * c.a, c.a);
}
#endif
