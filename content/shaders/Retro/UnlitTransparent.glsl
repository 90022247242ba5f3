#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#define NG_UNLIT
#include "Retro/LitBody.glsl"
