#pragma once
#include <string>

#include "engine/core/Image.h"

// PNG files of RGBA pictures (screenshots, test artefacts).
class PngFile {
public:
    static bool Save(const Image& image, const std::string& path, std::string* error = nullptr);
    static bool Load(const std::string& path, Image& out, std::string* error = nullptr);
};
