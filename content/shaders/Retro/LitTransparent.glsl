#pragma queue Transparent
#pragma blend alpha
#pragma zwrite off
#include "Retro/LitBody.glsl"
