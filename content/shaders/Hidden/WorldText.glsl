// Writing in the world (the order board, box labels), drawn over the finished camera image at the
// window's resolution so that the retro passes do not blur it into the scene's big pixels. The
// scene's depth hides it behind nearer things: a fragment farther than the depth texture's
// surface by more than a few millimetres (the texture has the scene's coarser pixels) is dropped.
#pragma queue Overlay
#pragma blend alpha
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Vertex2D.glsl"
uniform vec4 ng_ScreenParams;
uniform vec4 ng_ZBufferParams;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform float _AlphaTexture = 0.0;
uniform vec4 _ViewOrigin = vec4(0.0, 0.0, 0.0, 0.0);
#ifdef FRAGMENT
in vec2 v_UV;
in vec4 v_Color;
layout(location = 0) out vec4 fragColor;
float eyeDepth(float d) {
    float n = ng_ZBufferParams.x, f = ng_ZBufferParams.y;
    return 2.0 * n * f / ((f + n) - (d * 2.0 - 1.0) * (f - n));
}
void main() {
    vec2 uv = (gl_FragCoord.xy - _ViewOrigin.xy) * ng_ScreenParams.zw;
    float scene = eyeDepth(texture(_CameraDepthTexture, uv).r);
    float here = eyeDepth(gl_FragCoord.z);
    if (here > scene + 0.004 + scene * 0.01) discard;
    vec4 t = texture(_MainTex, v_UV);
    fragColor = _AlphaTexture > 0.5 ? vec4(v_Color.rgb, v_Color.a * t.a) : t * v_Color;
}
#endif
