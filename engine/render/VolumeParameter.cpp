/*
 * Reads volume parameters from content in either of their two forms. The macro stamps out one
 * FieldCodec reader per supported type, all forwarding to the ReadParameter template.
 */
#include "engine/render/VolumeParameter.h"

#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"

namespace {
template <class T> bool ReadParameter(VolumeParameter<T>& p, const nlohmann::json& j, LoadContext& ctx) {
    // Any object is taken as the wrapped form, so a bare value must be some other JSON type.
    if (!j.is_object()) {
        if (!FieldCodec<T>::Read(p.value, j, ctx)) return false;
        p.overrideState = true;
        return true;
    }
    // Naming a parameter is enough to override: {"value": 5} overrides, while {"override": false}
    // keeps the existing value and switches it off. The flag is stored only after all keys have
    // been read without error.
    bool overrides = true;
    for (auto& [k, v] : j.items()) {
        LoadContext::Scope s(ctx, k);
        if (k == "value") {
            if (!FieldCodec<T>::Read(p.value, v, ctx)) return false;
        } else if (k == "override") {
            if (!FieldCodec<bool>::Read(overrides, v, ctx)) return false;
        } else {
            return ctx.Fail("a volume parameter is a value or {\"value\", \"override\"}");
        }
    }
    p.overrideState = overrides;
    return true;
}
}  // namespace

#define NG_DEFINE_VOLUME_PARAMETER_FIELD(T)                                                          \
    bool FieldCodec<VolumeParameter<T>, void>::Read(VolumeParameter<T>& p, const nlohmann::json& j, \
                                                    LoadContext& ctx) {                            \
        return ReadParameter(p, j, ctx);                                                             \
    }
NG_DEFINE_VOLUME_PARAMETER_FIELD(int)
NG_DEFINE_VOLUME_PARAMETER_FIELD(float)
NG_DEFINE_VOLUME_PARAMETER_FIELD(bool)
NG_DEFINE_VOLUME_PARAMETER_FIELD(Color)
NG_DEFINE_VOLUME_PARAMETER_FIELD(Vector2)
NG_DEFINE_VOLUME_PARAMETER_FIELD(Vector3)
NG_DEFINE_VOLUME_PARAMETER_FIELD(Vector4)
