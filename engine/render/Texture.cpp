/*
 * Builds textures from JSON recipes and ties each Texture object to an id from GpuResources.
 * FromRecipe picks a branch by the "recipe" string, checks the keys, reads parameters over that
 * branch's defaults, calls the matching TextureGenerator method and then applies filter, wrap and
 * name. Any failure is reported through the LoadContext and yields nullptr, so no half-configured
 * texture gets out. Load and the field reader both hand FromRecipe and one shared cache to
 * AssetFile.
 */
#include "engine/render/Texture.h"

#include <unordered_map>
#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"
#include "engine/render/AssetFile.h"
#include "engine/render/GpuResources.h"
#include "engine/render/TextureGenerator.h"

// Each Texture takes its own id here and gives it up in the destructor. Copying is deleted in the
// header, so two objects cannot end up forgetting the same id.
Texture::Texture() : gpuId_(GpuResources::NewId()) {}

Texture::Texture(Image img, FilterMode f, WrapMode w) : image(std::move(img)), filter(f), wrap(w), gpuId_(GpuResources::NewId()) {}

Texture::~Texture() { GpuResources::Forget(gpuId_); }

// Built on the first call and then shared by every caller, so editing the returned image or its
// settings changes it for all of them.
std::shared_ptr<Texture> Texture::white() {
    static auto t = [] {
        auto tex = std::make_shared<Texture>(TextureGenerator::Solid(1, Color::white));
        tex->name = "white";
        return tex;
    }();
    return t;
}

std::shared_ptr<Texture> Texture::black() {
    static auto t = [] {
        auto tex = std::make_shared<Texture>(TextureGenerator::Solid(1, Color::black));
        tex->name = "black";
        return tex;
    }();
    return t;
}

