#include "Retro/LitBody.glsl"
