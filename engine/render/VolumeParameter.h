#pragma once
#include <nlohmann/json_fwd.hpp>
#include <type_traits>

#include "engine/core/Math.h"

class LoadContext;
class CopyContext;
template <class T, class> struct FieldCodec;

// A setting of a volume record: a value and whether this record overrides it. When volumes blend
// into the stack only overridden parameters take part; the others keep the record's default.
class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;
    bool overrideState = false;

    // value = lerp(from, to, t) for numbers and colours; the others switch to `to` when t > 0.
    virtual void Interp(const VolumeParameterBase& from, const VolumeParameterBase& to, float t) = 0;
    virtual void SetValueFrom(const VolumeParameterBase& other) = 0;
};

template <class T>
class VolumeParameter : public VolumeParameterBase {
public:
    T value{};

    VolumeParameter() = default;
    explicit VolumeParameter(T v, bool overrides = false) : value(v) { overrideState = overrides; }

    void Override(T v) {
        overrideState = true;
        value = v;
    }

    void Interp(const VolumeParameterBase& from, const VolumeParameterBase& to, float t) override {
        const T& a = static_cast<const VolumeParameter&>(from).value;
        const T& b = static_cast<const VolumeParameter&>(to).value;
        if constexpr (std::is_same_v<T, float>) value = a + (b - a) * t;
        else if constexpr (std::is_same_v<T, int>) value = int(float(a) + float(b - a) * t);
        else if constexpr (std::is_same_v<T, Color>) value = Color::LerpUnclamped(a, b, t);
        else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>)
            value = T::LerpUnclamped(a, b, t);
        else value = t > 0 ? b : a;
    }
    void SetValueFrom(const VolumeParameterBase& other) override { value = static_cast<const VolumeParameter&>(other).value; }
};

using IntParameter = VolumeParameter<int>;
using FloatParameter = VolumeParameter<float>;
using BoolParameter = VolumeParameter<bool>;
using ColorParameter = VolumeParameter<Color>;
using Vector2Parameter = VolumeParameter<Vector2>;
using Vector3Parameter = VolumeParameter<Vector3>;
using Vector4Parameter = VolumeParameter<Vector4>;

// Content writes a parameter as its bare value (which overrides) or {"value": v, "override": b}.
#define NG_DECLARE_VOLUME_PARAMETER_FIELD(T)                                                        \
    template <> struct FieldCodec<VolumeParameter<T>, void> {                                       \
        static bool Read(VolumeParameter<T>& p, const nlohmann::json& j, LoadContext& ctx);         \
        static void Copy(VolumeParameter<T>& d, const VolumeParameter<T>& s, CopyContext&) {        \
            d.value = s.value;                                                                      \
            d.overrideState = s.overrideState;                                                      \
        }                                                                                           \
    }
NG_DECLARE_VOLUME_PARAMETER_FIELD(int);
NG_DECLARE_VOLUME_PARAMETER_FIELD(float);
NG_DECLARE_VOLUME_PARAMETER_FIELD(bool);
NG_DECLARE_VOLUME_PARAMETER_FIELD(Color);
NG_DECLARE_VOLUME_PARAMETER_FIELD(Vector2);
NG_DECLARE_VOLUME_PARAMETER_FIELD(Vector3);
NG_DECLARE_VOLUME_PARAMETER_FIELD(Vector4);
#undef NG_DECLARE_VOLUME_PARAMETER_FIELD