namespace {

// Accepts the five common keys plus the branch's `own` ones and stops at the first other key. This
// turns a misspelled optional key into an error; otherwise Get would treat it as absent and
// silently use the default.
bool Keys(const nlohmann::json& j, std::initializer_list<const char*> own, LoadContext& ctx, const std::string& recipe) {
    for (auto& [k, v] : j.items()) {
        bool ok = k == "recipe" || k == "size" || k == "filter" || k == "wrap" || k == "name";
        for (const char* o : own) ok = ok || k == o;
        if (!ok) {
            LoadContext::Scope s(ctx, k);
            std::string list = "recipe, size, filter, wrap, name";
            for (const char* o : own) list += std::string(", ") + o;
            return ctx.Fail("unknown key of a " + recipe + " texture (expected " + list + ")");
        }
    }
    return true;
}

// A missing key counts as success and leaves `out` alone, so callers put the default in `out`
// beforehand. The contains() check is also required because operator[] on a const json must not be
// given an absent key.
template <class T> bool Get(const nlohmann::json& j, const char* key, T& out, LoadContext& ctx) {
    if (!j.contains(key)) return true;
    LoadContext::Scope s(ctx, key);
    return FieldCodec<T>::Read(out, j[key], ctx);
}

// The default is range-checked too when the key is absent, so defaults must lie within lo..hi. An
// out-of-range value has already been written to `out` by then; callers must drop it when this
// returns false.
bool Range(const nlohmann::json& j, const char* key, int& out, int lo, int hi, LoadContext& ctx) {
    if (!Get(j, key, out, ctx)) return false;
    if (out < lo || out > hi) {
        LoadContext::Scope s(ctx, key);
        return ctx.Fail("must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    return true;
}

// A function-local static is constructed on first use, so it is ready even if a texture is loaded
// during static initialization.
std::unordered_map<std::string, std::shared_ptr<Texture>>& cache() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> c;
    return c;
}

}  // namespace

std::shared_ptr<Texture> Texture::FromRecipe(const nlohmann::json& j, LoadContext& ctx) {
    // The order matters: indexing a const json that is not an object, or lacks the key, is
    // invalid, so the type and presence tests must come first.
    if (!j.is_object() || !j.contains("recipe") || !j["recipe"].is_string()) {
        ctx.Fail("a texture recipe needs \"recipe\": solid, checker, tiles, wood, metal, noise, gradient or label");
        return nullptr;
    }
    std::string r = j["recipe"].get<std::string>();
    int size = 32;
    // The lower bound of 1 matters because the generators divide by size.
    if (!Range(j, "size", size, 1, 1024, ctx)) return nullptr;
    // Signed in JSON but cast to uint32_t for the generators, so a negative seed is usable: -1
    // becomes 4294967295.
    int seed = 1;
    Image img;
    if (r == "solid") {
        Color c = Color::white;
        // Keys runs before any Get, so an unknown key is reported ahead of a bad value. The same
        // order holds in the branches below.
        if (!Keys(j, {"color"}, ctx, r) || !Get(j, "color", c, ctx)) return nullptr;
        img = TextureGenerator::Solid(size, c);
    } else if (r == "checker") {
        Color a = Color::white, b = Color::black;
        int cells = 8;
        if (!Keys(j, {"cells", "colorA", "colorB"}, ctx, r) || !Range(j, "cells", cells, 1, 512, ctx) ||
            !Get(j, "colorA", a, ctx) || !Get(j, "colorB", b, ctx))
            return nullptr;
        img = TextureGenerator::Checker(size, cells, a, b);
    } else if (r == "tiles") {
        Color tile(0.85f, 0.85f, 0.82f), alt(0.2f, 0.2f, 0.22f), grout(0.5f, 0.5f, 0.48f);
        int tiles = 4, groutWidth = 1;
        if (!Keys(j, {"tiles", "color", "alt", "grout", "groutWidth", "seed"}, ctx, r) ||
            !Range(j, "tiles", tiles, 1, 256, ctx) || !Get(j, "color", tile, ctx) || !Get(j, "alt", alt, ctx) ||
            !Get(j, "grout", grout, ctx) || !Range(j, "groutWidth", groutWidth, 0, 64, ctx) || !Get(j, "seed", seed, ctx))
            return nullptr;
        // Without "alt" the second colour follows the tile colour, so giving only "color" yields a
        // single-coloured floor. The initial value of `alt` therefore never reaches the generator.
        if (!j.contains("alt")) alt = tile;
        img = TextureGenerator::Tiles(size, tiles, tile, alt, grout, groutWidth, uint32_t(seed));
    } else if (r == "wood") {
        Color light(0.62f, 0.42f, 0.24f), dark(0.36f, 0.22f, 0.11f);
        int planks = 4;
        float grain = 0.3f;
        if (!Keys(j, {"light", "dark", "planks", "grain", "seed"}, ctx, r) || !Get(j, "light", light, ctx) ||
            !Get(j, "dark", dark, ctx) || !Range(j, "planks", planks, 1, 256, ctx) || !Get(j, "grain", grain, ctx) ||
            !Get(j, "seed", seed, ctx))
            return nullptr;
        img = TextureGenerator::Wood(size, light, dark, planks, grain, uint32_t(seed));
    } else if (r == "metal") {
        Color c(0.6f, 0.62f, 0.65f);
        float streaks = 0.25f;
        int scratches = 6;
        if (!Keys(j, {"color", "streaks", "scratches", "seed"}, ctx, r) || !Get(j, "color", c, ctx) ||
            !Get(j, "streaks", streaks, ctx) || !Range(j, "scratches", scratches, 0, 1000, ctx) || !Get(j, "seed", seed, ctx))
            return nullptr;
        img = TextureGenerator::Metal(size, c, streaks, scratches, uint32_t(seed));
    } else if (r == "noise") {
        Color a = Color::black, b = Color::white;
        float scale = 4;
        int octaves = 3;
        if (!Keys(j, {"colorA", "colorB", "scale", "octaves", "seed"}, ctx, r) || !Get(j, "colorA", a, ctx) ||
            !Get(j, "colorB", b, ctx) || !Get(j, "scale", scale, ctx) || !Range(j, "octaves", octaves, 1, 8, ctx) ||
            !Get(j, "seed", seed, ctx))
            return nullptr;
        img = TextureGenerator::Noise(size, a, b, scale, octaves, uint32_t(seed));
    } else if (r == "gradient") {
        Color bottom = Color::black, top = Color::white;
        if (!Keys(j, {"bottom", "top"}, ctx, r) || !Get(j, "bottom", bottom, ctx) || !Get(j, "top", top, ctx)) return nullptr;
        img = TextureGenerator::Gradient(size, bottom, top);
    } else if (r == "label") {
        std::string text;
        Color ink = Color::black, paper = Color::white;
        int width = 64, height = 16, pixel = 1;
        if (!Keys(j, {"text", "ink", "paper", "width", "height", "pixel"}, ctx, r) || !Get(j, "text", text, ctx) ||
            !Get(j, "ink", ink, ctx) || !Get(j, "paper", paper, ctx) || !Range(j, "width", width, 1, 1024, ctx) ||
            !Range(j, "height", height, 1, 1024, ctx) || !Range(j, "pixel", pixel, 1, 32, ctx))
            return nullptr;
        img = TextureGenerator::Label(width, height, text, ink, paper, pixel);
    } else {
        LoadContext::Scope s(ctx, "recipe");
        ctx.Fail("unknown texture recipe \"" + r + "\" (expected solid, checker, tiles, wood, metal, noise, gradient or label)");
        return nullptr;
    }
    // Filter and wrap start at the constructor's defaults, Point and Repeat, and change only if
    // their keys are present.
    auto tex = std::make_shared<Texture>(std::move(img));
    if (j.contains("filter")) {
        LoadContext::Scope s(ctx, "filter");
        std::string f = j["filter"].is_string() ? j["filter"].get<std::string>() : "";
        if (f != "point" && f != "bilinear") {
            ctx.Fail("expected \"point\" or \"bilinear\"");
            return nullptr;
        }
        tex->filter = f == "point" ? FilterMode::Point : FilterMode::Bilinear;
    }
    if (j.contains("wrap")) {
        LoadContext::Scope s(ctx, "wrap");
        std::string w = j["wrap"].is_string() ? j["wrap"].get<std::string>() : "";
        if (w != "repeat" && w != "clamp") {
            ctx.Fail("expected \"repeat\" or \"clamp\"");
            return nullptr;
        }
        tex->wrap = w == "repeat" ? WrapMode::Repeat : WrapMode::Clamp;
    }
    // Falls back to the recipe's own name, so {"recipe": "wood"} is named "wood". A name that is
    // not a string is ignored rather than reported.
    tex->name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : r;
    return tex;
}

// `error` may be null and is written only on failure; after a success it keeps whatever it held.
std::shared_ptr<Texture> Texture::Load(const std::string& name, std::string* error) {
    std::string err;
    auto t = AssetFile::Load<Texture>(name, "textures", cache(), Texture::FromRecipe, err);
    if (!t && error) *error = err;
    return t;
}

bool FieldCodec<std::shared_ptr<Texture>, void>::Read(std::shared_ptr<Texture>& v, const nlohmann::json& j,
                                                      LoadContext& ctx) {
    return AssetFile::Read<Texture>(v, j, ctx, "textures", "a texture", cache(), Texture::FromRecipe);
}
