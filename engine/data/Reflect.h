/*
 * Turns C++ classes into tables that content can drive: named fields with type-erased read and
 * copy functions, and named methods that take at most one argument. The braces after a macro
 * become a describe function, which RegisterType or RegisterRecord runs with a builder that writes
 * into the type's TypeInfo or RecordInfo. The filled info then goes to TypeRegistry, where a
 * loader can find a component type by name. Enums take a shorter way and only fill their name
 * table.
 */
#pragma once
// Type registration for components and nested records. The codecs that read fields from content
// and copy them for Instantiate are in FieldCodec.h.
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
#include "engine/data/FieldCodec.h"
#include "engine/data/LoadContext.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeInfo.h"

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // C is deduced apart from T because a pointer to an inherited member has the base's type: if
    // speed were declared in TriggerObject, &Customer::speed would be a float TriggerObject::*.
    template <class C, class M>
    TypeBuilder& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        // The void* must have been made from a Component*, and so is cast back to that before
        // going down to T. A direct cast to T* would give a wrong address wherever Component does
        // not sit at the start of T.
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
        // The method's return value is dropped, here and in the overload below, so content can
        // call a method of any return type.
        MethodInfo m;
        m.name = name;
        m.call = [fn](Component* c, const MethodArg&) { (static_cast<T*>(c)->*fn)(); };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class C, class R, class A>
    TypeBuilder& Method(const char* name, R (C::*fn)(A)) {
        using D = std::remove_cv_t<std::remove_reference_t<A>>;
        // D is the bare parameter type, so const std::string& and std::string take the same
        // branch. In every branch m.arg tells the caller which alternative to put into MethodArg;
        // std::get throws if it holds another one.
        MethodInfo m;
        m.name = name;
        // Tested before the integral branch, because bool is an integral type too and would
        // otherwise be registered as Int.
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
            // Lets content name either an object or one of its components. For a SceneObject*
            // parameter a component becomes its owner; for a Lamp* parameter an object becomes its
            // Lamp. Null comes back when neither fits.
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
            // Does not adapt by itself: a scene object handed straight to a method that wants a
            // component arrives as null. Methods with an object parameter must therefore accept
            // null.
            m.call = [fn](Component* c, const MethodArg& a) {
                Object* o = std::get<Object*>(a);
                (static_cast<T*>(c)->*fn)(o ? dynamic_cast<P*>(o) : nullptr);
            };
        } else {
            // The condition depends on D, so it fires only when a method with an unsupported
            // parameter is registered, not whenever the header is compiled.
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
        // Here the void* is the T itself. Records have no Component base, so the two-step cast of
        // TypeBuilder must not be used, and callers pass the record's own address.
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

// The describe function appends to the vectors in the type's info, so a filled name doubles as the
// mark that it has run; running it twice would list each field and method twice.
template <class T, class Base>
bool RegisterType(const char* name, void (*describe)(TypeBuilder<T>&)) {
    TypeInfo& ti = TypeInfoOf<T>();
    if (!ti.name.empty()) return true;  // a second call of a type list
    ti.name = name;
    ti.type = std::type_index(typeid(T));
    // Only the address is taken, so Base may be registered before or after T.
    if constexpr (!std::is_void_v<Base>) ti.base = &TypeInfoOf<Base>();
    // Stays empty for an abstract type or one without a default constructor. Such a type can still
    // serve as a base, but SceneBuilder refuses to place it.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        ti.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(ti);
    describe(b);
    TypeRegistry::Get().Add(&ti);
    return true;
}

// Like RegisterType, but the registry gets the C++ type as the key, and there is neither a base
// nor a create function.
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

// Two levels, because ## pastes its operands unexpanded; the outer macro lets an argument that is
// itself a macro expand first.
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
// Ends on an open function header for the braces that follow. Types, records and enums share the
// NgRegister_ prefix, so an Id must be unique across all three.
#define NG_RECORD_NAMED(T, Id, Name)                                                              \
    static void NG_CAT(ng_describe_rec_, Id)(RecordBuilder<T> & t);                               \
    void NG_CAT(NgRegister_, Id)() { RegisterRecord<T>(Name, &NG_CAT(ng_describe_rec_, Id)); }    \
    static void NG_CAT(ng_describe_rec_, Id)([[maybe_unused]] RecordBuilder<T> & t)

// Variadic because the preprocessor splits the braced name list at its commas. The table is
// assigned, not appended to, so a repeated call leaves the same entries.
#define NG_ENUM(E, ...) NG_ENUM_NAMED(E, E, __VA_ARGS__)
#define NG_ENUM_NAMED(E, Id, ...)                                                                 \
    void NG_CAT(NgRegister_, Id)() { EnumNames<E>() = std::vector<std::pair<std::string, int>> __VA_ARGS__; }
