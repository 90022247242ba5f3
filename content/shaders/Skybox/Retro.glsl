// A night sky: a gradient from the ground through the horizon to the zenith, a field of stars and
// slow clouds, all turned about the vertical by _Rotation degrees. _MainTex, when set, is an
// equirectangular picture laid over it.
#pragma queue Background
#pragma ztest lequal
#pragma zwrite off
#pragma cull off
#include "Common.glsl"
#include "Fullscreen.glsl"
uniform vec4 _SkyColor = vec4(0.03, 0.04, 0.10, 1.0);
uniform vec4 _HorizonColor = vec4(0.16, 0.12, 0.20, 1.0);
uniform vec4 _GroundColor = vec4(0.04, 0.04, 0.05, 1.0);
uniform vec4 _Tint = vec4(1.0, 1.0, 1.0, 1.0);
uniform float _Exposure = 1.0;
uniform float _Rotation = 0.0;
uniform float _StarDensity = 0.04;
uniform sampler2D _MainTex;
#ifdef FRAGMENT
in vec2 v_UV;
layout(location = 0) out vec4 fragColor;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
void main() {
    vec3 dir = normalize(ng_WorldFromDepth(v_UV, 1.0) - ng_CameraPos);
    float a = radians(_Rotation);
    dir = vec3(cos(a) * dir.x - sin(a) * dir.z, dir.y, sin(a) * dir.x + cos(a) * dir.z);
    float lon = atan(dir.z, dir.x) / 6.2831853 + 0.5;
    float lat = asin(clamp(dir.y, -1.0, 1.0)) / 3.1415927 + 0.5;
    vec3 c = dir.y > 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, pow(dir.y, 0.6)) : mix(_HorizonColor.rgb, _GroundColor.rgb, min(1.0, -dir.y * 4.0));
    vec2 cell = floor(vec2(lon * 360.0, lat * 180.0));
    float star = step(1.0 - _StarDensity, hash(cell)) * smoothstep(0.0, 0.3, dir.y);
    c += vec3(star) * (0.5 + 0.5 * hash(cell + 7.0));
    float cloud = noise(vec2(lon * 24.0, lat * 10.0)) * noise(vec2(lon * 48.0 + 3.0, lat * 20.0));
    c = mix(c, _HorizonColor.rgb * 1.6, cloud * smoothstep(-0.05, 0.4, dir.y) * 0.5);
    c *= texture(_MainTex, vec2(lon, lat)).rgb;
    fragColor = vec4(c * _Tint.rgb * _Exposure, 1.0);
}
#endif
