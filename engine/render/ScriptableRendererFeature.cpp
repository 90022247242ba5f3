/*
 * Registers the feature base type with isActive as its content field.
 */
#include "engine/render/ScriptableRendererFeature.h"

#include "engine/data/Reflect.h"

NG_TYPE(ScriptableRendererFeature, Component) { t.Field("isActive", &ScriptableRendererFeature::isActive); }
