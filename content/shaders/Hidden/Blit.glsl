// Copies _MainTex into the target.
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Fullscreen.glsl"
uniform sampler2D _MainTex;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_UV); }
#endif
