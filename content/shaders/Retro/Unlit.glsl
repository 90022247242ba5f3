#define NG_UNLIT
#include "Retro/LitBody.glsl"
