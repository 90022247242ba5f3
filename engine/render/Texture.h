#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Image.h"
#include "engine/render/AssetField.h"

class LoadContext;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// A picture for materials. Row 0 of the image is its top; texture coordinate v = 0 is its bottom.
// Edit `image` and call image.Touch() to have the GPU copy refreshed.
class Texture {
public:
    Texture();
    explicit Texture(Image img, FilterMode filter = FilterMode::Point, WrapMode wrap = WrapMode::Repeat);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    std::string name;
    Image image;
    FilterMode filter = FilterMode::Point;
    WrapMode wrap = WrapMode::Repeat;

    int width() const { return image.width; }
    int height() const { return image.height; }
    uint64_t gpuId() const { return gpuId_; }

    static std::shared_ptr<Texture> white();
    static std::shared_ptr<Texture> black();
    // A recipe object (docs/content.md): generated now, from its parameters.
    static std::shared_ptr<Texture> FromRecipe(const nlohmann::json& recipe, LoadContext& ctx);
    // Named textures from content/textures/<name>.json.
    static std::shared_ptr<Texture> Load(const std::string& name, std::string* error = nullptr);

private:
    uint64_t gpuId_;
};

NG_DECLARE_ASSET_FIELD(Texture);
