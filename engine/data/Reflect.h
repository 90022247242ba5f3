#pragma once
// Type registration for components and nested records, and the codecs that read fields from
// content and copy them for Instantiate.
//
//   NG_TYPE(Customer, TriggerObject) {
//       t.Field("speed", &Customer::speed);
//       t.Method("OrderCompleted", &Customer::OrderCompleted);
//   }
//   NG_RECORD(OrdedItemNew) { t.Field("objectID", &OrdedItemNew::objectID); }
//   NG_ENUM(GameModes, {{"All", 0}, {"Story", 1}});
#include <array>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/LoadContext.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

template <class T> TypeInfo& TypeInfoOf() {
    static TypeInfo info;
    return info;
}
template <class T> RecordInfo& RecordInfoOf() {
    static RecordInfo info;
    return info;
}

// Names of enum values that content may write instead of numbers.
template <class E> std::vector<std::pair<std::string, int>>& EnumNames() {
    static std::vector<std::pair<std::string, int>> names;
    return names;
}

template <class T, class = void> struct FieldCodec;

namespace reflect_detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type { using type = T; static constexpr size_t n = N; };
template <class T> struct IsEvent : std::false_type {};
template <class... A> struct IsEvent<Event<A...>> : std::true_type {};

bool ReadFloats(const nlohmann::json& j, float* out, int min, int max, LoadContext& ctx, const char* what);
bool ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, LoadContext& ctx);
void CopyPersistentCalls(std::vector<PersistentCall>& dst, const std::vector<PersistentCall>& src, CopyContext& ctx);
// Queues a reference for resolution; `assign` stores the target into the field.
bool ReadRef(const nlohmann::json& j, LoadContext& ctx, const std::string& wanted,
             std::function<bool(SceneObject*, const std::string&)> assign);
bool ReadRecord(const RecordInfo* info, void* obj, const nlohmann::json& j, LoadContext& ctx, const char* type);
Component* FindComponentByName(SceneObject* obj, const std::string& type);
}  // namespace reflect_detail

template <> struct FieldCodec<bool> {
    static bool Read(bool& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_boolean()) { v = j.get<bool>(); return true; }
        if (j.is_number_integer() && (j.get<int>() == 0 || j.get<int>() == 1)) { v = j.get<int>() == 1; return true; }
        return ctx.Fail("expected a bool, found " + JsonTypeName(j));
    }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& v, const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (std::is_integral_v<T>) {
            if (j.is_number_integer() || j.is_number_unsigned()) { v = j.get<T>(); return true; }
            if (j.is_number_float() && j.get<double>() == double(static_cast<long long>(j.get<double>()))) {
                v = T(j.get<double>());
                return true;
            }
            return ctx.Fail("expected an integer, found " + JsonTypeName(j));
        } else {
            if (j.is_number()) { v = j.get<T>(); return true; }
            return ctx.Fail("expected a number, found " + JsonTypeName(j));
        }
    }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_number_integer()) { v = E(j.get<int>()); return true; }
        if (j.is_string()) {
            for (auto& [n, val] : EnumNames<E>())
                if (n == j.get<std::string>()) { v = E(val); return true; }
            std::string names;
            for (auto& [n, val] : EnumNames<E>()) names += (names.empty() ? "" : ", ") + n;
            return ctx.Fail("unknown value \"" + j.get<std::string>() + "\"" + (names.empty() ? "" : " (expected one of " + names + ")"));
        }
        return ctx.Fail("expected an enum name or integer, found " + JsonTypeName(j));
    }
    static void Copy(E& d, const E& s, CopyContext&) { d = s; }
};

template <> struct FieldCodec<std::string> {
    static bool Read(std::string& v, const nlohmann::json& j, LoadContext& ctx) {
        if (j.is_string()) { v = j.get<std::string>(); return true; }
        return ctx.Fail("expected a string, found " + JsonTypeName(j));
    }
    static void Copy(std::string& d, const std::string& s, CopyContext&) { d = s; }
};

template <> struct FieldCodec<Vector2> {
    static bool Read(Vector2& v, const nlohmann::json& j, LoadContext& ctx) {
        float f[2]; if (!reflect_detail::ReadFloats(j, f, 2, 2, ctx, "[x, y]")) return false;
        v = Vector2(f[0], f[1]); return true;
    }
    static void Copy(Vector2& d, const Vector2& s, CopyContext&) { d = s; }
};
template <> struct FieldCodec<Vector3> {
    static bool Read(Vector3& v, const nlohmann::json& j, LoadContext& ctx) {
        float f[3]; if (!reflect_detail::ReadFloats(j, f, 3, 3, ctx, "[x, y, z]")) return false;
        v = Vector3(f[0], f[1], f[2]); return true;
    }
    static void Copy(Vector3& d, const Vector3& s, CopyContext&) { d = s; }
};
template <> struct FieldCodec<Vector4> {
    static bool Read(Vector4& v, const nlohmann::json& j, LoadContext& ctx) {
        float f[4]; if (!reflect_detail::ReadFloats(j, f, 4, 4, ctx, "[x, y, z, w]")) return false;
        v = Vector4(f[0], f[1], f[2], f[3]); return true;
    }
    static void Copy(Vector4& d, const Vector4& s, CopyContext&) { d = s; }
};
// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quaternion> {
    static bool Read(Quaternion& v, const nlohmann::json& j, LoadContext& ctx) {
        float f[3]; if (!reflect_detail::ReadFloats(j, f, 3, 3, ctx, "Euler angles [x, y, z]")) return false;
        v = Quaternion::Euler(f[0], f[1], f[2]); return true;
    }
    static void Copy(Quaternion& d, const Quaternion& s, CopyContext&) { d = s; }
};
// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1.
template <> struct FieldCodec<Color> {
    static bool Read(Color& v, const nlohmann::json& j, LoadContext& ctx);
    static void Copy(Color& d, const Color& s, CopyContext&) { d = s; }
};

