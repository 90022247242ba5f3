/*
 * Registers the camera's sky component with material as its content field.
 */
#include "engine/render/Skybox.h"

#include "engine/data/Reflect.h"

NG_TYPE(Skybox, Behaviour) { t.Field("material", &Skybox::material); }
