#pragma once
// Shared assets (meshes, materials, textures, volume profiles, animator controllers) kept by
// components as std::shared_ptr fields. Content either names an asset file or writes the asset
// inline; copies of a component share the asset, as a template and its copies share a material.
#include <memory>
#include <nlohmann/json_fwd.hpp>

class LoadContext;
class CopyContext;
template <class T, class> struct FieldCodec;

#define NG_DECLARE_ASSET_FIELD(T)                                                                 \
    template <> struct FieldCodec<std::shared_ptr<T>, void> {                                     \
        static bool Read(std::shared_ptr<T>& v, const nlohmann::json& j, LoadContext& ctx);      \
        static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, CopyContext&) { d = s; } \
    }
