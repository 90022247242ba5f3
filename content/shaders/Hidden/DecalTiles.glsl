// Many small marks in one pass over the screen tiles they reach: the renderer sorts the marks into
// tiles and draws a quad over each run of tiles that list any, and each pixel there tries only the
// marks of its tile, blending them in order. The marks share the
// material's _MainTex and _AngleFade; each brings its own colour (its material's _BaseColor,
// its fade in the alpha), so marks of many colours of one texture draw together.
// What a pixel's marks add up to is kept, with the depth and normal it was worked out for: while
// the marks and the view stay, a pixel whose depth and normal are those kept takes the kept sum
// instead of trying its marks again.
#pragma blend premultiplied
#pragma zwrite off
#pragma ztest always
#pragma cull off
#include "Common.glsl"
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform float _AngleFade = 0.3;
uniform samplerBuffer ng_DecalData;    // four texels a mark: the rows of world-to-box, its colour
uniform usamplerBuffer ng_DecalTiles;  // per tile: its first entry in the list and how many
uniform usamplerBuffer ng_DecalList;   // tile after tile: a mark's number and its pixels in the tile (x0, y0, x1, y1, 4 bits each)
uniform int ng_DecalTilesX;
uniform int ng_DecalTileShift;     // tiles are 2^shift pixels a side
uniform sampler2D ng_DecalKept;     // last time's sum of marks at each pixel
uniform sampler2D ng_DecalKeptKey;  // and the normal (xyz) and depth (w) it was worked out for
uniform int ng_DecalReuse;          // 1 when the marks and the view are those of the kept sums
#ifdef VERTEX
layout(location = 4) in vec4 ng_TileRun;  // pixels x0, y0, x1, y1 of a run of tiles with marks
void main() {
    vec2 corner = vec2((gl_VertexID & 1) != 0 ? ng_TileRun.z : ng_TileRun.x, (gl_VertexID & 2) != 0 ? ng_TileRun.w : ng_TileRun.y);
    gl_Position = vec4(corner * ng_ScreenParams.zw * 2.0 - 1.0, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 fragColor;
layout(location = 2) out vec4 keptColor;
layout(location = 3) out vec4 keptKey;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 tile = pixel >> ng_DecalTileShift;
    uvec2 h = texelFetch(ng_DecalTiles, tile.y * ng_DecalTilesX + tile.x).rg;
    // Whole 2x2 pixel groups leave together (tiles are even), so derivatives below stay sound.
    if (h.y == 0u) discard;
    uvec2 local = uvec2(pixel & ((1 << ng_DecalTileShift) - 1));
    vec2 uv = gl_FragCoord.xy * ng_ScreenParams.zw;
    float d = texelFetch(_CameraDepthTexture, pixel, 0).r;
    vec4 wpos = vec4(ng_WorldFromDepth(uv, d), 1.0);
    vec3 n = normalize(cross(dFdx(wpos.xyz), dFdy(wpos.xyz)));
    // Every pixel of the runs writes its sum and key (the sky an empty one), so no older sum stays kept.
    vec4 key = vec4(n, d);
    bool kept = ng_DecalReuse != 0 && texelFetch(ng_DecalKeptKey, pixel, 0) == key;
    vec4 acc = kept ? texelFetch(ng_DecalKept, pixel, 0) : vec4(0.0);
    uint marks = kept || d >= 1.0 ? 0u : h.y;
    for (uint i = 0u; i < marks; ++i) {
        uvec2 e = texelFetch(ng_DecalList, int(h.x + i)).rg;
        if (local.x < (e.y & 15u) || local.y < ((e.y >> 4) & 15u) || local.x >= ((e.y >> 8) & 15u) || local.y >= (e.y >> 12)) continue;
        int m = int(e.x) * 4;
        vec4 r2 = texelFetch(ng_DecalData, m + 2);
        vec3 p = vec3(dot(texelFetch(ng_DecalData, m), wpos), dot(texelFetch(ng_DecalData, m + 1), wpos), dot(r2, wpos));
        if (any(greaterThan(abs(p), vec3(0.5)))) continue;
        float facing = abs(dot(n, normalize(r2.xyz)));
        float fade = clamp((facing - _AngleFade * 0.5) / max(_AngleFade, 1e-3), 0.0, 1.0);
        vec4 c = textureLod(_MainTex, p.xy + 0.5, 0.0) * texelFetch(ng_DecalData, m + 3);
        float a = clamp(c.a * fade, 0.0, 1.0);
        acc = vec4(c.rgb * a, a) + acc * (1.0 - a);
    }
    fragColor = acc;
    keptColor = acc;
    keptKey = key;
}
#endif
