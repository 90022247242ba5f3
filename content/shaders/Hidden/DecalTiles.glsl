// Many small marks of one decal material in one full-screen pass: the renderer sorts the marks
// into screen tiles, and each pixel tries only the marks of its tile, blending them in order.
// The material's _BaseColor, _MainTex and _AngleFade apply as in Decal/Retro.
#pragma blend premultiplied
#pragma zwrite off
#pragma ztest always
#pragma cull off
#include "Common.glsl"
#include "Fullscreen.glsl"
uniform vec4 _BaseColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform float _AngleFade = 0.3;
uniform samplerBuffer ng_DecalData;    // five texels a mark: the rows of world-to-box, its pixel rectangle, its fade
uniform usamplerBuffer ng_DecalTiles;  // per tile: its first entry in the list and how many
uniform usamplerBuffer ng_DecalList;   // mark numbers, tile after tile
uniform int ng_DecalTilesX;
uniform int ng_DecalTileSize;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy * ng_ScreenParams.zw;
    float d = texture(_CameraDepthTexture, uv).r;
    vec4 wpos = vec4(ng_WorldFromDepth(uv, d), 1.0);
    vec3 n = normalize(cross(dFdx(wpos.xyz), dFdy(wpos.xyz)));
    ivec2 tile = ivec2(gl_FragCoord.xy) / ng_DecalTileSize;
    uvec2 h = texelFetch(ng_DecalTiles, tile.y * ng_DecalTilesX + tile.x).rg;
    if (h.y == 0u || d >= 1.0) discard;
    vec4 acc = vec4(0.0);
    for (uint i = 0u; i < h.y; ++i) {
        int m = int(texelFetch(ng_DecalList, int(h.x + i)).r) * 5;
        vec4 r = texelFetch(ng_DecalData, m + 3);
        if (gl_FragCoord.x < r.x || gl_FragCoord.x > r.z || gl_FragCoord.y < r.y || gl_FragCoord.y > r.w) continue;
        vec4 r2 = texelFetch(ng_DecalData, m + 2);
        vec3 p = vec3(dot(texelFetch(ng_DecalData, m), wpos), dot(texelFetch(ng_DecalData, m + 1), wpos), dot(r2, wpos));
        if (any(greaterThan(abs(p), vec3(0.5)))) continue;
        float facing = abs(dot(n, normalize(r2.xyz)));
        float fade = clamp((facing - _AngleFade * 0.5) / max(_AngleFade, 1e-3), 0.0, 1.0);
        vec4 c = textureLod(_MainTex, p.xy + 0.5, 0.0) * _BaseColor;
        float a = clamp(c.a * texelFetch(ng_DecalData, m + 4).x * fade, 0.0, 1.0);
        acc = vec4(c.rgb * a, a) + acc * (1.0 - a);
    }
    if (acc.a <= 0.0) discard;
    fragColor = acc;
}
#endif
