/*
 * Maps each C++ field type to a codec with a Read from JSON and a Copy between instances, chosen
 * at compile time by template specialisation. Containers and records call the codecs of their
 * elements or fields, so nested types work recursively, and failures travel up as false with the
 * message held in the LoadContext. References are only queued during Read and are stored later
 * through the address of the field, so an object being loaded must stay where it is until they are
 * resolved. Copy sends object pointers through the CopyContext instead of copying them as they
 * are.
 */
#pragma once
// The codecs that read a field's value from content and copy it for Instantiate, one per kind of
// field. The JSON is only passed through here: every look into it is in FieldCodec.cpp, so the
// many files that describe types never compile the JSON library.
#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/data/LoadContext.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

// One instance per type for the whole program, created on first use, so registration code may run
// in any order. Until something fills it in, the name is empty, and that is how Ref's TypeName
// recognises an unnamed type.
template <class T> TypeInfo& TypeInfoOf() {
    static TypeInfo info;
    return info;
}
// Same scheme for plain structs. ReadRecord treats an empty name as "not registered" and fails.
template <class T> RecordInfo& RecordInfoOf() {
    static RecordInfo info;
    return info;
}

using EnumNameList = std::vector<std::pair<std::string, int>>;
// Names of enum values that content may write instead of numbers.
template <class E> EnumNameList& EnumNames() {
    // Stays empty for an enum with no names registered; such a field can then be written only as
    // an integer.
    static EnumNameList names;
    return names;
}

// Declared but not defined, so a field of a type that no specialisation covers, such as a raw
// pointer, stops the build instead of failing at load time. The second parameter is there for the
// enable_if conditions below.
template <class T, class = void> struct FieldCodec;

namespace reflect_detail {
// These traits pick out the template types that have their own partial specialisation. The record
// codec at the end excludes them, as two matching partial specialisations would be ambiguous.
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type { using type = T; static constexpr size_t n = N; };
template <class T> struct IsEvent : std::false_type {};
template <class... A> struct IsEvent<Event<A...>> : std::true_type {};

bool ReadBool(bool& v, const nlohmann::json& j, LoadContext& ctx);
// Integers, also written as a number with nothing after the point.
bool ReadInteger(long long& v, const nlohmann::json& j, LoadContext& ctx);
bool ReadNumber(double& v, const nlohmann::json& j, LoadContext& ctx);
bool ReadString(std::string& v, const nlohmann::json& j, LoadContext& ctx);
// An integer, or one of `names`.
bool ReadEnum(int& v, const nlohmann::json& j, const EnumNameList& names, LoadContext& ctx);
// `out` needs room for `max` floats. With fewer items given, the rest of `out` keeps what it held,
// so callers can preset defaults. `what` completes the message "expected ...".
bool ReadFloats(const nlohmann::json& j, float* out, int min, int max, LoadContext& ctx, const char* what);
// An array of at most `maxItems` items: `resize` learns the count, then `item` reads each in its
// own pointer scope.
bool ReadArray(const nlohmann::json& j, LoadContext& ctx, size_t maxItems, const std::function<void(size_t)>& resize,
               const std::function<bool(size_t, const nlohmann::json&)>& item);
bool IsNull(const nlohmann::json& j);
bool ReadPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& calls, LoadContext& ctx);
// Replaces `dst` with the calls of `src`, with the objects they point to passed through `ctx`.
void CopyPersistentCalls(std::vector<PersistentCall>& dst, const std::vector<PersistentCall>& src, CopyContext& ctx);
// Queues a reference for resolution; `assign` stores the target into the field.
bool ReadRef(const nlohmann::json& j, LoadContext& ctx, const std::string& wanted,
             std::function<bool(SceneObject*, const std::string&)> assign);
// `obj` must really be of the struct type that `info` describes, as the type is lost in the void
// pointer. `type` is used only in the message for an unregistered struct.
bool ReadRecord(const RecordInfo* info, void* obj, const nlohmann::json& j, LoadContext& ctx, const char* type);
// Null when the type name is unknown or the object has no such component.
Component* FindComponentByName(SceneObject* obj, const std::string& type);
}  // namespace reflect_detail

template <> struct FieldCodec<bool> {
    static bool Read(bool& v, const nlohmann::json& j, LoadContext& ctx) { return reflect_detail::ReadBool(v, j, ctx); }
    static void Copy(bool& d, const bool& s, CopyContext&) { d = s; }
};

