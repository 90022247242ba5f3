#pragma queue AlphaTest
#define NG_CUTOUT
#include "Retro/LitBody.glsl"