template <class T> struct FieldCodec<Ref<T>> {
    static bool Read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        v.reset();
        if (j.is_null()) return true;
        Ref<T>* slot = &v;
        return reflect_detail::ReadRef(j, ctx, TypeName(), [slot](SceneObject* target, const std::string& comp) -> bool {
            if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) {
                slot->setRaw(target);
                return true;
            } else if constexpr (std::is_same_v<T, Transform>) {
                slot->setRaw(&target->transform());
                return true;
            } else {
                T* found = nullptr;
                if (!comp.empty()) found = dynamic_cast<T*>(reflect_detail::FindComponentByName(target, comp));
                else found = target->GetComponent<T>();
                if (!found) return false;
                slot->setRaw(static_cast<Object*>(found));
                return true;
            }
        });
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
        Object* o = ctx.Remap(s.get() ? static_cast<Object*>(s.get()) : nullptr);
        d.setRaw(o);
    }
    static std::string TypeName() {
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) return "a scene object";
        else if constexpr (std::is_same_v<T, Transform>) return "a Transform";
        else {
            auto& ti = TypeInfoOf<T>();
            return "a " + (ti.name.empty() ? std::string("component") : ti.name);
        }
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Fail("expected an array, found " + JsonTypeName(j));
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            if (!FieldCodec<T>::Read(v[i], j[i], ctx)) return false;
        }
        return true;
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(d[i], s[i], ctx);
    }
};

template <class T, size_t N> struct FieldCodec<std::array<T, N>> {
    static bool Read(std::array<T, N>& v, const nlohmann::json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() > N)
            return ctx.Fail("expected an array of at most " + std::to_string(N) + " items, found " + JsonTypeName(j));
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            if (!FieldCodec<T>::Read(v[i], j[i], ctx)) return false;
        }
        return true;
    }
    static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(d[i], s[i], ctx);
    }
};

template <class... A> struct FieldCodec<Event<A...>> {
    static bool Read(Event<A...>& v, const nlohmann::json& j, LoadContext& ctx) {
        return reflect_detail::ReadPersistentCalls(j, v.persistent, ctx);
    }
    static void Copy(Event<A...>& d, const Event<A...>& s, CopyContext& ctx) {
        reflect_detail::CopyPersistentCalls(d.persistent, s.persistent, ctx);
    }
};

