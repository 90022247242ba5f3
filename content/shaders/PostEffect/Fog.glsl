// Distance and height fog over the image, from the depth texture. Fog starts at _FogNear and
// thickens with distance (_FogDensity per _FogDistance units); everything at _FogFar and beyond,
// the sky included, is fully fogged. It thins with height above the ground: at height h it is
// scaled by 1 / (1 + h * _FogAltScale / _FogThinning). Noise of _NoiseScale (cells per 100 units)
// and _NoiseStrength breaks it up. The fog colour's alpha is its opacity.
#pragma ztest always
#pragma zwrite off
#pragma cull off
#include "Common.glsl"
#include "Fullscreen.glsl"
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform float _FogDensity = 1.0;
uniform float _FogDistance = 10.0;
uniform vec4 _FogColor = vec4(1.0, 1.0, 1.0, 1.0);
uniform float _FogNear = 1.0;
uniform float _FogFar = 100.0;
uniform float _FogAltScale = 10.0;
uniform float _FogThinning = 100.0;
uniform float _NoiseScale = 100.0;
uniform float _NoiseStrength = 0.05;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
float hash(vec3 p) { return fract(sin(dot(p, vec3(127.1, 311.7, 74.7))) * 43758.5453); }
float noise(vec3 p) {
    vec3 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    float a = mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y);
    float b = mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y);
    return mix(a, b, f.z);
}
void main() {
    vec4 c = texture(_MainTex, v_UV);
    float d = texture(_CameraDepthTexture, v_UV).r;
    vec3 wpos = ng_WorldFromDepth(v_UV, d);
    float dist = d >= 1.0 ? max(_FogFar, ng_ZBufferParams.y) : distance(wpos, ng_CameraPos);
    float beyond = max(dist - _FogNear, 0.0);
    float fog = 1.0 - exp(-_FogDensity * beyond / max(_FogDistance, 1e-4));
    float height = max(wpos.y, 0.0);
    fog /= 1.0 + height * _FogAltScale / max(_FogThinning, 1e-4);
    fog = max(fog, smoothstep(_FogFar * 0.8, _FogFar, dist));
    float n = noise(wpos * _NoiseScale * 0.01 + vec3(ng_Time.x * 0.2, 0.0, ng_Time.x * 0.1)) - 0.5;
    fog = clamp(fog + n * _NoiseStrength * 2.0, 0.0, 1.0) * (dist > _FogNear ? 1.0 : 0.0);
    fragColor = vec4(mix(c.rgb, _FogColor.rgb, fog * clamp(_FogColor.a, 0.0, 1.0)), c.a);
}
#endif