// bool is left out because it is arithmetic too and has its own codec above.
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(T& v, const nlohmann::json& j, LoadContext& ctx) {
        if constexpr (std::is_integral_v<T>) {
            // All integer types share one reader through long long, which is then converted to the
            // field's type; floating-point types do the same through double.
            long long n = 0;
            if (!reflect_detail::ReadInteger(n, j, ctx)) return false;
            v = T(n);
        } else {
            double d = 0;
            if (!reflect_detail::ReadNumber(d, j, ctx)) return false;
            v = T(d);
        }
        return true;
    }
    static void Copy(T& d, const T& s, CopyContext&) { d = s; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(E& v, const nlohmann::json& j, LoadContext& ctx) {
        // Read into a plain int, so one non-template reader serves every enum; `v` is untouched on
        // failure.
        int n = 0;
        if (!reflect_detail::ReadEnum(n, j, EnumNames<E>(), ctx)) return false;
        v = E(n);
        return true;
    }
    static void Copy(E& d, const E& s, CopyContext&) { d = s; }
};

template <> struct FieldCodec<std::string> {
    static bool Read(std::string& v, const nlohmann::json& j, LoadContext& ctx) { return reflect_detail::ReadString(v, j, ctx); }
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
        // Content gives three angles, not the four quaternion components; [0, 90, 0] is passed on
        // as Euler(0, 90, 0).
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
        // Cleared first, so null gives an empty reference and no old target remains while the new
        // one waits to be resolved.
        v.reset();
        if (reflect_detail::IsNull(j)) return true;
        // The closure runs after Read has returned and writes through this address. Moving the
        // field before then, for example by growing a vector that holds it, would leave the
        // pointer dangling.
        Ref<T>* slot = &v;
        return reflect_detail::ReadRef(j, ctx, TypeName(), [slot](SceneObject* target, const std::string& comp) -> bool {
            if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) {
                slot->setRaw(target);
                return true;
            } else if constexpr (std::is_same_v<T, Transform>) {
                // Transform is taken from the object directly, without a component search; a
                // "component" name in the content plays no part in this branch or the one above.
                slot->setRaw(&target->transform());
                return true;
            } else {
                T* found = nullptr;
                // With a component name given, the component found under it must also be a T; the
                // cast gives null otherwise and the reference fails. Without a name, GetComponent
                // picks by type.
                if (!comp.empty()) found = dynamic_cast<T*>(reflect_detail::FindComponentByName(target, comp));
                else found = target->GetComponent<T>();
                if (!found) return false;
                slot->setRaw(static_cast<Object*>(found));
                return true;
            }
        });
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, CopyContext& ctx) {
        // Remap chooses the object the copy refers to, which lets a reference inside a copied tree
        // lead to the copied object. An empty reference is passed on as null.
        Object* o = ctx.Remap(s.get() ? static_cast<Object*>(s.get()) : nullptr);
        d.setRaw(o);
    }
    static std::string TypeName() {
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) return "a scene object";
        else if constexpr (std::is_same_v<T, Transform>) return "a Transform";
        else {
            // Read when the field is read, not at registration, so the order in which types
            // register does not matter here.
            auto& ti = TypeInfoOf<T>();
            return "a " + (ti.name.empty() ? std::string("component") : ti.name);
        }
    }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool Read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
        // The vector gets its final size before the first item is read and is not resized again,
        // which keeps the addresses held by queued references valid. Old contents are dropped, so
        // items start from their default values.
        return reflect_detail::ReadArray(
            j, ctx, size_t(-1), [&v](size_t n) { v.clear(); v.resize(n); },
            [&v, &ctx](size_t i, const nlohmann::json& item) { return FieldCodec<T>::Read(v[i], item, ctx); });
    }
    static void Copy(std::vector<T>& d, const std::vector<T>& s, CopyContext& ctx) {
        d.resize(s.size());
        // Item by item rather than by assigning the vector, so that references inside the items
        // are remapped too.
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(d[i], s[i], ctx);
    }
};

template <class T, size_t N> struct FieldCodec<std::array<T, N>> {
    static bool Read(std::array<T, N>& v, const nlohmann::json& j, LoadContext& ctx) {
        // The size is fixed, so there is nothing to resize. Items missing from the JSON keep their
        // values: [1, 2] read into four ints sets the first two and leaves the others.
        return reflect_detail::ReadArray(
            j, ctx, N, [](size_t) {},
            [&v, &ctx](size_t i, const nlohmann::json& item) { return FieldCodec<T>::Read(v[i], item, ctx); });
    }
    static void Copy(std::array<T, N>& d, const std::array<T, N>& s, CopyContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldCodec<T>::Copy(d[i], s[i], ctx);
    }
};

template <class... A> struct FieldCodec<Event<A...>> {
    static bool Read(Event<A...>& v, const nlohmann::json& j, LoadContext& ctx) {
        // Only the persistent calls come from content; Read and Copy leave the rest of the event
        // alone.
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
        // The assignment brings over members that are not registered as fields. The field copies
        // must follow it, since they replace the references it copied as they were with remapped
        // ones.
        d = s;
        for (auto& f : RecordInfoOf<T>().fields) f.copy(&d, &s, ctx);
    }
};
