// The vertex stage of 2D triangles (the interface's, and writing placed in the world): a position
// through the object and view matrices, the uv and the vertex colour handed on (as v_UV and v_Color).
uniform mat4 ng_MatrixVP;
uniform mat4 ng_ObjectToWorld;
#ifdef VERTEX
layout(location = 0) in vec2 ng_Position2D;
layout(location = 1) in vec2 ng_UV2D;
layout(location = 2) in vec4 ng_Color2D;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_UV = ng_UV2D;
    v_Color = ng_Color2D;
    gl_Position = ng_MatrixVP * (ng_ObjectToWorld * vec4(ng_Position2D, 0.0, 1.0));
}
#endif
