// What the renderer sets for every draw. View space looks down +Z (the game's left-handed axes).
#if defined(VERTEX) && defined(NG_INSTANCED)
// Many copies of a mesh in one draw: each instance brings its own two matrices.
layout(location = 4) in mat4 ng_InstanceToWorld;
layout(location = 8) in mat4 ng_InstanceNormalMatrix;
#define ng_ObjectToWorld ng_InstanceToWorld
#define ng_NormalMatrix ng_InstanceNormalMatrix
#else
uniform mat4 ng_ObjectToWorld;
uniform mat4 ng_NormalMatrix;    // inverse transpose of ng_ObjectToWorld
#endif
uniform mat4 ng_MatrixV;
uniform mat4 ng_MatrixP;
uniform mat4 ng_MatrixVP;
uniform mat4 ng_MatrixInvVP;
uniform vec3 ng_CameraPos;
uniform vec4 ng_ScreenParams;    // target width, height, 1 / width, 1 / height
uniform vec4 ng_ZBufferParams;   // near, far
uniform vec4 ng_Time;            // seconds, seconds / 20, sin, cos
uniform vec4 ng_Ambient;
uniform int ng_LightCount;
uniform vec4 ng_LightPos[8];     // xyz position, w kind: 0 directional, 1 point, 2 spot
uniform vec4 ng_LightDir[8];     // xyz direction the light travels, w cosine of the spot's half angle
uniform vec4 ng_LightColor[8];   // rgb colour times intensity, w range

#ifdef VERTEX
layout(location = 0) in vec3 ng_Position;
layout(location = 1) in vec3 ng_Normal;
layout(location = 2) in vec2 ng_UV;
layout(location = 3) in vec4 ng_Color;
#endif

// Lighting at a vertex: the ambient term plus every light the object was given.
vec3 ng_VertexLight(vec3 wpos, vec3 n) {
    vec3 c = ng_Ambient.rgb;
    for (int i = 0; i < ng_LightCount; ++i) {
        vec4 p = ng_LightPos[i];
        vec3 col = ng_LightColor[i].rgb;
        if (p.w < 0.5) {
            c += col * max(0.0, dot(n, -ng_LightDir[i].xyz));
            continue;
        }
        vec3 d = p.xyz - wpos;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float att = clamp(1.0 - dist / max(ng_LightColor[i].w, 1e-4), 0.0, 1.0);
        att *= att;
        if (p.w > 1.5) {
            float outer = ng_LightDir[i].w;
            float cosAng = dot(-l, ng_LightDir[i].xyz);
            att *= clamp((cosAng - outer) / max(1e-3, (1.0 - outer) * 0.3), 0.0, 1.0);
        }
        c += col * max(0.0, dot(n, l)) * att;
    }
    return c;
}

// Snaps a clip-space position to a grid `steps` cells high, the jitter of old consoles.
vec4 ng_SnapVertex(vec4 clip, float steps) {
    if (steps <= 0.0 || clip.w <= 0.0) return clip;
    vec2 grid = vec2(steps * ng_ScreenParams.x / ng_ScreenParams.y, steps) * 0.5;
    clip.xy = floor(clip.xy / clip.w * grid + 0.5) / grid * clip.w;
    return clip;
}

// Distance along the view axis of a depth-buffer value.
float ng_LinearEyeDepth(float d) {
    float n = ng_ZBufferParams.x, f = ng_ZBufferParams.y;
    float z = d * 2.0 - 1.0;
    return 2.0 * n * f / ((f + n) - z * (f - n));
}

// The world position seen at a screen uv with a depth-buffer value.
vec3 ng_WorldFromDepth(vec2 uv, float d) {
    vec4 p = ng_MatrixInvVP * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    return p.xyz / p.w;
}