// Plain structs registered with NG_RECORD.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_class_v<T> && !reflect_detail::IsRef<T>::value &&
                                      !reflect_detail::IsVector<T>::value && !reflect_detail::IsArray<T>::value &&
                                      !reflect_detail::IsEvent<T>::value && !std::is_same_v<T, std::string> &&
                                      !std::is_same_v<T, Vector2> && !std::is_same_v<T, Vector3> &&
                                      !std::is_same_v<T, Vector4> && !std::is_same_v<T, Quaternion> &&
                                      !std::is_same_v<T, Color>>> {
    static bool Read(T& v, const nlohmann::json& j, LoadContext& ctx) {
        return reflect_detail::ReadRecord(&RecordInfoOf<T>(), &v, j, ctx, typeid(T).name());
    }
    static void Copy(T& d, const T& s, CopyContext& ctx) {
        d = s;
        for (auto& f : RecordInfoOf<T>().fields) f.copy(&d, &s, ctx);
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const nlohmann::json& j, LoadContext& ctx) {
            T* t = static_cast<T*>(static_cast<Component*>(obj));
            return FieldCodec<M>::Read(t->*member, j, ctx);
        };
        f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
            T* d = static_cast<T*>(static_cast<Component*>(dst));
            const T* s = static_cast<const T*>(static_cast<const Component*>(src));
            FieldCodec<M>::Copy(d->*member, s->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A method content may call (no argument or one of bool, int, float, string, object).
    template <class C, class R>
    TypeBuilder& Method(const char* name, R (C::*fn)()) {
        MethodInfo m;
        m.name = name;
        m.call = [fn](Component* c, const MethodArg&) { (static_cast<T*>(c)->*fn)(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class C, class R, class A>
    TypeBuilder& Method(const char* name, R (C::*fn)(A)) {
        using D = std::remove_cv_t<std::remove_reference_t<A>>;
        MethodInfo m;
        m.name = name;
        if constexpr (std::is_same_v<D, bool>) {
            m.arg = ArgKind::Bool;
            m.call = [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(std::get<bool>(a)); };
        } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
            m.arg = ArgKind::Int;
            m.call = [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(D(std::get<int>(a))); };
        } else if constexpr (std::is_floating_point_v<D>) {
            m.arg = ArgKind::Float;
            m.call = [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(D(std::get<float>(a))); };
        } else if constexpr (std::is_same_v<D, std::string>) {
            m.arg = ArgKind::String;
            m.call = [fn](Component* c, const MethodArg& a) { (static_cast<T*>(c)->*fn)(std::get<std::string>(a)); };
        } else if constexpr (std::is_pointer_v<D>) {
            using P = std::remove_cv_t<std::remove_pointer_t<D>>;
            m.arg = ArgKind::Object;
            m.adaptObject = [](Object* o) -> Object* {
                if constexpr (std::is_same_v<P, SceneObject>) {
                    if (auto c = dynamic_cast<Component*>(o)) return &c->gameObject();
                    return dynamic_cast<SceneObject*>(o);
                } else {
                    if (auto p = dynamic_cast<P*>(o)) return p;
                    if (auto so = dynamic_cast<SceneObject*>(o)) return so->GetComponent<P>();
                    return nullptr;
                }
            };
            m.call = [fn](Component* c, const MethodArg& a) {
                Object* o = std::get<Object*>(a);
                (static_cast<T*>(c)->*fn)(o ? dynamic_cast<P*>(o) : nullptr);
            };
        } else {
            static_assert(sizeof(D) == 0, "content can only pass bool, int, float, string or object arguments");
        }
        info_.methods.push_back(std::move(m));
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class M>
    RecordBuilder& Field(const char* name, M T::*member) {
        FieldInfo f;
        f.name = name;
        f.read = [member](void* obj, const nlohmann::json& j, LoadContext& ctx) {
            return FieldCodec<M>::Read(static_cast<T*>(obj)->*member, j, ctx);
        };
        f.copy = [member](void* dst, const void* src, CopyContext& ctx) {
            FieldCodec<M>::Copy(static_cast<T*>(dst)->*member, static_cast<const T*>(src)->*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class T, class Base>
bool RegisterType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo& ti = TypeInfoOf<T>();
    if (!ti.name.empty()) return true;  // a second call of a type list
    ti.name = name;
    ti.type = std::type_index(typeid(T));
    if constexpr (!std::is_void_v<Base>) ti.base = &TypeInfoOf<Base>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        ti.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(ti);
    describe(b);
    TypeRegistry::Get().Add(&ti);
    return true;
}

template <class T>
bool RegisterRecord(const char* name, void (*describe)(RecordBuilder<T>&)) {
    RecordInfo& ri = RecordInfoOf<T>();
    if (!ri.name.empty()) return true;
    ri.name = name;
    RecordBuilder<T> b(ri);
    describe(b);
    TypeRegistry::Get().AddRecord(std::type_index(typeid(T)), &ri);
    return true;
}

#define NG_CAT_(a, b) a##b
#define NG_CAT(a, b) NG_CAT_(a, b)

// Each of these defines NgRegister_<Id>(), which the layer's type list (engine/EngineTypes.cpp,
// game/GameTypes.cpp) calls at start-up with NG_REGISTER(Id). A type missing from the list is
// unknown to content, and tests/structure fails on it.

// Describes component type T (derived from Base) under its own name.
#define NG_TYPE(T, Base) NG_TYPE_NAMED(T, Base, T, #T)
// The same for a type whose C++ name is qualified: NG_TYPE_NAMED(PSX::Fog, VolumeComponent, PSX_Fog, "Fog").
#define NG_TYPE_NAMED(T, Base, Id, Name)                                                          \
    static void NG_CAT(ng_describe_, Id)(TypeBuilder<T> & t);                                     \
    void NG_CAT(NgRegister_, Id)() { RegisterType<T, Base>(Name, &NG_CAT(ng_describe_, Id)); }    \
    static void NG_CAT(ng_describe_, Id)([[maybe_unused]] TypeBuilder<T> & t)

#define NG_RECORD(T) NG_RECORD_NAMED(T, T, #T)
#define NG_RECORD_NAMED(T, Id, Name)                                                              \
    static void NG_CAT(ng_describe_rec_, Id)(RecordBuilder<T> & t);                               \
    void NG_CAT(NgRegister_, Id)() { RegisterRecord<T>(Name, &NG_CAT(ng_describe_rec_, Id)); }    \
    static void NG_CAT(ng_describe_rec_, Id)([[maybe_unused]] RecordBuilder<T> & t)

#define NG_ENUM(E, ...) NG_ENUM_NAMED(E, E, __VA_ARGS__)
#define NG_ENUM_NAMED(E, Id, ...)                                                                 \
    void NG_CAT(NgRegister_, Id)() { EnumNames<E>() = std::vector<std::pair<std::string, int>> __VA_ARGS__; }
