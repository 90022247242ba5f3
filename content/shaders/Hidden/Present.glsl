// Puts a camera's finished image into its rectangle of the window, each window pixel taking the
// image's pixel under its centre (the big pixels are the look). A draw instead of a framebuffer
// blit: the software driver builds a blit's shader anew in every process, while this program's
// compiled form comes from the driver's shader cache.
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Fullscreen.glsl"
uniform sampler2D _MainTex;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() {
    ivec2 size = textureSize(_MainTex, 0);
    fragColor = texelFetch(_MainTex, clamp(ivec2(v_UV * vec2(size)), ivec2(0), size - 1), 0);
}
#endif
